#pragma once
// The shared frame of the ammunition and checkpoint markers.
namespace df {
class Camera;
class Component;
class RectTransform;
}
class GamePlayManager;

void UpdatePointingIndicator(df::Component& tracked, df::RectTransform* indicator, df::RectTransform* icon,
                             GamePlayManager* gpm, df::Camera* camera);
