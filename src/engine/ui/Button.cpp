/*
 * Converts the optional argument of a bound call to and from JSON, and carries out clicks. A click
 * runs the data-bound calls in order, then the listeners added by code.
 */
#include "engine/ui/Button.h"

#include "engine/core/FieldsJson.h"
#include "engine/core/GameObject.h"

namespace df {

void FieldTraits<UiCallArg>::Read(UiCallArg& f, const Json& j, ReadContext& ctx) {
  // Integers are tested before floats, so 2 stays an int and 2.0 becomes a float.
  if (j.is_null()) f.value = std::monostate{};
  else if (j.is_number_integer() || j.is_number_unsigned()) f.value = j.get<int>();
  else if (j.is_number_float()) f.value = j.get<float>();
  else if (j.is_string()) f.value = j.get<std::string>();
  else ctx.Fail("expected null, a number or a string");
}

void FieldTraits<UiCallArg>::Write(const UiCallArg& f, Json& out) {
  if (auto* i = std::get_if<int>(&f.value)) out = *i;
  else if (auto* x = std::get_if<float>(&f.value)) out = *x;
  else if (auto* s = std::get_if<std::string>(&f.value)) out = *s;
  else out = nullptr;
}
DF_COMPONENT_IMPL(Button)

void Button::Click() {
  // Handlers may add components or rebind this button; walk copies.
  std::vector<ButtonCall> calls = onClick;
  // Refilled for each call, so components added by an earlier handler are seen by later calls.
  std::vector<Component*> targets;
  for (const ButtonCall& call : calls) {
    GameObject* go = call.target.Get();
    if (!go || call.handler.empty()) continue;
    targets.clear();
    for (const auto& c : go->components()) targets.push_back(c.get());
    for (Component* c : targets) c->CallHandler(call.handler, call.argument.value);
  }
  // Copied so that a listener may add or clear listeners while this loop runs.
  auto listeners = _listeners;
  for (auto& f : listeners) f();
}

Color Button::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return _pressed ? pressedColor : normalColor;
}

}  // namespace df
