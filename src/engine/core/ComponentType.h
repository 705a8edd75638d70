/*
 * Turns a C++ component class into a run-time record by examining its member functions at compile
 * time and one temporary instance at run time. DF_COMPONENT_IMPL gives a class its StaticType,
 * whose first call runs MakeComponentType and keeps the result. There HandlerCollector wraps each
 * declared handler in a closure over a CallArg, FieldLister notes field names and kinds, and the
 * JSON and copy functions become plain function pointers. Closures and function pointers alike
 * cast the Component back to its real class without a check, so the component passed in must be of
 * the type the record describes.
 */
#pragma once
// Type information of a component class, built once from its declarations: the factory, which
// frame callbacks it overrides, its named handlers and its data fields.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/CallArg.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace df {

// Bits combine in ComponentType::callbacks: a class overriding Update and LateUpdate gets 2 | 4 =
// 6.
enum CallbackBits : std::uint32_t {
  kCallbackFixedUpdate = 1u << 0,
  kCallbackUpdate = 1u << 1,
  kCallbackLateUpdate = 1u << 2,
};

enum class HandlerArg { None, Int, Float, String };

struct HandlerInfo {
  std::string name;
  HandlerArg arg = HandlerArg::None;
  std::function<void(Component&, const CallArg&)> call;
};

struct ComponentType {
  std::string name;
  Component* (*create)() = nullptr;  // nullptr for abstract types
  std::uint32_t callbacks = 0;
  bool hasRootMotionCallback = false;
  bool hasTriggerCallbacks = false;  // overrides OnTriggerEnter, Stay or Exit
  std::vector<HandlerInfo> handlers;
  std::vector<FieldInfo> fields;
  void (*readFields)(Component&, JsonFieldReader&) = nullptr;
  // The declared fields as JSON (references read as null), for inspection.
  void (*writeFields)(Component&, JsonFieldWriter&) = nullptr;
  void (*copyFields)(Component& dst, const Component& src, CloneContext&) = nullptr;

  // Returns an index into handlers, or -1 when no name matches. If a name was declared twice, the
  // first declaration wins.
  int FindHandler(std::string_view method) const {
    for (size_t i = 0; i < handlers.size(); ++i) {
      if (handlers[i].name == method) return static_cast<int>(i);
    }
    return -1;
  }
  bool HasField(std::string_view field) const {
    for (const auto& f : fields) {
      if (f.name == field) return true;
    }
    return false;
  }
};

namespace detail {

// A float argument is cut toward zero, so 2.9 gives 2 and -2.9 gives -2. An argument that is
// neither int nor float gives 0.
inline int ArgAsInt(const CallArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  return 0;
}
inline float ArgAsFloat(const CallArg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  return 0.0f;
}
// Numbers are not turned into text: any argument other than a string gives an empty one.
inline std::string ArgAsString(const CallArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  return {};
}

// Passed to T::Handlers as the visitor; the parameter type of each member function picks the
// overload, and with it the HandlerArg and the conversion.
template <class T> class HandlerCollector {
 public:
  explicit HandlerCollector(std::vector<HandlerInfo>& out) : _out(out) {}
  // C may be a base of T when the handler is inherited, so the class is deduced from the pointer
  // while the component is still cast to T.
  template <class C> void operator()(const char* name, void (C::*m)()) {
    _out.push_back({name, HandlerArg::None, [m](Component& c, const CallArg&) { (static_cast<T&>(c).*m)(); }});
  }
  template <class C> void operator()(const char* name, void (C::*m)(int)) {
    _out.push_back({name, HandlerArg::Int,
                    [m](Component& c, const CallArg& a) { (static_cast<T&>(c).*m)(ArgAsInt(a)); }});
  }
  template <class C> void operator()(const char* name, void (C::*m)(float)) {
    _out.push_back({name, HandlerArg::Float,
                    [m](Component& c, const CallArg& a) { (static_cast<T&>(c).*m)(ArgAsFloat(a)); }});
  }
  template <class C> void operator()(const char* name, void (C::*m)(const std::string&)) {
    _out.push_back({name, HandlerArg::String,
                    [m](Component& c, const CallArg& a) { (static_cast<T&>(c).*m)(ArgAsString(a)); }});
  }
  template <class C> void operator()(const char* name, void (C::*m)(std::string)) {
    _out.push_back({name, HandlerArg::String,
                    [m](Component& c, const CallArg& a) { (static_cast<T&>(c).*m)(ArgAsString(a)); }});
  }

 private:
  std::vector<HandlerInfo>& _out;
};

template <class T>
concept HasHandlers = requires(T& t, HandlerCollector<T>& v) { t.Handlers(v); };

// A callback counts as overridden when &T::F no longer names Component's own.
#define DF_OVERRIDES(T, F) (!std::is_same_v<decltype(&T::F), decltype(&Component::F)>)

}  // namespace detail

template <class T> ComponentType MakeComponentType() {
  static_assert(std::is_base_of_v<Component, T>);
  ComponentType t;
  t.name = std::string(T::TypeName);
  // The caller owns the returned object. An abstract T keeps the null factory, as `new T()` would
  // not compile.
  if constexpr (!std::is_abstract_v<T>) t.create = []() -> Component* { return new T(); };
  // An override inherited from a class between Component and T counts too, since &T::F then names
  // that class.
  if constexpr (DF_OVERRIDES(T, FixedUpdate)) t.callbacks |= kCallbackFixedUpdate;
  if constexpr (DF_OVERRIDES(T, Update)) t.callbacks |= kCallbackUpdate;
  if constexpr (DF_OVERRIDES(T, LateUpdate)) t.callbacks |= kCallbackLateUpdate;
  t.hasRootMotionCallback = DF_OVERRIDES(T, OnAnimatorMove);
  t.hasTriggerCallbacks = DF_OVERRIDES(T, OnTriggerEnter) || DF_OVERRIDES(T, OnTriggerStay) ||
                          DF_OVERRIDES(T, OnTriggerExit);
  // Handlers and fields are listed from a throwaway instance; component constructors are
  // cheap and touch nothing outside the object.
  if constexpr (!std::is_abstract_v<T>) {
    // An abstract class cannot be instantiated, so its handler and field lists stay empty,
    // although its field functions below are still set.
    T probe;
    if constexpr (detail::HasHandlers<T>) {
      detail::HandlerCollector<T> collector(t.handlers);
      probe.Handlers(collector);
    }
    if constexpr (HasFields<T>) {
      FieldLister lister(t.fields);
      probe.Fields(static_cast<FieldVisitor&>(lister));
    }
  }
  // Every use goes through FieldVisitor, so the field list is compiled once per type.
  if constexpr (HasFields<T>) {
    t.readFields = [](Component& c, JsonFieldReader& r) { static_cast<T&>(c).Fields(static_cast<FieldVisitor&>(r)); };
    t.writeFields = [](Component& c, JsonFieldWriter& w) { static_cast<T&>(c).Fields(static_cast<FieldVisitor&>(w)); };
    t.copyFields = [](Component& dst, const Component& src, CloneContext& ctx) {
      T& d = static_cast<T&>(dst);
      // Both addresses are taken after the cast to T, because the copier measures each field's
      // offset from the start of the T object.
      FieldCopier copier(&d, &static_cast<const T&>(src), ctx);
      d.Fields(static_cast<FieldVisitor&>(copier));
    };
  }
  return t;
}

// The function-local static is built on the first call and keeps its address afterwards, so the
// returned reference stays valid while the program runs.
#define DF_COMPONENT_IMPL(T)                                       \
  const ::df::ComponentType& T::StaticType() {                     \
    static const ::df::ComponentType type = ::df::MakeComponentType<T>(); \
    return type;                                                   \
  }

}  // namespace df
