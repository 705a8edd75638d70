#pragma once
// The level's third-person camera rig. Per frame it works out where the camera wants to be
// (offsets, look point, orbit, field of view); per physics step it moves the rig and the
// damped camera carrier toward that, so the two never fight.
#include "engine/core/Component.h"
#include "game/camera/CamSetup.h"

namespace df {
class Camera;
class Animator;
}
class PlayerController;

class CamFollow : public df::Component {
  DF_COMPONENT(CamFollow)
 public:
  df::Ref<PlayerController> _player;
  df::Ref<df::Camera> _camera;
  df::Ref<df::GameObject> _cameraLerpTransform;
  df::Ref<df::GameObject> _camFollowTransform;
  df::Ref<df::GameObject> _camHolderTransform;
  df::Ref<df::GameObject> _cameraInputOffsetTransform;
  df::Ref<df::Animator> _handyCamAnim;
  df::Ref<df::GameObject> _camOrbit;
  df::Ref<df::GameObject> _camOrbitZPos;
  df::Ref<df::GameObject> _camLookAt;
  CamSetup _defaultCamSetup;
  CamSetup _currentCamSetup;
  float _distanceToTargetS = 0.0f;
  float _heightOffsetS = 0.0f;
  float _distanceToTargetT = 0.0f;
  float _heightOffsetT = 0.0f;
  float _dampT = 0.0f;
  df::Ref<df::GameObject> _stillCam;
  float _stillCamFOV = 0.0f;
  bool _stillCamFollowX = false;
  bool _stillCamFollowY = false;
  bool _stillCamFollowZ = false;
  df::Vec3 _stillCamOffset{0.0f};
  df::Vec3 _stillCamStartPos{0.0f};
  df::Vec3 _playerViewPoint{0.0f};
  df::Vec2 _sideOffset{0.0f};
  df::Vec3 moveOffset{0.0f};
  float _coverCrouchHeight = 0.0f;
  df::Vec2 _shootEffect{0.0f};
  float _fieldOfView = 65.0f;
  bool _effect = false;
  df::Ref<df::GameObject> _effectLookTransform;
  bool keepPlayerInView = false;
  bool start = false;
  // The farthest the screen-edge hold moves the player in one frame (metres).
  static constexpr float kMaxHoldStep = 0.2f;

  // Nothing is editor-set: the rig is found by child index at set-up.
  template <class V> void Fields(V&) {}
  template <class V> void Handlers(V& v) {
    v("Staring", &CamFollow::Staring);
    v("EndEffect", &CamFollow::EndEffect);
  }

  void Setup(PlayerController* player);
  void SetCamControlValues(const CamSetup& camSetup);
  void EnemyDieEffect(df::Transform* enemy);
  void EndEffect();
  void Staring();
  void CheckPlayerInView();
  void CalculateLookAtPos();

  void Update() override;
  void FixedUpdate() override;

 private:
};
