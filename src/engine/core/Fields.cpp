// The JSON side of every built-in field kind, compiled once for all the types that declare
// fields.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/FieldsJson.h"

namespace df {

namespace {

// Extends a field path for messages: "weapon" and "damage" give "weapon.damage", while an empty
// outer path gives just "damage".
std::string Joined(const std::string& outer, const char* name) { return outer.empty() ? name : outer + "." + name; }

// Overwrites the members present in a stored object, each by its kind's lenient read.
class LenientReader : public FieldVisitor {
 public:
  LenientReader(const Json& obj, LenientNotes* notes, const std::string& at) : _obj(obj), _notes(notes), _at(at) {}

 protected:
  void Visit(const char* name, void* field, const FieldOps& ops) override {
    auto it = _obj.find(name);
    // A member absent from the stored object leaves the value in memory untouched and adds no
    // note.
    if (it == _obj.end()) return;
    ops.readLenient(field, *it, _notes, _at.empty() ? std::string(name) : _at + "." + name);
  }

 private:
  const Json& _obj;
  LenientNotes* _notes;
  // Held by reference, like the object, so the path string must outlive the reader; it is only
  // used as a local within one call.
  const std::string& _at;
};

// Callers that want no report pass a null list.
void Note(LenientNotes* notes, const std::string& at, const std::string& what) {
  if (notes) notes->push_back(at + ": " + what);
}

// Fills N floats in a row from `out`. The vector kinds pass the address of x, so their members
// must stay adjacent and in x, y, z, w order. A bad element throws after the earlier ones were
// written.
template <int N> void ReadFloats(float* out, const Json& j, ReadContext& ctx) {
  if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    out[i] = ReadFiniteFloat(j[i], ctx);
  }
}

}  // namespace

// ---- visitors -------------------------------------------------------------------------

void JsonFieldReader::Visit(const char* name, void* field, const FieldOps& ops) {
  auto it = _obj.find(name);
  // A field missing from the JSON keeps its present value, which is how defaults survive a load.
  if (it == _obj.end()) return;
  _seen.insert(name);
  // The path grows for the nested read and is put back afterwards, so sibling fields do not pile
  // up in it. When the read throws, the error has already copied the full path.
  const std::string saved = _ctx.field;
  _ctx.field = Joined(saved, name);
  ops.read(field, *it, _ctx);
  _ctx.field = saved;
}

// Must run after the fields were visited, since it reports the first key that was neither visited
// nor reserved. This is what catches a misspelt field name in content.
void JsonFieldReader::Finish() {
  for (auto it = _obj.begin(); it != _obj.end(); ++it) {
    if (!_seen.count(it.key())) {
      const std::string saved = _ctx.field;
      _ctx.field = saved.empty() ? it.key() : saved + "." + it.key();
      _ctx.Fail("unknown field");
    }
  }
}

// Indexing creates the member as null and the field's kind then fills it; the ordered JSON type
// keeps members in declaration order.
void JsonFieldWriter::Visit(const char* name, void* field, const FieldOps& ops) { ops.write(field, _out[name]); }

void FieldCopier::Visit(const char*, void* field, const FieldOps& ops) {
  // A field 24 bytes into the destination is read from 24 bytes into the source. This holds only
  // for members stored inside the object itself, so a Fields list must not visit something reached
  // through a pointer.
  const std::ptrdiff_t offset = static_cast<char*>(field) - static_cast<char*>(_dst);
  ops.copy(field, static_cast<const char*>(_src) + offset, _ctx);
}

// The address goes unused: only the name and the kind are kept, so the instance visited may be a
// temporary.
void FieldLister::Visit(const char* name, void*, const FieldOps& ops) { _out.push_back({name, ops.kind}); }

// ---- records and lists ----------------------------------------------------------------

namespace detail {

// The order matters: fields are read first, then leftover keys are refused, and the range check
// runs last because it needs the whole record filled in.
void ReadRecord(void* record, const RecordOps& ops, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object");
  JsonFieldReader reader(j, ctx);
  ops.visit(record, reader);
  reader.Finish();
  if (ops.checkRanges) ops.checkRanges(record, ctx);
}

void WriteRecord(const void* record, const RecordOps& ops, Json& out) {
  out = Json::object();
  JsonFieldWriter writer(out);
  // Visiting takes a mutable record, hence the cast, but the writer only hands each field on as
  // const.
  ops.visit(const_cast<void*>(record), writer);
}

void OverwriteRecordLenient(void* record, const RecordOps& ops, const Json& j, LenientNotes* notes,
                            const std::string& at) {
  if (!j.is_object()) {
    if (notes) notes->push_back((at.empty() ? std::string("record") : at) + ": not an object; kept as it was");
    return;
  }
  // Neither Finish nor the range check runs here, so unknown members pass silently and bounding
  // the values is left to the caller.
  LenientReader reader(j, notes, at);
  ops.visit(record, reader);
}

void ReadList(void* list, const ListOps& ops, const Json& j, ReadContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected an array");
  // Emptying the list first makes every element start from its defaults; otherwise an element that
  // omits a field would keep the value of the old element in that place.
  ops.resize(list, 0);
  ops.resize(list, j.size());
  const FieldOps& element = ops.element();
  const std::string saved = ctx.field;
  for (size_t i = 0; i < j.size(); ++i) {
    // Gives messages such as "waves[2].count", with indices counted from 0.
    ctx.field = saved + "[" + std::to_string(i) + "]";
    element.read(ops.at(list, i), j[i], ctx);
  }
  ctx.field = saved;
}

void WriteList(void* list, const ListOps& ops, Json& out) {
  // Set before the loop so that an empty list is written as [] and not as null.
  out = Json::array();
  const FieldOps& element = ops.element();
  for (size_t i = 0, n = ops.size(list); i < n; ++i) {
    Json e;
    element.write(ops.at(list, i), e);
    out.push_back(std::move(e));
  }
}

// Elements beyond the stored count go; the stored ones overwrite those in memory, and new
// ones start from their defaults.
void ReadListLenient(void* list, const ListOps& ops, const Json& j, LenientNotes* notes, const std::string& at) {
  if (!j.is_array()) {
    Note(notes, at, "not a list; kept as it was");
    return;
  }
  // Unlike ReadList, this does not empty the list first: with three elements in memory and two
  // stored, the third goes and the first two keep whatever members the stored ones lack.
  ops.resize(list, j.size());
  const FieldOps& element = ops.element();
  for (size_t i = 0; i < j.size(); ++i) element.readLenient(ops.at(list, i), j[i], notes, at + "[" + std::to_string(i) + "]");
}

// Uses the bare detail because the scratch context of a lenient read has no file or path; the full
// message would begin with "<content>".
void NoteKept(LenientNotes* notes, const std::string& at, const ContentError& e) {
  Note(notes, at, e.detail + "; kept the value it had");
}

// ---- numbers --------------------------------------------------------------------------

template <class T> bool WholeNumber(const Json& j, T& out, bool& clamped) {
  clamped = false;
  using L = std::numeric_limits<T>;
  // Tested before the signed case because the library counts unsigned numbers as integers too, and
  // a value above the signed 64-bit maximum would come out wrong there. A stored 300 read into an
  // unsigned char gives 255 with `clamped` set.
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    clamped = v > static_cast<std::uint64_t>(L::max());
    out = clamped ? L::max() : static_cast<T>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
      // Compared in 64 bits before narrowing: -200 for a signed char becomes -128 and is marked
      // clamped.
      clamped = v < static_cast<std::int64_t>(L::min()) || v > static_cast<std::int64_t>(L::max());
      out = v < static_cast<std::int64_t>(L::min()) ? L::min() : v > static_cast<std::int64_t>(L::max()) ? L::max() : static_cast<T>(v);
    } else {
      // The sign is tested first, since -1 converted to unsigned would look like a huge number and
      // clamp to the maximum instead of 0.
      clamped = v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max());
      out = v < 0 ? T(0) : clamped ? L::max() : static_cast<T>(v);
    }
    return true;
  }
  if (!j.is_number_float()) return false;
  const double d = j.get<double>();
  // A float counts as whole when it has no fraction: 3.0 is taken as 3, while 3.5 is refused and
  // leaves `out` unset.
  if (!std::isfinite(d) || std::floor(d) != d) return false;
  // max() + 1 is a power of two, so the upper bound is exact as a double.
  const double lo = static_cast<double>(L::min()), hi = static_cast<double>(L::max()) + 1.0;
  clamped = d < lo || d >= hi;
  out = d < lo ? L::min() : d >= hi ? L::max() : static_cast<T>(d);
  return true;
}

template <class T> void ReadWhole(T& f, const Json& j, ReadContext& ctx) {
  // Read into a local so that the field changes only once both checks have passed.
  T v{};
  bool clamped = false;
  if (!WholeNumber(j, v, clamped)) ctx.Fail("expected a whole number");
  if (clamped) {
    // For an unsigned char holding 300, the text ends "(300; the field holds 0..255)".
    ctx.Fail("number out of range (" + j.dump() + "; the field holds " + std::to_string(std::numeric_limits<T>::min()) +
             ".." + std::to_string(std::numeric_limits<T>::max()) + ")");
  }
  f = v;
}

template <class T> void WriteWhole(const T& f, Json& out) { out = f; }

template <class T> void ReadWholeLenient(T& f, const Json& j, LenientNotes* notes, const std::string& at) {
  T v{};
  bool clamped = false;  // reported by the record's own check, which knows the field's bounds
  if (!WholeNumber(j, v, clamped)) {
    Note(notes, at, "expected a whole number, found " + j.dump() + "; kept " + std::to_string(f));
    return;
  }
  f = v;  // clamped to the type's range if need be; the record's check bounds it further
}

template <class T> void ReadNumber(T& f, const Json& j, ReadContext& ctx) {
  if constexpr (std::is_same_v<T, float>) {
    f = ReadFiniteFloat(j, ctx);
  } else {
    if (!j.is_number()) ctx.Fail("expected a number");
    f = static_cast<T>(j.get<double>());
    if (!std::isfinite(f)) ctx.Fail("number out of range");
  }
}

template <class T> void WriteNumber(const T& f, Json& out) {
  if constexpr (std::is_same_v<T, float>) {
    char buf[32];
    // The shortest decimal that restores the float is parsed again as a double, so 0.1f is stored
    // as the double 0.1. to_chars writes no terminating zero, hence the string built from the
    // exact range for strtod.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    out = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
  } else {
    out = f;
  }
}

template <class T> void ReadNumberLenient(T& f, const Json& j, LenientNotes* notes, const std::string& at) {
  if (!j.is_number()) {
    Note(notes, at, "expected a number, found " + j.dump() + "; kept " + std::to_string(f));
    return;
  }
  // Beyond the type's range reads as infinity: the record's own range check (which knows
  // the field's bounds) reports and corrects it once, instead of twice here and there.
  const double d = j.get<double>(), top = static_cast<double>(std::numeric_limits<T>::max());
  // Tested before the cast because converting a double beyond the type's range is undefined. In a
  // float field 1e39 becomes infinity and -1e39 negative infinity.
  f = std::fabs(d) > top ? (d > 0 ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity())
                         : static_cast<T>(d);
}

// The template bodies exist only in this unit, so a type used as a field must be instantiated here
// or linking fails.
#define DF_WHOLE_FIELD(T)                                                                   \
  template bool WholeNumber<T>(const Json&, T&, bool&);                                     \
  template void ReadWhole<T>(T&, const Json&, ReadContext&);                                \
  template void WriteWhole<T>(const T&, Json&);                                             \
  template void ReadWholeLenient<T>(T&, const Json&, LenientNotes*, const std::string&);
// Plain char is a distinct type from both signed and unsigned char, and long from long long even
// where their sizes agree, so each needs its own line.
DF_WHOLE_FIELD(char)
DF_WHOLE_FIELD(signed char)
DF_WHOLE_FIELD(unsigned char)
DF_WHOLE_FIELD(short)
DF_WHOLE_FIELD(unsigned short)
DF_WHOLE_FIELD(int)
DF_WHOLE_FIELD(unsigned int)
DF_WHOLE_FIELD(long)
DF_WHOLE_FIELD(unsigned long)
DF_WHOLE_FIELD(long long)
DF_WHOLE_FIELD(unsigned long long)
#undef DF_WHOLE_FIELD

#define DF_NUMBER_FIELD(T)                                                                  \
  template void ReadNumber<T>(T&, const Json&, ReadContext&);                               \
  template void WriteNumber<T>(const T&, Json&);                                            \
  template void ReadNumberLenient<T>(T&, const Json&, LenientNotes*, const std::string&);
DF_NUMBER_FIELD(float)
DF_NUMBER_FIELD(double)
DF_NUMBER_FIELD(long double)
#undef DF_NUMBER_FIELD

// ---- enumerations and references -------------------------------------------------------

std::size_t ReadEnumIndex(const Json& j, ReadContext& ctx, const char* const* names, std::size_t count) {
  if (j.is_number_integer()) {
    const auto n = j.get<std::int64_t>();
    // With three names, 0 to 2 are accepted and 3 or -1 fail.
    if (n < 0 || n >= static_cast<std::int64_t>(count))
      ctx.Fail("value " + std::to_string(n) + " is outside the enumeration (0.." + std::to_string(count - 1) + ")");
    return static_cast<std::size_t>(n);
  }
  if (j.is_string()) {
    for (size_t i = 0; i < count; ++i) {
      // Names match exactly, including case, and the position found is the enumerator's value.
      if (j.get<std::string>() == names[i]) return i;
    }
    ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
  }
  ctx.Fail("expected an enumeration value");
}

void ReadRefPath(const Json& j, ReadContext& ctx, std::function<bool(GameObject*)> bind) {
  // Null and an empty path both mean no reference. Nothing is queued, and the field stays as the
  // caller reset it.
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("expected an object path or null");
  if (j.get<std::string>().empty()) return;
  // Objects named by the path may not exist yet, so the lookup is put off. The object path and
  // field are copied for a later error message, since the context moves on. `bind` points at the
  // field itself, which must not move before it is called.
  ctx.pendingRefs.push_back({j.get<std::string>(), ctx.objectPath, ctx.field, nullptr, std::move(bind)});
}

void WriteNull(Json& out) { out = nullptr; }

void WriteNameOrNull(const std::string& name, Json& out) {
  if (name.empty()) {
    out = nullptr;
  } else {
    out = name;
  }
}

}  // namespace detail

float ReadFiniteFloat(const Json& j, ReadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number");
  const double d = j.get<double>();
  // Checked as a double, before narrowing: 1e39 is finite there but lies beyond a float's maximum
  // of about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    ctx.Fail("number out of range (" + j.dump() + ")");
  }
  return static_cast<float>(d);
}

// ---- the other built-in kinds ------------------------------------------------------------

void FieldTraits<bool>::Read(bool& f, const Json& j, ReadContext& ctx) {
  // Strict: 0, 1 and "true" are refused.
  if (!j.is_boolean()) ctx.Fail("expected true or false");
  f = j.get<bool>();
}
void FieldTraits<bool>::Write(const bool& f, Json& out) { out = f; }

void FieldTraits<std::string>::Read(std::string& f, const Json& j, ReadContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected a string");
  f = j.get<std::string>();
}
void FieldTraits<std::string>::Write(const std::string& f, Json& out) { out = f; }

void FieldTraits<Vec2>::Read(Vec2& f, const Json& j, ReadContext& ctx) { ReadFloats<2>(&f.x, j, ctx); }
void FieldTraits<Vec2>::Write(const Vec2& f, Json& out) { out = Json::array({f.x, f.y}); }
void FieldTraits<Vec3>::Read(Vec3& f, const Json& j, ReadContext& ctx) { ReadFloats<3>(&f.x, j, ctx); }
void FieldTraits<Vec3>::Write(const Vec3& f, Json& out) { out = Json::array({f.x, f.y, f.z}); }
void FieldTraits<Vec4>::Read(Vec4& f, const Json& j, ReadContext& ctx) { ReadFloats<4>(&f.x, j, ctx); }
void FieldTraits<Vec4>::Write(const Vec4& f, Json& out) { out = Json::array({f.x, f.y, f.z, f.w}); }

// Takes three angles, not four quaternion components, so an array of four numbers fails.
void FieldTraits<Quat>::Read(Quat& f, const Json& j, ReadContext& ctx) {
  Vec3 e;
  ReadFloats<3>(&e.x, j, ctx);
  f = math::Euler(e);
}
void FieldTraits<Quat>::Write(const Quat& f, Json& out) { FieldTraits<Vec3>::Write(math::EulerAngles(f), out); }

// Has its own loop because the bits of a vector<bool> have no addresses to hand to the general
// list code. A bad element throws with the list partly filled; a lenient read works on a copy, so
// there the old list survives whole.
void FieldTraits<std::vector<bool>>::Read(std::vector<bool>& f, const Json& j, ReadContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected an array");
  f.clear();
  for (const auto& e : j) {
    if (!e.is_boolean()) ctx.Fail("expected an array of true/false");
    f.push_back(e.get<bool>());
  }
}
void FieldTraits<std::vector<bool>>::Write(const std::vector<bool>& f, Json& out) {
  out = Json::array();
  for (bool b : f) out.push_back(b);
}

}  // namespace df
