#pragma once
// One camera set-up: how far, how high and from which side the follow camera looks, or the
// still camera that replaces it. Chosen per stage, per camera zone and per cut scene.
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

struct CamSetup {
  float camDamp = 0.0f;
  float camHeight = 0.0f;
  float camDistance = 0.0f;
  float camOrbitRotation = 0.0f;
  df::Ref<df::GameObject> stillCam;
  float stillCamFOV = 0.0f;
  bool followX = false;
  bool followY = false;
  bool followZ = false;
  bool setDefaultOnExit = false;
  float overWriteDefaultCamDamp = 0.0f;
  bool LeftBound = false;
  bool RightBound = false;
  bool TopBound = false;
  bool BottomBound = false;
  df::Vec3 rainOffset{0.0f};
  float rainRotation = 0.0f;

  template <class V> void Fields(V& v) {
    v("camDamp", camDamp);
    v("camHeight", camHeight);
    v("camDistance", camDistance);
    v("camOrbitRotation", camOrbitRotation);
    v("stillCam", stillCam);
    v("stillCamFOV", stillCamFOV);
    v("followX", followX);
    v("followY", followY);
    v("followZ", followZ);
    v("setDefaultOnExit", setDefaultOnExit);
    v("overWriteDefaultCamDamp", overWriteDefaultCamDamp);
    v("LeftBound", LeftBound);
    v("RightBound", RightBound);
    v("TopBound", TopBound);
    v("BottomBound", BottomBound);
    v("rainOffset", rainOffset);
    v("rainRotation", rainRotation);
  }
};
