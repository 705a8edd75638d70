#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace df {
DF_COMPONENT_IMPL(Button)

void Button::Click() {
  // Handlers may add components or rebind this button; walk copies.
  std::vector<ButtonCall> calls = onClick;
  std::vector<Component*> targets;
  for (const ButtonCall& call : calls) {
    GameObject* go = call.target.Get();
    if (!go || call.handler.empty()) continue;
    targets.clear();
    for (const auto& c : go->components()) targets.push_back(c.get());
    for (Component* c : targets) c->CallHandler(call.handler, call.argument.value);
  }
  auto listeners = _listeners;
  for (auto& f : listeners) f();
}

Color Button::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return _pressed ? pressedColor : normalColor;
}

}  // namespace df
