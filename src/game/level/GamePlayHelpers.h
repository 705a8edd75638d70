#pragma once
// Small helpers the parts of GamePlayManager share while they build and run a level.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/DifficultySetup.h"
#include "game/core/GlobalVars.h"

namespace gameplay {

inline void Hide(const df::Ref<df::GameObject>& go) {
  if (go) go->SetActive(false);
}

// The difficulty set-up in force; a missing one reads as the defaults.
inline const DifficultySetup& CurrentDifficulty(const GlobalVars& g) {
  static const DifficultySetup fallback;
  const auto& list = g.gameConfig->difficultySetups;
  const int i = g.difficultyIndex;
  if (i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<size_t>(i)]) return *list[static_cast<size_t>(i)];
  return fallback;
}

// The active components of type T under `root`, into `out` (cleared first).
template <class T> void ComponentsIn(df::GameObject& root, std::vector<T*>& out) {
  out.clear();
  root.GetComponentsInChildren<T>(out, false);
}

}  // namespace gameplay
