#pragma once
// Data fields are declared once per type with a visitor:
//
//   template <class V> void Fields(V& v) { v("camDamp", camDamp); v("target", target); }
//
// and that one list serves loading from JSON, writing JSON, copying on instantiation (with
// references remapped into the copy) and the level checker. FieldTraits<T> says how one
// field kind reads, writes and copies; modules specialise it for their own resource kinds.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Color.h"
#include "engine/core/ContentError.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace df {

using Json = nlohmann::ordered_json;

class GameObject;
class Resources;

// Where a read happens, for error messages, and the references that can only be bound once
// the whole tree of a file exists.
struct ReadContext {
  std::string file;
  std::string objectPath;
  std::string field;
  Resources* resources = nullptr;
  std::size_t objectCount = 0;  // objects read from this file so far, nested templates included
  int objectDepth = 0;

  struct PendingRef {
    std::string path;
    std::string objectPath, field;
    GameObject* base = nullptr;  // resolution root: the file's root object, or nullptr for scene roots
    std::function<bool(GameObject*)> bind;  // false when the object lacks the wanted component
  };
  std::vector<PendingRef> pendingRefs;

  [[noreturn]] void Fail(const std::string& what) const { throw ContentError(file, objectPath, field, what); }
};

// Maps originals to copies while a tree is instantiated.
struct CloneContext {
  std::unordered_map<std::uint64_t, Object*> map;
  static std::uint64_t Key(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }
  Object* Map(ObjectId id) const {
    auto it = map.find(Key(id));
    return it == map.end() ? nullptr : it->second;
  }
};

// Optional names for an enumeration so data can say "Uzi1" instead of 4.
template <class E> struct EnumNames {
  static constexpr bool defined = false;
};
#define DF_ENUM_NAMES(E, ...)                                  \
  template <> struct df::EnumNames<E> {                         \
    static constexpr bool defined = true;                       \
    static constexpr std::array names = {__VA_ARGS__};          \
  };

namespace detail {
struct NullVisitor {
  template <class F> void operator()(const char*, F&) {}
};
}  // namespace detail

template <class T>
concept HasFields = requires(T& t, detail::NullVisitor& v) { t.Fields(v); };

template <class T, class Enable = void> struct FieldTraits;

// ---- visitors -------------------------------------------------------------------------

class JsonFieldReader {
 public:
  JsonFieldReader(const Json& obj, ReadContext& ctx) : _obj(obj), _ctx(ctx) {}
  void Reserve(std::string_view key) { _seen.insert(std::string(key)); }

  template <class F> void operator()(const char* name, F& field) {
    auto it = _obj.find(name);
    if (it == _obj.end()) return;
    _seen.insert(name);
    const std::string saved = _ctx.field;
    _ctx.field = saved.empty() ? name : saved + "." + name;
    FieldTraits<F>::Read(field, *it, _ctx);
    _ctx.field = saved;
  }

  // Every member of the object must have been a declared field.
  void Finish() {
    for (auto it = _obj.begin(); it != _obj.end(); ++it) {
      if (!_seen.count(it.key())) {
        const std::string saved = _ctx.field;
        _ctx.field = saved.empty() ? it.key() : saved + "." + it.key();
        _ctx.Fail("unknown field");
      }
    }
  }

 private:
  const Json& _obj;
  ReadContext& _ctx;
  std::unordered_set<std::string> _seen;
};

class JsonFieldWriter {
 public:
  explicit JsonFieldWriter(Json& out) : _out(out) {}
  template <class F> void operator()(const char* name, F& field) {
    _out[name] = FieldTraits<F>::Write(field);
  }

 private:
  Json& _out;
};

// Copies each field from the same member of `src`, found by its offset inside `dst`: both are
// the same complete type, so a member sits at the same offset in each.
class FieldCopier {
 public:
  FieldCopier(void* dst, const void* src, CloneContext& ctx) : _dst(dst), _src(src), _ctx(ctx) {}
  template <class F> void operator()(const char*, F& field) {
    const std::ptrdiff_t offset = reinterpret_cast<char*>(&field) - static_cast<char*>(_dst);
    const F& from = *reinterpret_cast<const F*>(static_cast<const char*>(_src) + offset);
    FieldTraits<F>::Copy(field, from, _ctx);
  }

 private:
  void* _dst;
  const void* _src;
  CloneContext& _ctx;
};

struct FieldInfo {
  std::string name;
  std::string kind;  // "number", "bool", "string", "ref", "list", "record", ...
};

class FieldLister {
 public:
  explicit FieldLister(std::vector<FieldInfo>& out) : _out(out) {}
  template <class F> void operator()(const char* name, F&) {
    _out.push_back({name, FieldTraits<F>::kKind});
  }

 private:
  std::vector<FieldInfo>& _out;
};

// A record may bound its numbers once read: `void CheckRanges(ReadContext&) const`, failing
// through RequireRange. Content can then not hand gameplay a price or a count whose sums and
// products overflow.
template <class T>
concept HasRangeCheck = requires(const T& t, ReadContext& ctx) { t.CheckRanges(ctx); };

template <class T> void RequireRange(ReadContext& ctx, const char* field, T value, T lo, T hi) {
  if (value >= lo && value <= hi) return;
  const std::string saved = ctx.field;
  ctx.field = saved.empty() ? field : saved + "." + field;
  ctx.Fail("must lie within " + std::to_string(lo) + ".." + std::to_string(hi) + " (is " + std::to_string(value) + ")");
}

template <class T> void ReadRecord(T& record, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected an object");
  JsonFieldReader reader(j, ctx);
  record.Fields(reader);
  reader.Finish();
  if constexpr (HasRangeCheck<T>) record.CheckRanges(ctx);
}

template <class T> Json WriteRecord(const T& record) {
  Json out = Json::object();
  JsonFieldWriter writer(out);
  const_cast<T&>(record).Fields(writer);
  return out;
}

namespace detail {
struct LenientReader {
  const Json& obj;
  std::vector<std::string>* notes;  // one line per member that could not be taken as stored
  std::string at;                   // where `obj` sits in the stored text, for the notes
  template <class F> void operator()(const char* name, F& field);
};
}  // namespace detail

// Overwrites exactly the members present in `j`; unknown members are ignored and a member of
// the wrong kind keeps the value in memory. Lists of records are read element by element, so
// one odd element does not cost the rest; whole numbers beyond the field's range are clamped
// to it, and numbers beyond a float's read as infinity for the record's own checks to bound.
// Each member not taken as it stood adds a line to `notes`. This is how a stored
// record written by an older or newer build, or damaged on disk, is read back.
template <class T>
void OverwriteRecordLenient(T& record, const Json& j, std::vector<std::string>* notes = nullptr,
                            const std::string& at = {}) {
  if (!j.is_object()) {
    if (notes) notes->push_back((at.empty() ? std::string("record") : at) + ": not an object; kept as it was");
    return;
  }
  detail::LenientReader visitor{j, notes, at};
  record.Fields(visitor);
}

// A content number as a float: finite and inside float's range, or the read fails.
inline float ReadFiniteFloat(const Json& j, ReadContext& ctx);

namespace detail {
// A JSON number as a whole T. False when it is no number or has a fraction; `clamped` says
// whether it lay outside T's range and was brought to the nearest end.
template <class T> bool WholeNumber(const Json& j, T& out, bool& clamped) {
  clamped = false;
  using L = std::numeric_limits<T>;
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    clamped = v > static_cast<std::uint64_t>(L::max());
    out = clamped ? L::max() : static_cast<T>(v);
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
      clamped = v < static_cast<std::int64_t>(L::min()) || v > static_cast<std::int64_t>(L::max());
      out = v < static_cast<std::int64_t>(L::min()) ? L::min() : v > static_cast<std::int64_t>(L::max()) ? L::max() : static_cast<T>(v);
    } else {
      clamped = v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max());
      out = v < 0 ? T(0) : clamped ? L::max() : static_cast<T>(v);
    }
    return true;
  }
  if (!j.is_number_float()) return false;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::floor(d) != d) return false;
  // max() + 1 is a power of two, so the upper bound is exact as a double.
  const double lo = static_cast<double>(L::min()), hi = static_cast<double>(L::max()) + 1.0;
  clamped = d < lo || d >= hi;
  out = d < lo ? L::min() : d >= hi ? L::max() : static_cast<T>(d);
  return true;
}
}  // namespace detail

// ---- field kinds ----------------------------------------------------------------------

template <> struct FieldTraits<bool> {
  static constexpr const char* kKind = "bool";
  static void Read(bool& f, const Json& j, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    f = j.get<bool>();
  }
  static Json Write(const bool& f) { return f; }
  static void Copy(bool& d, const bool& s, CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kKind = "int";
  static void Read(T& f, const Json& j, ReadContext& ctx) {
    T v{};
    bool clamped = false;
    if (!detail::WholeNumber(j, v, clamped)) ctx.Fail("expected a whole number");
    if (clamped) {
      ctx.Fail("number out of range (" + j.dump() + "; the field holds " + std::to_string(std::numeric_limits<T>::min()) +
               ".." + std::to_string(std::numeric_limits<T>::max()) + ")");
    }
    f = v;
  }
  static Json Write(const T& f) { return f; }
  static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

template <class T> struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr const char* kKind = "number";
  static void Read(T& f, const Json& j, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, float>) {
      f = ReadFiniteFloat(j, ctx);
    } else {
      if (!j.is_number()) ctx.Fail("expected a number");
      f = static_cast<T>(j.get<double>());
      if (!std::isfinite(f)) ctx.Fail("number out of range");
    }
  }
  // A float is written in its shortest form (0.1, not 0.10000000149011612).
  static Json Write(const T& f) {
    if constexpr (std::is_same_v<T, float>) {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, f);
      return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
    } else {
      return f;
    }
  }
  static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

// An enumeration field reads its value's name or its index, and refuses anything outside the
// enumeration: a stray 99 would otherwise flow on as a value no switch handles. The names are
// what bounds it, so every enumeration used as a field declares them (DF_ENUM_NAMES), in the
// enumeration's order, starting at 0.
template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(EnumNames<E>::defined, "an enumeration read from data needs DF_ENUM_NAMES");
  static constexpr const char* kKind = "enum";
  static void Read(E& f, const Json& j, ReadContext& ctx) {
    const auto& names = EnumNames<E>::names;
    if (j.is_number_integer()) {
      const auto n = j.get<std::int64_t>();
      if (n < 0 || n >= static_cast<std::int64_t>(names.size()))
        ctx.Fail("value " + std::to_string(n) + " is outside the enumeration (0.." + std::to_string(names.size() - 1) + ")");
      f = static_cast<E>(n);
      return;
    }
    if (j.is_string()) {
      for (size_t i = 0; i < names.size(); ++i) {
        if (j.get<std::string>() == names[i]) {
          f = static_cast<E>(i);
          return;
        }
      }
      ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
    }
    ctx.Fail("expected an enumeration value");
  }
  static Json Write(const E& f) { return static_cast<int>(f); }
  static void Copy(E& d, const E& s, CloneContext&) { d = s; }
};

template <> struct FieldTraits<std::string> {
  static constexpr const char* kKind = "string";
  static void Read(std::string& f, const Json& j, ReadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    f = j.get<std::string>();
  }
  static Json Write(const std::string& f) { return f; }
  static void Copy(std::string& d, const std::string& s, CloneContext&) { d = s; }
};

namespace detail {
template <int N> void ReadFloats(float* out, const Json& j, ReadContext& ctx) {
  if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    out[i] = ReadFiniteFloat(j[i], ctx);
  }
}
}  // namespace detail

template <> struct FieldTraits<Vec2> {
  static constexpr const char* kKind = "vector";
  static void Read(Vec2& f, const Json& j, ReadContext& ctx) { detail::ReadFloats<2>(&f.x, j, ctx); }
  static Json Write(const Vec2& f) { return Json::array({f.x, f.y}); }
  static void Copy(Vec2& d, const Vec2& s, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Vec3> {
  static constexpr const char* kKind = "vector";
  static void Read(Vec3& f, const Json& j, ReadContext& ctx) { detail::ReadFloats<3>(&f.x, j, ctx); }
  static Json Write(const Vec3& f) { return Json::array({f.x, f.y, f.z}); }
  static void Copy(Vec3& d, const Vec3& s, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Vec4> {
  static constexpr const char* kKind = "vector";
  static void Read(Vec4& f, const Json& j, ReadContext& ctx) { detail::ReadFloats<4>(&f.x, j, ctx); }
  static Json Write(const Vec4& f) { return Json::array({f.x, f.y, f.z, f.w}); }
  static void Copy(Vec4& d, const Vec4& s, CloneContext&) { d = s; }
};
// Rotations are written as Euler angles in degrees.
template <> struct FieldTraits<Quat> {
  static constexpr const char* kKind = "rotation";
  static void Read(Quat& f, const Json& j, ReadContext& ctx) {
    Vec3 e;
    detail::ReadFloats<3>(&e.x, j, ctx);
    f = math::Euler(e);
  }
  static Json Write(const Quat& f) { return FieldTraits<Vec3>::Write(math::EulerAngles(f)); }
  static void Copy(Quat& d, const Quat& s, CloneContext&) { d = s; }
};

// Colours read as [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldTraits<Color> {
  static constexpr const char* kKind = "color";
  static void Read(Color& f, const Json& j, ReadContext& ctx);
  static Json Write(const Color& f) { return Json::array({f.r, f.g, f.b, f.a}); }
  static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
};

template <class T> struct FieldTraits<std::vector<T>> {
  static constexpr const char* kKind = "list";
  static void Read(std::vector<T>& f, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    f.clear();
    f.resize(j.size());  // sized first so pending references keep stable addresses
    const std::string saved = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field = saved + "[" + std::to_string(i) + "]";
      FieldTraits<T>::Read(f[i], j[i], ctx);
    }
    ctx.field = saved;
  }
  static Json Write(const std::vector<T>& f) {
    Json out = Json::array();
    for (const auto& e : f) out.push_back(FieldTraits<T>::Write(e));
    return out;
  }
  static void Copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], ctx);
  }
};

// std::vector<bool> is a bit set; give it the same face as other lists.
template <> struct FieldTraits<std::vector<bool>> {
  static constexpr const char* kKind = "list";
  static void Read(std::vector<bool>& f, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    f.clear();
    for (const auto& e : j) {
      if (!e.is_boolean()) ctx.Fail("expected an array of true/false");
      f.push_back(e.get<bool>());
    }
  }
  static Json Write(const std::vector<bool>& f) {
    Json out = Json::array();
    for (bool b : f) out.push_back(b);
    return out;
  }
  static void Copy(std::vector<bool>& d, const std::vector<bool>& s, CloneContext&) { d = s; }
};

template <class T> struct FieldTraits<T, std::enable_if_t<HasFields<T> && !std::is_base_of_v<Object, T>>> {
  static constexpr const char* kKind = "record";
  static void Read(T& f, const Json& j, ReadContext& ctx) { ReadRecord(f, j, ctx); }
  static Json Write(const T& f) { return WriteRecord(f); }
  static void Copy(T& d, const T& s, CloneContext& ctx) {
    FieldCopier copier(&d, &s, ctx);
    d.Fields(copier);
  }
};

// References to objects or components inside the same file, written as a path from the
// file's root ("Stage1/Cover"; "." is the root itself) or null.
template <class T> struct FieldTraits<Ref<T>> {
  static constexpr const char* kKind = "ref";
  static void Read(Ref<T>& f, const Json& j, ReadContext& ctx) {
    f.Reset();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected an object path or null");
    if (j.get<std::string>().empty()) return;
    ctx.pendingRefs.push_back({j.get<std::string>(), ctx.objectPath, ctx.field, nullptr,
                               [&f](GameObject* go) { return Bind(f, go); }});
  }
  static Json Write(const Ref<T>&) { return nullptr; }
  static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
    if (Object* mapped = ctx.Map(s.id())) {
      d = Ref<T>(static_cast<T*>(mapped));
    } else {
      d = s;
    }
  }
  static bool Bind(Ref<T>& f, GameObject* go);
};

}  // namespace df

#include "engine/core/Component.h"

namespace df {

namespace detail {
template <class T> struct IsRecordList : std::false_type {};
template <class T> struct IsRecordList<std::vector<T>> : std::bool_constant<HasFields<T>> {};

template <class F> void ReadLenient(F& field, const Json& j, std::vector<std::string>* notes, const std::string& at) {
  auto note = [&](const std::string& what) {
    if (notes) notes->push_back(at + ": " + what);
  };
  if constexpr (HasFields<F>) {
    OverwriteRecordLenient(field, j, notes, at);
  } else if constexpr (IsRecordList<F>::value) {
    if (!j.is_array()) {
      note("not a list; kept as it was");
      return;
    }
    F out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (i < field.size()) out[i] = field[i];
      ReadLenient(out[i], j[i], notes, at + "[" + std::to_string(i) + "]");
    }
    field = std::move(out);
  } else if constexpr (std::is_integral_v<F> && !std::is_same_v<F, bool>) {
    F v{};
    bool clamped = false;  // reported by the record's own check, which knows the field's bounds
    if (!WholeNumber(j, v, clamped)) {
      note("expected a whole number, found " + j.dump() + "; kept " + std::to_string(field));
      return;
    }
    field = v;  // clamped to the type's range if need be; the record's check bounds it further
  } else if constexpr (std::is_floating_point_v<F>) {
    if (!j.is_number()) {
      note("expected a number, found " + j.dump() + "; kept " + std::to_string(field));
      return;
    }
    // Beyond the type's range reads as infinity: the record's own range check (which knows
    // the field's bounds) reports and corrects it once, instead of twice here and there.
    const double d = j.get<double>(), top = static_cast<double>(std::numeric_limits<F>::max());
    field = std::fabs(d) > top ? (d > 0 ? std::numeric_limits<F>::infinity() : -std::numeric_limits<F>::infinity())
                               : static_cast<F>(d);
  } else {
    ReadContext ctx;
    try {
      F value = field;
      FieldTraits<F>::Read(value, j, ctx);
      field = std::move(value);
    } catch (const ContentError& e) {
      note(e.detail + "; kept the value it had");
    }
  }
}
}  // namespace detail

template <class F> void detail::LenientReader::operator()(const char* name, F& field) {
  auto it = obj.find(name);
  if (it == obj.end()) return;
  ReadLenient(field, *it, notes, at.empty() ? std::string(name) : at + "." + name);
}

inline float ReadFiniteFloat(const Json& j, ReadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number");
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    ctx.Fail("number out of range (" + j.dump() + ")");
  }
  return static_cast<float>(d);
}

template <class T> bool FieldTraits<Ref<T>>::Bind(Ref<T>& f, GameObject* go) {
  if constexpr (std::is_same_v<T, GameObject>) {
    f = Ref<T>(go);
    return true;
  } else {
    T* c = go->GetComponent<T>();
    f = Ref<T>(c);
    return c != nullptr;
  }
}

}  // namespace df
