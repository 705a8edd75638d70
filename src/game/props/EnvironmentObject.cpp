/*
 * Prepares a prop's sound, impact particles, rigidbody and broken version when it wakes, then
 * plays them out each time EnvironmentEffect reports a hit. A hit pushes the prop, wears down its
 * health, sounds, shows particles and counts toward hitCount, in that order. effectTime spaces
 * hits apart: EnvironmentEffect sets it and Update runs it down.
 */
#include "game/props/EnvironmentObject.h"

#include <algorithm>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/audio/MakeNoise.h"
#include "game/core/GlobalAccess.h"
#include "game/level/LevelSession.h"

DF_COMPONENT_IMPL(EnvironmentObject)

int EnvironmentObject::SoundFor(EnvironmentObjMaterial m) {
  switch (m) {
    case EnvironmentObjMaterial::stone: return 2;
    case EnvironmentObjMaterial::plastic: return 1;
    case EnvironmentObjMaterial::metal: return 34;
    case EnvironmentObjMaterial::glass: return 52;
    case EnvironmentObjMaterial::wood: return 2;
    default: return 0;
  }
}

const char* EnvironmentObject::ImpactTemplateFor(EnvironmentObjMaterial m) {
  switch (m) {
    case EnvironmentObjMaterial::stone: return "StoneImpact";
    case EnvironmentObjMaterial::plastic: return "PlastikImpact";
    case EnvironmentObjMaterial::metal: return "MetalImpact";
    case EnvironmentObjMaterial::glass: return "GlassImpact";
    case EnvironmentObjMaterial::wood: return "WoodImpact";
    default: return "";
  }
}

void EnvironmentObject::Awake() {
  _hitCount = hitCount;
  // With material none, SoundIndex and the template name are left alone, no particles are made,
  // and hits play no material sound.
  if (material != EnvironmentObjMaterial::none) {
    SoundIndex = SoundFor(material);
    impactTemplateName = ImpactTemplateFor(material);
    auto& resources = df::Engine::Current().resources;
    if (!noParticle && resources.HasTemplate(impactTemplateName)) {
      // Two copies, used in turn, let one hit's particles keep running while the next hit shows
      // its own.
      for (int i = 0; i < 2; ++i) {
        if (df::GameObject* p = resources.Instantiate(impactTemplateName)) {
          p->SetActive(false);
          _particles.emplace_back(p);
        }
      }
    }
  }
  if (forceMode != Forcing::none) {
    _force = forceMode == Forcing::light ? 200.0f : 80.0f;
    _rigidbody = GetComponent<df::Rigidbody>();
    // The mass and drag settings apply only to a body added here; one already on the object keeps
    // its own, and rigidMass is ignored.
    if (!_rigidbody) {
      df::Rigidbody* rb = gameObject().AddComponent<df::Rigidbody>();
      if (rigidMass == 0.0f) rigidMass = 1.0f;
      rb->mass = rigidMass;
      rb->drag = 1.0f;
      rb->angularDrag = 0.75f;
      rb->useGravity = true;
      _rigidbody = rb;
    }
  }
  if (breakObject) {
    // Detached from the prop, keeping its world placement, so that switching the prop off on
    // breaking does not hide the broken version with it.
    breakObject->transform().SetParent(nullptr, true);
    // The starting height is kept because a push may lift or tip the prop: the broken version
    // later appears at the prop's current x and z but at this height.
    YPos = transform().position().y;
  }
}

void EnvironmentObject::Update() {
  if (effectTime > 0.0f) effectTime -= df::GameTime().deltaTime;
}

void EnvironmentObject::Setup() {
  if (forceMode == Forcing::none) return;
  LevelSession* session = LevelSession::Current();
  if (!session) return;
  auto& list = session->RigidProps();
  // The search keeps a repeated Setup from listing the prop twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void EnvironmentObject::EnvironmentEffect(df::Vec3 pos, df::Vec3 direction, MakeNoise* makeNoise, float forceMultiply) {
  // Hits within 0.1 seconds of the last accepted one are dropped whole, so several arriving
  // together count as one for force, health, sound and hitCount.
  if (effectTime > 0.0f) return;
  effectTime = 0.1f;
  // The lower bound means that even a weak hit costs 1 health; the upper bound caps both the push
  // and the damage at five times.
  forceMultiply = std::clamp(forceMultiply, 1.0f, 5.0f);
  auto& random = df::Engine::Current().random;
  if (forceMode != Forcing::none && _rigidbody) {
    _rigidbody->AddForceAtPosition(direction * _force * forceMultiply, pos);
    if (forceMode == Forcing::light) {
      df::Vec3 v = _rigidbody->velocity();
      v.y += static_cast<float>(random.Range(3, 7));
      _rigidbody->SetVelocity(v);
    }
  }
  if (breakObject) {
    // With health 3, three hits at multiplier 1 break the prop, or a single one at 3 or more.
    // Health left at 0 breaks on the first hit.
    health -= forceMultiply;
    if (health <= 0.0f) {
      const df::Vec3 p = transform().position();
      breakObject->transform().SetPosition(df::Vec3(p.x, YPos, p.z));
      breakObject->SetActive(true);
      if (makeNoise) makeNoise->PlaySFX(breakSoundInd, 1.0f);
      gameObject().SetActive(false);
    }
  }
  if (material != EnvironmentObjMaterial::none && makeNoise) makeNoise->PlaySFX(SoundIndex, 1.0f);
  if (!_particles.empty()) {
    if (_particleInd < 0 || _particleInd >= static_cast<int>(_particles.size())) _particleInd = 0;
    if (df::GameObject* p = _particles[static_cast<size_t>(_particleInd)].Get()) {
      p->transform().SetPosition(pos);
      // Off and then on, so a copy still active from an earlier hit is activated afresh at the new
      // place.
      p->SetActive(false);
      p->SetActive(true);
    }
    _particleInd = (_particleInd + 1) % static_cast<int>(_particles.size());
  }
  if (hitCount > 0) {
    // Counts down from the hitCount copied in Awake; the setting itself is not changed. Reaching
    // zero matters only when disableAfterHitCount is set.
    _hitCount -= 1;
    if (_hitCount <= 0 && disableAfterHitCount) gameObject().SetActive(false);
  }
}
