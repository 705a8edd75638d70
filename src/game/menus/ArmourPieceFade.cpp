/*
 * Counts the piece's age from each enable and scales it down linearly after lieTime.
 */
#include "game/menus/ArmourPieceFade.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"

DF_COMPONENT_IMPL(ArmourPieceFade)

void ArmourPieceFade::OnEnable() {
  _age = 0.0f;
  _fullScale = transform().localScale();
}

void ArmourPieceFade::Update() {
  _age += df::GameTime().deltaTime;
  if (_age < lieTime) return;
  // With the defaults, age 3.4 leaves 1 - 0.4 / 0.8 = 0.5, half size. A fadeTime of 0 skips the
  // shrinking.
  const float left = fadeTime > 0.0f ? 1.0f - (_age - lieTime) / fadeTime : 0.0f;
  if (left <= 0.0f) {
    gameObject().SetActive(false);
    return;
  }
  transform().SetLocalScale(_fullScale * std::max(left, 0.0f));
}
