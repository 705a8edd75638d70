#pragma once
// Data fields are declared once per type with a visitor:
//
//   template <class V> void Fields(V& v) { v("camDamp", camDamp); v("target", target); }
//
// and that one list serves loading from JSON, writing JSON, copying on instantiation (with
// references remapped into the copy) and the level checker. FieldTraits<T> says how one
// field kind reads, writes and copies; modules specialise it for their own resource kinds.
//
// The JSON work of every kind is compiled once, in .cpp files: the engine's visitors all
// derive from FieldVisitor, which hands each field on as an address and its kind's FieldOps
// (plain function pointers), so a type's Fields list is instantiated once and a unit that
// declares fields needs only the JSON library's declarations. Units that build or inspect
// JSON values include engine/core/FieldsJson.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

// ---- one field kind, type-erased ------------------------------------------------------

// Notes of a lenient read: one line per member that could not be taken as stored.
using LenientNotes = std::vector<std::string>;

struct FieldOps {
  const char* kind;  // "number", "bool", "string", "ref", "list", "record", ...
  void (*read)(void* field, const Json& j, ReadContext& ctx);
  void (*write)(const void* field, Json& out);
  void (*copy)(void* dst, const void* src, CloneContext& ctx);
  // Reads a stored value, keeping what is in memory where the stored one does not fit.
  void (*readLenient)(void* field, const Json& j, LenientNotes* notes, const std::string& at);
};

template <class F> const FieldOps& FieldOpsOf();

// The engine's visitors: each field arrives as its address and its kind.
class FieldVisitor {
 public:
  template <class F> void operator()(const char* name, F& field) { Visit(name, &field, FieldOpsOf<F>()); }

 protected:
  FieldVisitor() = default;
  ~FieldVisitor() = default;
  virtual void Visit(const char* name, void* field, const FieldOps& ops) = 0;
};

// ---- visitors -------------------------------------------------------------------------

class JsonFieldReader : public FieldVisitor {
 public:
  JsonFieldReader(const Json& obj, ReadContext& ctx) : _obj(obj), _ctx(ctx) {}
  void Reserve(std::string_view key) { _seen.insert(std::string(key)); }
  // Every member of the object must have been a declared field.
  void Finish();

 protected:
  void Visit(const char* name, void* field, const FieldOps& ops) override;

 private:
  const Json& _obj;
  ReadContext& _ctx;
  std::unordered_set<std::string> _seen;
};

class JsonFieldWriter : public FieldVisitor {
 public:
  explicit JsonFieldWriter(Json& out) : _out(out) {}

 protected:
  void Visit(const char* name, void* field, const FieldOps& ops) override;

 private:
  Json& _out;
};

// Copies each field from the same member of `src`, found by its offset inside `dst`: both are
// the same complete type, so a member sits at the same offset in each.
class FieldCopier : public FieldVisitor {
 public:
  FieldCopier(void* dst, const void* src, CloneContext& ctx) : _dst(dst), _src(src), _ctx(ctx) {}

 protected:
  void Visit(const char* name, void* field, const FieldOps& ops) override;

 private:
  void* _dst;
  const void* _src;
  CloneContext& _ctx;
};

struct FieldInfo {
  std::string name;
  std::string kind;  // "number", "bool", "string", "ref", "list", "record", ...
};

class FieldLister : public FieldVisitor {
 public:
  explicit FieldLister(std::vector<FieldInfo>& out) : _out(out) {}

 protected:
  void Visit(const char* name, void* field, const FieldOps& ops) override;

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

// ---- records and lists, type-erased -----------------------------------------------------

namespace detail {
struct RecordOps {
  void (*visit)(void* record, FieldVisitor& v);
  void (*checkRanges)(const void* record, ReadContext& ctx);  // nullptr when the record has none
};
template <class T> void VisitRecord(void* record, FieldVisitor& v) { static_cast<T*>(record)->Fields(v); }
template <class T> void CheckRecordRanges(const void* record, ReadContext& ctx) {
  static_cast<const T*>(record)->CheckRanges(ctx);
}
template <class T> constexpr RecordOps MakeRecordOps() {
  if constexpr (HasRangeCheck<T>) {
    return {&VisitRecord<T>, &CheckRecordRanges<T>};
  } else {
    return {&VisitRecord<T>, nullptr};
  }
}
template <class T> inline constexpr RecordOps kRecordOps = MakeRecordOps<T>();

void ReadRecord(void* record, const RecordOps& ops, const Json& j, ReadContext& ctx);
void WriteRecord(const void* record, const RecordOps& ops, Json& out);
void OverwriteRecordLenient(void* record, const RecordOps& ops, const Json& j, LenientNotes* notes,
                            const std::string& at);

struct ListOps {
  std::size_t (*size)(const void* list);
  void (*resize)(void* list, std::size_t n);
  void* (*at)(void* list, std::size_t i);
  const FieldOps& (*element)();
};
template <class T> std::size_t ListSize(const void* l) { return static_cast<const std::vector<T>*>(l)->size(); }
template <class T> void ListResize(void* l, std::size_t n) { static_cast<std::vector<T>*>(l)->resize(n); }
template <class T> void* ListAt(void* l, std::size_t i) { return &(*static_cast<std::vector<T>*>(l))[i]; }
template <class T> inline constexpr ListOps kListOps = {&ListSize<T>, &ListResize<T>, &ListAt<T>, &FieldOpsOf<T>};

void ReadList(void* list, const ListOps& ops, const Json& j, ReadContext& ctx);
void WriteList(void* list, const ListOps& ops, Json& out);
void ReadListLenient(void* list, const ListOps& ops, const Json& j, LenientNotes* notes, const std::string& at);
}  // namespace detail

template <class T> void ReadRecord(T& record, const Json& j, ReadContext& ctx) {
  detail::ReadRecord(&record, detail::kRecordOps<T>, j, ctx);
}

// The declared fields as a JSON object; FieldsJson.h adds the form that returns it.
template <class T> void WriteRecord(const T& record, Json& out) {
  detail::WriteRecord(&record, detail::kRecordOps<T>, out);
}

// Overwrites exactly the members present in `j`; unknown members are ignored and a member of
// the wrong kind keeps the value in memory. Lists of records are read element by element, so
// one odd element does not cost the rest; whole numbers beyond the field's range are clamped
// to it, and numbers beyond a float's read as infinity for the record's own checks to bound.
// Each member not taken as it stood adds a line to `notes`. This is how a stored
// record written by an older or newer build, or damaged on disk, is read back.
template <class T>
void OverwriteRecordLenient(T& record, const Json& j, LenientNotes* notes = nullptr, const std::string& at = {}) {
  detail::OverwriteRecordLenient(&record, detail::kRecordOps<T>, j, notes, at);
}

// A content number as a float: finite and inside float's range, or the read fails.
float ReadFiniteFloat(const Json& j, ReadContext& ctx);

namespace detail {
// A JSON number as a whole T. False when it is no number or has a fraction; `clamped` says
// whether it lay outside T's range and was brought to the nearest end. Compiled for every
// integer type in Fields.cpp, as are the helpers below.
template <class T> bool WholeNumber(const Json& j, T& out, bool& clamped);
template <class T> void ReadWhole(T& f, const Json& j, ReadContext& ctx);
template <class T> void WriteWhole(const T& f, Json& out);
template <class T> void ReadWholeLenient(T& f, const Json& j, LenientNotes* notes, const std::string& at);
template <class T> void ReadNumber(T& f, const Json& j, ReadContext& ctx);
template <class T> void WriteNumber(const T& f, Json& out);
template <class T> void ReadNumberLenient(T& f, const Json& j, LenientNotes* notes, const std::string& at);

std::size_t ReadEnumIndex(const Json& j, ReadContext& ctx, const char* const* names, std::size_t count);
void ReadRefPath(const Json& j, ReadContext& ctx, std::function<bool(GameObject*)> bind);
void WriteNull(Json& out);
void WriteNameOrNull(const std::string& name, Json& out);  // null for an empty name
}  // namespace detail

// ---- field kinds ----------------------------------------------------------------------
// Read(F&, const Json&, ReadContext&) fails through ctx; Write(const F&, Json& out) fills a
// null `out`; Copy(F& dst, const F& src, CloneContext&). A kind may still return its JSON
// from Write(const F&) if its header includes the whole JSON library.

template <> struct FieldTraits<bool> {
  static constexpr const char* kKind = "bool";
  static void Read(bool& f, const Json& j, ReadContext& ctx);
  static void Write(const bool& f, Json& out);
  static void Copy(bool& d, const bool& s, CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr const char* kKind = "int";
  static void Read(T& f, const Json& j, ReadContext& ctx) { detail::ReadWhole(f, j, ctx); }
  static void Write(const T& f, Json& out) { detail::WriteWhole(f, out); }
  static void Copy(T& d, const T& s, CloneContext&) { d = s; }
};

// A float is written in its shortest form (0.1, not 0.10000000149011612).
template <class T> struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr const char* kKind = "number";
  static void Read(T& f, const Json& j, ReadContext& ctx) { detail::ReadNumber(f, j, ctx); }
  static void Write(const T& f, Json& out) { detail::WriteNumber(f, out); }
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
    f = static_cast<E>(detail::ReadEnumIndex(j, ctx, names.data(), names.size()));
  }
  static void Write(const E& f, Json& out) { detail::WriteWhole(static_cast<int>(f), out); }
  static void Copy(E& d, const E& s, CloneContext&) { d = s; }
};

template <> struct FieldTraits<std::string> {
  static constexpr const char* kKind = "string";
  static void Read(std::string& f, const Json& j, ReadContext& ctx);
  static void Write(const std::string& f, Json& out);
  static void Copy(std::string& d, const std::string& s, CloneContext&) { d = s; }
};

template <> struct FieldTraits<Vec2> {
  static constexpr const char* kKind = "vector";
  static void Read(Vec2& f, const Json& j, ReadContext& ctx);
  static void Write(const Vec2& f, Json& out);
  static void Copy(Vec2& d, const Vec2& s, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Vec3> {
  static constexpr const char* kKind = "vector";
  static void Read(Vec3& f, const Json& j, ReadContext& ctx);
  static void Write(const Vec3& f, Json& out);
  static void Copy(Vec3& d, const Vec3& s, CloneContext&) { d = s; }
};
template <> struct FieldTraits<Vec4> {
  static constexpr const char* kKind = "vector";
  static void Read(Vec4& f, const Json& j, ReadContext& ctx);
  static void Write(const Vec4& f, Json& out);
  static void Copy(Vec4& d, const Vec4& s, CloneContext&) { d = s; }
};
// Rotations are written as Euler angles in degrees.
template <> struct FieldTraits<Quat> {
  static constexpr const char* kKind = "rotation";
  static void Read(Quat& f, const Json& j, ReadContext& ctx);
  static void Write(const Quat& f, Json& out);
  static void Copy(Quat& d, const Quat& s, CloneContext&) { d = s; }
};

// Colours read as [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
template <> struct FieldTraits<Color> {
  static constexpr const char* kKind = "color";
  static void Read(Color& f, const Json& j, ReadContext& ctx);
  static void Write(const Color& f, Json& out);
  static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
};

template <class T> struct FieldTraits<std::vector<T>> {
  static constexpr const char* kKind = "list";
  // Sized before any element is read, so pending references keep stable addresses.
  static void Read(std::vector<T>& f, const Json& j, ReadContext& ctx) { detail::ReadList(&f, detail::kListOps<T>, j, ctx); }
  static void Write(const std::vector<T>& f, Json& out) {
    detail::WriteList(const_cast<std::vector<T>*>(&f), detail::kListOps<T>, out);
  }
  static void Copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], ctx);
  }
};

// std::vector<bool> is a bit set; give it the same face as other lists.
template <> struct FieldTraits<std::vector<bool>> {
  static constexpr const char* kKind = "list";
  static void Read(std::vector<bool>& f, const Json& j, ReadContext& ctx);
  static void Write(const std::vector<bool>& f, Json& out);
  static void Copy(std::vector<bool>& d, const std::vector<bool>& s, CloneContext&) { d = s; }
};

template <class T> struct FieldTraits<T, std::enable_if_t<HasFields<T> && !std::is_base_of_v<Object, T>>> {
  static constexpr const char* kKind = "record";
  static void Read(T& f, const Json& j, ReadContext& ctx) { ReadRecord(f, j, ctx); }
  static void Write(const T& f, Json& out) { WriteRecord(f, out); }
  static void Copy(T& d, const T& s, CloneContext& ctx) {
    FieldCopier copier(&d, &s, ctx);
    d.Fields(static_cast<FieldVisitor&>(copier));
  }
};

// References to objects or components inside the same file, written as a path from the
// file's root ("Stage1/Cover"; "." is the root itself) or null.
template <class T> struct FieldTraits<Ref<T>> {
  static constexpr const char* kKind = "ref";
  static void Read(Ref<T>& f, const Json& j, ReadContext& ctx) {
    f.Reset();
    detail::ReadRefPath(j, ctx, [&f](GameObject* go) { return Bind(f, go); });
  }
  static void Write(const Ref<T>&, Json& out) { detail::WriteNull(out); }
  static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
    if (Object* mapped = ctx.Map(s.id())) {
      d = Ref<T>(static_cast<T*>(mapped));
    } else {
      d = s;
    }
  }
  static bool Bind(Ref<T>& f, GameObject* go);
};

// ---- from a kind's traits to its FieldOps -----------------------------------------------

namespace detail {
template <class T> struct IsRecordList : std::false_type {};
template <class T> struct IsRecordList<std::vector<T>> : std::bool_constant<HasFields<T>> {};

template <class F> void ReadByTraits(void* f, const Json& j, ReadContext& ctx) {
  FieldTraits<F>::Read(*static_cast<F*>(f), j, ctx);
}
template <class F> void WriteByTraits(const void* f, Json& out) {
  if constexpr (requires(const F& v, Json& o) { FieldTraits<F>::Write(v, o); }) {
    FieldTraits<F>::Write(*static_cast<const F*>(f), out);
  } else {
    out = FieldTraits<F>::Write(*static_cast<const F*>(f));
  }
}
template <class F> void CopyByTraits(void* d, const void* s, CloneContext& ctx) {
  FieldTraits<F>::Copy(*static_cast<F*>(d), *static_cast<const F*>(s), ctx);
}

// Strict read into a copy, so a value that does not fit leaves the field as it was.
void NoteKept(LenientNotes* notes, const std::string& at, const ContentError& e);
template <class F> void ReadLenientByTraits(void* f, const Json& j, LenientNotes* notes, const std::string& at) {
  if constexpr (HasFields<F>) {
    detail::OverwriteRecordLenient(f, kRecordOps<F>, j, notes, at);
  } else if constexpr (IsRecordList<F>::value) {
    ReadListLenient(f, kListOps<typename F::value_type>, j, notes, at);
  } else if constexpr (std::is_integral_v<F> && !std::is_same_v<F, bool>) {
    ReadWholeLenient(*static_cast<F*>(f), j, notes, at);
  } else if constexpr (std::is_floating_point_v<F>) {
    ReadNumberLenient(*static_cast<F*>(f), j, notes, at);
  } else {
    F& field = *static_cast<F*>(f);
    ReadContext ctx;
    try {
      F value = field;
      FieldTraits<F>::Read(value, j, ctx);
      field = std::move(value);
    } catch (const ContentError& e) {
      NoteKept(notes, at, e);
    }
  }
}
}  // namespace detail

template <class F> inline constexpr FieldOps kFieldOps = {
    FieldTraits<F>::kKind, &detail::ReadByTraits<F>, &detail::WriteByTraits<F>, &detail::CopyByTraits<F>,
    &detail::ReadLenientByTraits<F>};
template <class F> const FieldOps& FieldOpsOf() { return kFieldOps<F>; }

}  // namespace df

#include "engine/core/Component.h"

namespace df {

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
