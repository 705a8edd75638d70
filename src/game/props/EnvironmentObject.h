#pragma once
// A prop that reacts to shots and blasts by its material: sound, impact particles, a push,
// and a broken version once it has taken enough.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class MakeNoise;

enum class EnvironmentObjMaterial { none = 0, stone = 1, plastic = 2, metal = 3, glass = 4, wood = 5 };
enum class Forcing { none = 0, light = 1, normal = 2 };

DF_ENUM_NAMES(EnvironmentObjMaterial, "none", "stone", "plastic", "metal", "glass", "wood")
DF_ENUM_NAMES(Forcing, "none", "light", "normal")

class EnvironmentObject : public df::Component {
  DF_COMPONENT(EnvironmentObject)
 public:
  EnvironmentObjMaterial material = EnvironmentObjMaterial::none;
  int hitCount = 0;  // hits before it may vanish; 0 = unlimited
  bool disableAfterHitCount = false;
  bool noParticle = false;
  std::vector<df::Ref<df::GameObject>> _particles;
  int _particleInd = 0;
  int _hitCount = 0;
  std::string impactTemplateName;
  int SoundIndex = 0;
  float health = 0.0f;
  df::Ref<df::GameObject> breakObject;
  int breakSoundInd = 0;
  float YPos = 0.0f;
  Forcing forceMode = Forcing::none;
  float rigidMass = 0.0f;
  df::Ref<df::Rigidbody> _rigidbody;
  float _force = 0.0f;
  float effectTime = 0.0f;

  template <class V> void Fields(V& v) {
    v("material", material);
    v("hitCount", hitCount);
    v("disableAfterHitCount", disableAfterHitCount);
    v("noParticle", noParticle);
    v("health", health);
    v("breakObject", breakObject);
    v("breakSoundInd", breakSoundInd);
    v("forceMode", forceMode);
    v("rigidMass", rigidMass);
  }
  template <class V> void Handlers(V& v) { v("Setup", &EnvironmentObject::Setup); }

  void Awake() override;
  void Update() override;
  // Pushable props register with the stage, so grenade blasts find them.
  void Setup();
  void EnvironmentEffect(df::Vec3 pos, df::Vec3 direction, MakeNoise* makeNoise, float forceMultiply);

  static int SoundFor(EnvironmentObjMaterial m);
  static const char* ImpactTemplateFor(EnvironmentObjMaterial m);
};
