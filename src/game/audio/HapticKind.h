/*
 * Names the preset haptics for content and code. VibrationController casts these numbers straight
 * to the platform layer's presets, so they must not be renumbered.
 */
#pragma once
#include "engine/core/Fields.h"

// Preset haptic kinds, with the values data stores.
enum class HapticKind : int {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9,
};
// Listed in value order, starting from 0.
DF_ENUM_NAMES(HapticKind, "Selection", "Success", "Warning", "Failure", "LightImpact", "MediumImpact",
              "HeavyImpact", "RigidImpact", "SoftImpact", "None")
