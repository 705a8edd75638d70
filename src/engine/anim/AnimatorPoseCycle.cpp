/*
 * Drives an animator from strings of settings, one string per interval, wrapping round after the
 * last. Start clears the step and timer, then runs Update at once; Update skips the wait while
 * _step is negative, so the first step applies immediately. Apply splits a step at whitespace.
 */
#include "engine/anim/AnimatorPoseCycle.h"

#include <cstdlib>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace df {

DF_COMPONENT_IMPL(AnimatorPoseCycle)

void AnimatorPoseCycle::Apply(Animator& a, const std::string& step) {
  std::istringstream in(step);
  std::string setting;
  while (in >> setting) {
    const std::size_t eq = setting.find('=');
    if (eq == std::string::npos) {
      a.SetTrigger(setting);
      continue;
    }
    const std::string name = setting.substr(0, eq), value = setting.substr(eq + 1);
    if (value == "true" || value == "false") {
      a.SetBool(name, value == "true");
    } else {
      char* end = nullptr;
      const float f = std::strtof(value.c_str(), &end);
      // The end pointer must reach the terminator, so 0.5 is set while 0.5x or an empty value is
      // dropped.
      if (end && *end == '\0' && end != value.c_str()) a.SetFloat(name, f);
    }
  }
}

void AnimatorPoseCycle::Start() {
  _step = -1;
  _elapsed = 0.0f;
  Update();
}

void AnimatorPoseCycle::Update() {
  if (steps.empty()) return;
  Animator* a = animator ? animator.Get() : GetComponent<Animator>();
  if (!a) return;
  _elapsed += GameTime().deltaTime;
  if (_step >= 0 && _elapsed < stepSeconds) return;
  _elapsed = 0.0f;
  _step = (_step + 1) % static_cast<int>(steps.size());
  Apply(*a, steps[static_cast<std::size_t>(_step)]);
}

}  // namespace df
