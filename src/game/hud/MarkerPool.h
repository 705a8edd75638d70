#pragma once
// The pooled HUD markers of characters: a free one (tagged "CE") is reused, else a new one
// is made from its template under the HUD holder. Taken markers are tagged "CU".
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace df {
class RectTransform;
}

df::GameObject* TakeMarker(std::vector<df::Ref<df::GameObject>>& pool, const std::string& templatePath,
                           df::RectTransform* holder);
void ReleaseMarker(df::GameObject* marker);
// A character shown again: its own marker back if it is still free, otherwise another from
// the pool. Null when there was no marker before (Start takes the first) or none can be had.
df::GameObject* RetakeMarker(df::Ref<df::RectTransform>& indicator, std::vector<df::Ref<df::GameObject>>& pool,
                             const std::string& templatePath, df::RectTransform* holder);
// Clamps a screen point into the rectangle of the two HUD limit markers, when both exist.
df::Vec2 ClampToLimits(df::Vec2 s, df::RectTransform* downLeft, df::RectTransform* upRight);
