#pragma once
// A cover object; its direct children are the cover positions, tagged "CE" (free) or "CU"
// (taken). Positions are offered to enemies only while the player stands well in front.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/GameLayers.h"


class CoverPoint : public df::Component {
  DF_COMPONENT(CoverPoint)
 public:
  std::vector<df::Ref<df::GameObject>> _coverPositions;
  df::Ref<df::GameObject> _followObject;
  bool _dontCover = false;

  template <class V> void Fields(V& v) {
    v("_followObject", _followObject);
    v("_dontCover", _dontCover);
  }
  template <class V> void Handlers(V& v) { v("Setup", &CoverPoint::Setup); }

  void Setup();
  void Update() override;
  void OnDisable() override;

  static constexpr std::string_view kFreeTag = GameTags::kFree;
  static constexpr std::string_view kTakenTag = GameTags::kTaken;
  // The player must stand at least this far in front of a position for it to be offered.
  static constexpr float kOfferDistance = 4.0f;
};
