/*
 * Turns a hit on a zombie into blood, loose pieces and, at death, a ragdoll. ResetDamage comes
 * first: it hides the pieces, looks up their bodies and colliders and restores the limbs. Damage
 * and Die then choose what comes off, and both end in BreakBodyPart, which shows the piece,
 * shrinks the limb it came from and starts a coroutine that later brings the piece to rest. A
 * piece's own active flag is the only record that it has come off.
 */
#include "game/zombies/ZombieDamageController.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "game/core/GlobalAccess.h"
#include "game/level/LevelSession.h"
#include "game/level/LevelManager.h"
#include "game/level/Stage.h"

DF_COMPONENT_IMPL(ZombieDamageController)

namespace {
df::Random& Rnd() { return df::Engine::Current().random; }

// An index outside the list gives null, and BreakBodyPart ignores a null piece, so a zombie set up
// with fewer pieces needs no special case.
template <class T> T* At(const std::vector<df::Ref<T>>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].Get() : nullptr;
}
// The -1 for a missing entry fails the muscle range check in BreakBodyPart, so the piece still
// falls but no limb shrinks.
int At(const std::vector<int>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : -1; }
}  // namespace


void ZombieDamageController::ResetDamage() {
  auto store = [](std::vector<df::Ref<df::GameObject>>& parts, std::vector<df::Ref<df::Rigidbody>>& rbs,
                  std::vector<df::Ref<df::BoxCollider>>& bcs) {
    // The new lists get the length of the parts list even where a part is empty, so index i means
    // the same piece in all three.
    rbs.assign(parts.size(), {});
    bcs.assign(parts.size(), {});
    for (size_t i = 0; i < parts.size(); ++i) {
      if (!parts[i]) continue;
      rbs[i] = parts[i]->GetComponent<df::Rigidbody>();
      bcs[i] = parts[i]->GetComponent<df::BoxCollider>();
      parts[i]->SetActive(false);
    }
  };
  store(_leftArmParts, _leftArmPartsRB, _leftArmPartsBC);
  store(_rightArmParts, _rightArmPartsRB, _rightArmPartsBC);
  if (_headPart) {
    _headPartRB = _headPart->GetComponent<df::Rigidbody>();
    _headPartBC = _headPart->GetComponent<df::BoxCollider>();
    _headPart->SetActive(false);
  }
  if (df::Ragdoll* rd = ragdoll.Get()) {
    // Undoes the shrinking done by BreakBodyPart on both the target and the physical bone. Indexes
    // that the ragdoll does not have are skipped.
    auto resetScale = [rd](const std::vector<int>& indexes) {
      for (int m : indexes) {
        if (m < 0 || m >= static_cast<int>(rd->muscles.size())) continue;
        auto& muscle = rd->muscles[static_cast<size_t>(m)];
        if (auto* t = muscle.targetTransform()) t->SetLocalScale(df::Vec3(1.0f));
        if (auto* t = muscle.physicalTransform()) t->SetLocalScale(df::Vec3(1.0f));
      }
    };
    resetScale(_leftArmMuscleIndex);
    resetScale(_rightArmMuscleIndex);
    resetScale(_spineMuscleIndex);
    // Die leaves killDuration at 1, so it goes back to 0 here along with the Alive state.
    rd->stateSettings.killDuration = 0.0f;
    rd->state = df::RagdollState::Alive;
    rd->blendTime = 0.0f;
    rd->SetMode(df::RagdollMode::Disabled);
  }
}

void ZombieDamageController::BloodFX(df::Vec3 position) {
  LevelSession* session = LevelSession::Current();
  if (!session || !session->ZombieBloodFX()) return;
  df::GameObject& fx = *session->ZombieBloodFX();
  // The effect may still be active from an earlier burst, so it is switched off, moved and
  // switched on to be enabled afresh at the new place.
  fx.SetActive(false);
  fx.transform().SetPosition(position);
  fx.SetActive(true);
}

// Scatters the blood a little around the given height: with yPos 1.0 it lands 0.8 to 1.2 above the
// zombie's origin and up to 0.1 to either side. The offset is along the world axes and does not
// turn with the zombie.
df::Vec3 ZombieDamageController::BodyBloodPosition(float yPos) {
  const float x = Rnd().Range(-0.1f, 0.1f);
  const float y = Rnd().Range(-0.2f, 0.2f);
  return transform().position() + df::Vec3(x, yPos + y, 0.0f);
}

// Blood is shown for every hit, at the joint if the body part has one and otherwise on the body
// near yPos. Pieces come off only when dontBreakParts is false.
void ZombieDamageController::Damage(float angle, float yPos, bool dontBreakParts, TargetBodyPart bodyPart) {
  df::GameObject* joint = nullptr;
  switch (bodyPart) {
    case TargetBodyPart::Head: joint = _headJoint.Get(); break;
    case TargetBodyPart::LUpArm: joint = At(_leftArmJoints, 1); break;
    case TargetBodyPart::LLowArm: joint = At(_leftArmJoints, 0); break;
    case TargetBodyPart::RUpArm: joint = At(_rightArmJoints, 1); break;
    case TargetBodyPart::RLowArm: joint = At(_rightArmJoints, 0); break;
    default: break;
  }
  BloodFX(joint ? joint->transform().position() : BodyBloodPosition(yPos));
  if (dontBreakParts) return;
  switch (bodyPart) {
    case TargetBodyPart::Head: BreakHead(); break;
    // Losing the upper arm takes the lower arm too. If the lower piece is already off, its call
    // does nothing and only the upper one falls.
    case TargetBodyPart::LUpArm: BreakArmPart(true, 0); BreakArmPart(true, 1); break;
    case TargetBodyPart::LLowArm: BreakArmPart(true, 0); break;
    case TargetBodyPart::RUpArm: BreakArmPart(false, 0); BreakArmPart(false, 1); break;
    case TargetBodyPart::RLowArm: BreakArmPart(false, 0); break;
    case TargetBodyPart::none:
      // With no body part known, the sign of the angle picks the side: -30 breaks the right arm,
      // while 30 and exactly 0 break the left.
      if (angle < 0.0f) {
        BreakRightArm();
      } else {
        BreakLeftArm();
      }
      break;
    case TargetBodyPart::Body: break;
  }
}

// Joins the lists of one arm at index i, 0 for the lower piece and 1 for the upper, so these lists
// must keep the same order.
void ZombieDamageController::BreakArmPart(bool left, int i) {
  auto& parts = left ? _leftArmParts : _rightArmParts;
  auto& rbs = left ? _leftArmPartsRB : _rightArmPartsRB;
  auto& bcs = left ? _leftArmPartsBC : _rightArmPartsBC;
  auto& joints = left ? _leftArmJoints : _rightArmJoints;
  auto& muscles = left ? _leftArmMuscleIndex : _rightArmMuscleIndex;
  BreakBodyPart(left ? TargetBodyPart::LLowArm : TargetBodyPart::RLowArm, At(parts, i), At(rbs, i), At(bcs, i),
                At(joints, i), At(muscles, i));
}

void ZombieDamageController::BreakHead() {
  BreakBodyPart(TargetBodyPart::Head, _headPart.Get(), _headPartRB.Get(), _headPartBC.Get(), _headJoint.Get(),
                At(_spineMuscleIndex, 0));
}

void ZombieDamageController::BreakLeftArm() {
  // Counting starts at the lower arm, so the upper piece is never broken off here while the lower
  // one stays on.
  const int n = 1 + Rnd().Range(0, 2);
  for (int i = 0; i < n; ++i) BreakArmPart(true, i);
}

void ZombieDamageController::BreakRightArm() {
  const int n = 1 + Rnd().Range(0, 2);
  for (int i = 0; i < n; ++i) BreakArmPart(false, i);
}

void ZombieDamageController::BreakBodyPart(TargetBodyPart, df::GameObject* part, df::Rigidbody* rb, df::BoxCollider* bc,
                                           df::GameObject* joint, int muscleIndex) {
  if (!part || part->activeSelf()) return;  // a piece comes off once
  part->SetActive(true);
  if (joint) part->transform().SetPosition(joint->transform().position());
  // The spin makes the piece tumble as it falls. It is set after SetActive, when the piece is
  // already in the scene.
  if (rb) rb->SetAngularVelocity(df::Vec3(100.0f));
  if (joint) BloodFX(joint->transform().position());
  if (df::Ragdoll* rd = ragdoll.Get(); rd && muscleIndex >= 0 && muscleIndex < static_cast<int>(rd->muscles.size())) {
    auto& muscle = rd->muscles[static_cast<size_t>(muscleIndex)];
    // The target bone shrinks to a hundredth, which makes the limb all but vanish, while the
    // physical bone keeps half its size. ResetDamage sets both back to 1.
    if (auto* t = muscle.targetTransform()) t->SetLocalScale(df::Vec3(0.01f));
    if (auto* t = muscle.physicalTransform()) t->SetLocalScale(df::Vec3(0.5f));
  }
  StartCoroutine(DropBodyPart(rb, bc));
}

// Plays the drop sound one second after the break and freezes the piece after two. The references
// are taken by value because the coroutine outlives the call that started it, and they are tested
// again after the waits.
df::Routine ZombieDamageController::DropBodyPart(df::Ref<df::Rigidbody> rb, df::Ref<df::BoxCollider> bc) {
  co_await df::WaitRealSeconds(1.0f);
  DropSFX();
  co_await df::WaitRealSeconds(1.0f);
  if (bc) bc->SetEnabled(false);
  // Without its collider a moving body would fall through the ground, so it is made kinematic and
  // stays where it lies.
  if (rb) rb->isKinematic = true;
}

void ZombieDamageController::DropSFX() {
  if (LevelSession* session = LevelSession::Current()) session->PlaySFX(SoundId::ZombiePartDrop, 1.0f);
}

// A death with no body part given costs the head just as a head hit does; other parts give only
// blood on the body. A head already off is left alone by BreakBodyPart.
void ZombieDamageController::Die(TargetBodyPart bodyPart, float yPos) {
  if (ragdoll) ragdoll->SetMode(df::RagdollMode::Active);
  if (bodyPart == TargetBodyPart::none || bodyPart == TargetBodyPart::Head) {
    if (_headJoint) BloodFX(_headJoint->transform().position());
    BreakHead();
  } else {
    BloodFX(BodyBloodPosition(yPos));
  }
  if (ragdoll) {
    // Working on a copy changes killDuration alone and keeps the ragdoll's other settings. The
    // same values are stored and handed to Kill.
    df::RagdollStateSettings settings = ragdoll->stateSettings;
    settings.killDuration = 1.0f;
    ragdoll->stateSettings = settings;
    ragdoll->Kill(settings);
  }
}

void ZombieDamageController::BlowFX() {
  LevelSession* session = LevelSession::Current();
  if (df::GameObject* fx = session ? session->NextZombieBlowFX() : nullptr) {
    fx->SetActive(false);
    fx->transform().SetPosition(transform().position() + df::Vec3(0.0f, 1.5f, 0.0f));
    fx->SetActive(true);
    // Under the stage's objects the effect no longer depends on the zombie that burst. With no
    // current stage it keeps the parent it had.
    if (Stage* stage = session->CurrentStage(); stage && stage->stageObjects) {
      fx->transform().SetParent(&stage->stageObjects->transform(), true);
    }
  }
  DropSFX();
  if (session) session->PlaySFX(SoundId::ZombieBurst, 1.0f);
}
