/*
 * Offers cover positions to enemies through the session's shared CoverPoses list. Setup must run
 * first, since it fills _coverPositions; Update then adds or removes each position as the player
 * moves, and OnDisable withdraws them all.
 */
#include "game/enemies/CoverPoint.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/core/GlobalAccess.h"
#include "game/level/LevelSession.h"
#include "game/player/PlayerController.h"

DF_COMPONENT_IMPL(CoverPoint)

void CoverPoint::Setup() {
  // Cleared first so that a repeated Setup does not list a child twice.
  _coverPositions.clear();
  const df::Vec3 centre = transform().position();
  for (df::Transform* child : transform().children()) {
    // Each position faces the cover object, so its forward points through the cover.
    child->LookAt(centre);
    child->gameObject().tag = kFreeTag;
    _coverPositions.emplace_back(&child->gameObject());
  }
}

void CoverPoint::Update() {
  // Moving this object carries its child positions along, so it happens before they are measured.
  if (_followObject) transform().SetPosition(_followObject->transform().position());
  LevelSession* session = LevelSession::Current();
  if (!session) return;
  PlayerController* player = LevelSession::FindPlayer();
  if (!player) return;
  const df::Vec3 playerPos = player->transform().position();
  auto& poses = session->CoverPoses();
  for (auto& p : _coverPositions) {
    if (!p) continue;
    // The player's depth along the position's forward axis, through the cover. Unscaled, a player
    // 5 units ahead keeps the position offered, while one at 3 or behind it withdraws it.
    const float z = p->transform().InverseTransformPoint(playerPos).z;
    auto it = std::find(poses.begin(), poses.end(), p);
    if (z >= kOfferDistance) {
      // Added only when absent, so the single erase below is enough to withdraw it.
      if (it == poses.end()) poses.push_back(p);
    } else if (it != poses.end()) {
      poses.erase(it);
    }
  }
}

void CoverPoint::OnDisable() {
  LevelSession* session = LevelSession::Current();
  if (!session) return;
  auto& poses = session->CoverPoses();
  for (auto& p : _coverPositions) poses.erase(std::remove(poses.begin(), poses.end(), p), poses.end());
}
