/*
 * Lends HUD markers from a pool that the caller owns, using the object's tag as the only record of
 * whether one is in use. TakeMarker tags a marker as taken, ReleaseMarker hides it and frees the
 * tag, and RetakeMarker tries the caller's former marker before going back to the pool. Markers
 * stay listed after release, so the pool grows only when none is free.
 */
#include "game/hud/MarkerPool.h"

#include "game/core/GameLayers.h"

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

df::GameObject* TakeMarker(std::vector<df::Ref<df::GameObject>>& pool, const std::string& templatePath,
                           df::RectTransform* holder) {
  df::GameObject* marker = nullptr;
  for (const auto& m : pool) {
    if (m && m->CompareTag(GameTags::kFree)) {
      marker = m.Get();
      break;
    }
  }
  if (!marker) {
    df::Resources& resources = df::Engine::Current().resources;
    if (!resources.HasTemplate(templatePath)) return nullptr;
    marker = resources.Instantiate(templatePath);
    if (holder) marker->transform().SetParent(&holder->transform(), true);
    // Listed once: a reused marker is already in the pool.
    pool.emplace_back(marker);
  }
  marker->tag = GameTags::kTaken;
  // Handed out hidden, whether new or reused; showing it is left to the caller.
  marker->SetActive(false);
  return marker;
}

void ReleaseMarker(df::GameObject* marker) {
  if (!marker) return;
  marker->SetActive(false);
  marker->tag = GameTags::kFree;
}

df::Vec2 ClampToLimits(df::Vec2 s, df::RectTransform* downLeft, df::RectTransform* upRight) {
  // With either limit missing, the point passes through unchanged.
  if (!downLeft || !upRight) return s;
  const df::Vec2 lo = downLeft->ScreenPosition();
  const df::Vec2 hi = upRight->ScreenPosition();
  s.x = df::math::Clamp(s.x, lo.x, hi.x);
  s.y = df::math::Clamp(s.y, lo.y, hi.y);
  return s;
}

df::GameObject* RetakeMarker(df::Ref<df::RectTransform>& indicator, std::vector<df::Ref<df::GameObject>>& pool,
                             const std::string& templatePath, df::RectTransform* holder) {
  if (!indicator) return nullptr;
  df::GameObject& mine = indicator->gameObject();
  // A taken tag here means the marker may have gone to another character since its release, so a
  // different one is fetched.
  if (mine.CompareTag(GameTags::kFree)) {
    mine.tag = GameTags::kTaken;
    return &mine;
  }
  df::GameObject* marker = TakeMarker(pool, templatePath, holder);
  indicator = marker ? marker->GetComponent<df::RectTransform>() : nullptr;
  return marker;
}
