/*
 * Keeps UiRegistry<Joystick> in step with the component: added on enable, removed on disable.
 */
#include "engine/ui/Joystick.h"

#include "engine/ui/UiRegistry.h"

namespace df {
DF_COMPONENT_IMPL(Joystick)

void Joystick::OnEnable() { UiRegistry<Joystick>::Add(this); }
void Joystick::OnDisable() { UiRegistry<Joystick>::Remove(this); }
}  // namespace df
