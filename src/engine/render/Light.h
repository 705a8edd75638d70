#pragma once
// A light on an object. One directional light is the sun (with the shadow map); point
// lights add local colour, the four nearest the camera at a time.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace df {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
  DF_COMPONENT(Light)
 public:
  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;  // point lights: where the light reaches zero
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 1.0f;

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("color", color);
    v("intensity", intensity);
    v("range", range);
    v("shadows", shadows);
    v("shadowStrength", shadowStrength);
  }

  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;
};

}  // namespace df

DF_ENUM_NAMES(df::LightType, "Spot", "Directional", "Point")
DF_ENUM_NAMES(df::LightShadows, "None", "Hard", "Soft")
