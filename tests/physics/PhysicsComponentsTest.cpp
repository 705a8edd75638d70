// Colliders and bodies as components of a running engine: transforms followed both ways,
// trigger callbacks on both objects after the step, leave on hide and destroy, hit
// ownership through the query facade, run-time shape changes and strict loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../TestLayers.h"
#include "engine/core/ComponentType.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldsJson.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace dftest {

using namespace df;

// Records trigger callbacks (and fixed steps, for ordering) into a shared log.
class TriggerLog : public Component {
  DF_COMPONENT(TriggerLog)
 public:
  std::vector<std::string>* log = nullptr;
  int enter = 0, stay = 0, exit = 0;
  std::function<void(Collider&)> onEnter;
  void FixedUpdate() override {
    if (log) log->push_back(gameObject().name + ":fixed");
  }
  void OnTriggerEnter(Collider& other) override {
    ++enter;
    if (log) log->push_back(gameObject().name + ":enter:" + other.gameObject().name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider&) override { ++stay; }
  void OnTriggerExit(Collider& other) override {
    ++exit;
    if (log) log->push_back(gameObject().name + ":exit:" + other.gameObject().name);
  }
};
DF_COMPONENT_IMPL(TriggerLog)

class PhysicsComponentsTest : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsSystem physics{engine};
  std::vector<std::string> log;

  PhysicsComponentsTest() {
    NameTestLayers();
    RegisterPhysicsTypes(engine.types);
  }
  World& world() { return engine.world; }
  // One frame of 0.02 s runs exactly one fixed step.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02f);
  }
  GameObject* Box(const char* name, Vec3 pos, Vec3 size, bool trigger = false) {
    GameObject* go = world().CreateGameObject(name);
    go->transform().SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
  }
  // The player's set-up: kinematic body and capsule on the root.
  GameObject* Player(Vec3 pos) {
    GameObject* go = world().CreateGameObject("Player");
    go->layer = Layers::NameToLayer("Player");
    go->transform().SetPosition(pos);
    go->AddComponent<Rigidbody>()->isKinematic = true;
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    capsule->height = 2;
    capsule->radius = 0.4f;
    return go;
  }
};

TEST_F(PhysicsComponentsTest, WalkingThroughAVolumeCallsBothSidesAfterTheStep) {
  GameObject* volume = Box("Volume", {0, 1, 5}, {4, 2, 2}, true);
  auto* volumeLog = volume->AddComponent<TriggerLog>();
  GameObject* player = Player({0, 0, 0});
  auto* playerLog = player->AddComponent<TriggerLog>();
  playerLog->log = &log;
  int inside = 0;
  for (int i = 0; i < 200; ++i) {
    const float z = 0.05f * float(i + 1);  // 2.5 units/s
    player->transform().SetPosition({0, 0, z});
    Steps(1);
    if (z + 0.4f > 4.0f + 1e-3f && z - 0.4f < 6.0f - 1e-3f) ++inside;
  }
  for (TriggerLog* l : {volumeLog, playerLog}) {
    EXPECT_EQ(l->enter, 1);
    EXPECT_EQ(l->exit, 1);
    EXPECT_NEAR(l->stay, inside, 1);
  }
  // The enter arrives after that step's physics-step callbacks, not before.
  auto enter = std::find(log.begin(), log.end(), "Player:enter:Volume");
  ASSERT_NE(enter, log.end());
  ASSERT_NE(enter, log.begin());
  EXPECT_EQ(*(enter - 1), "Player:fixed");
}

// Pairs nobody listens to are not tracked; a listener on either side, on the collider's own
// object or on its body's, brings the pair (and both sides' callbacks) back.
TEST_F(PhysicsComponentsTest, TriggerPairsAreTrackedWhileEitherSideListens) {
  GameObject* volume = Box("Volume", {0, 1, 0}, {4, 4, 4}, true);
  GameObject* body = Player({0, 0, 0});
  GameObject* limb = Box("Limb", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
  limb->transform().SetParent(&body->transform(), true);
  Steps(2);
  EXPECT_FALSE(physics.world().AreTouching(volume->GetComponent<Collider>()->physicsId(),
                                           limb->GetComponent<Collider>()->physicsId()));

  // A listener on the body's object hears what its limb touches.
  auto* bodyLog = body->AddComponent<TriggerLog>();
  Steps(2);
  EXPECT_EQ(bodyLog->enter, 2);  // the capsule and the limb
  EXPECT_TRUE(physics.world().AreTouching(volume->GetComponent<Collider>()->physicsId(),
                                          limb->GetComponent<Collider>()->physicsId()));

  // Gone again: the pairs are dropped, with nobody left to hear the leave.
  world().DestroyImmediate(bodyLog);
  Steps(1);
  EXPECT_FALSE(physics.world().AreTouching(volume->GetComponent<Collider>()->physicsId(),
                                           limb->GetComponent<Collider>()->physicsId()));

  // A listener on the volume hears everything in it.
  auto* volumeLog = volume->AddComponent<TriggerLog>();
  Steps(1);
  EXPECT_EQ(volumeLog->enter, 2);
}

TEST_F(PhysicsComponentsTest, HidingOrDestroyingReportsLeaveToTheOtherSide) {
  GameObject* volume = Box("Volume", {0, 1, 0}, {4, 4, 4}, true);
  auto* volumeLog = volume->AddComponent<TriggerLog>();
  volumeLog->log = &log;
  GameObject* player = Player({0, 0, 0});
  auto* playerLog = player->AddComponent<TriggerLog>();
  playerLog->log = &log;
  Steps(2);
  ASSERT_EQ(playerLog->enter, 1);

  // Hidden volume: the player hears the leave at once; the hidden side hears nothing.
  volume->SetActive(false);
  EXPECT_EQ(playerLog->exit, 1);
  EXPECT_EQ(volumeLog->exit, 0);
  const int stays = playerLog->stay;
  Steps(3);
  EXPECT_EQ(playerLog->stay, stays);
  // Shown again around the player: a new enter on both.
  volume->SetActive(true);
  Steps(1);
  EXPECT_EQ(playerLog->enter, 2);
  EXPECT_EQ(volumeLog->enter, 2);

  // Only the collider disabled: the same.
  volume->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(playerLog->exit, 2);
  volume->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(playerLog->enter, 3);

  // The collider was disabled on an active object, so the volume heard that one too.
  EXPECT_EQ(volumeLog->exit, 1);

  // The player destroyed inside: the volume hears it leave when the destruction happens.
  world().Destroy(player);
  Steps(1);
  EXPECT_EQ(volumeLog->exit, 2);
  EXPECT_EQ(log.back(), "Volume:exit:Player");
  Steps(2);
  EXPECT_EQ(volumeLog->exit, 2);
}

// A callback may change the world: the ragdoll trigger hides its own object on entry, and
// another listener destroys the entering object.
TEST_F(PhysicsComponentsTest, CallbacksMayHideAndDestroyDuringDelivery) {
  GameObject* ragdollTrigger = Box("RagdollTrigger", {0, 1, 0}, {2, 2, 2}, true);
  auto* selfHider = ragdollTrigger->AddComponent<TriggerLog>();
  selfHider->onEnter = [&](Collider&) { ragdollTrigger->SetActive(false); };
  GameObject* killZone = Box("DeathZone", {0, 1, 0.5f}, {2, 2, 2}, true);
  auto* killer = killZone->AddComponent<TriggerLog>();
  GameObject* player = Player({0, 0, 0});
  killer->onEnter = [&](Collider& other) { world().DestroyImmediate(&other.gameObject()); };
  auto* playerLog = player->AddComponent<TriggerLog>();
  playerLog->log = &log;
  Steps(1);
  EXPECT_FALSE(ragdollTrigger->activeSelf());
  EXPECT_EQ(selfHider->enter, 1);
  EXPECT_EQ(killer->enter, 1);
  EXPECT_EQ(killer->exit, 1);  // the destroyed player left
  Steps(3);
  EXPECT_EQ(killer->stay, 0);
}

// An enemy: body and capsule on the root, a head hit zone on a child under it.
TEST_F(PhysicsComponentsTest, RayHitOnAChildColliderNamesTheBodysTransform) {
  GameObject* enemy = world().CreateGameObject("Enemy");
  enemy->layer = Layers::NameToLayer("Enemy");
  enemy->transform().SetPosition({0, 0, 10});
  enemy->AddComponent<Rigidbody>()->isKinematic = true;
  enemy->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
  GameObject* head = world().CreateGameObject("Head", &enemy->transform());
  head->layer = Layers::NameToLayer("FPSTarget");
  head->transform().SetLocalPosition({0, 1.7f, -0.6f});
  auto* headZone = head->AddComponent<SphereCollider>();
  headZone->radius = 0.25f;
  GameObject* crate = Box("Crate", {3, 1, 10}, {1, 1, 1});
  Steps(1);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1.7f, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, headZone);
  EXPECT_EQ(hit.transform, &enemy->transform());
  EXPECT_EQ(hit.rigidbody, enemy->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.distance, 10.0f - 0.6f - 0.25f, 2e-3f);
  // The shot mask of third-person fire skips the hit zone and finds the capsule: same owner.
  const std::uint32_t shot = Layers::AllExcept(
      {"Collider", "RagdollTrigger", "DeathTrigger", "FPSTarget", "Armour", "PickedWeapon", "AmmoPoint"});
  ASSERT_TRUE(Physics::Raycast({0, 1.0f, 0}, {0, 0, 1}, hit, Physics::kInfinity, shot));
  EXPECT_EQ(hit.collider, enemy->GetComponent<CapsuleCollider>());
  EXPECT_EQ(hit.transform, &enemy->transform());
  // Something on "Ignore Raycast" in front is skipped by the default mask only.
  GameObject* glass = Box("Glass", {3, 1, 5}, {1, 1, 0.1f});
  glass->layer = Layers::NameToLayer("Ignore Raycast");
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({3, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, &crate->transform());
  ASSERT_TRUE(Physics::Raycast({3, 1, 0}, {0, 0, 1}, hit, Physics::kInfinity, Layers::kEverything));
  EXPECT_EQ(hit.transform, &glass->transform());
  // A static collider is its own transform.
  ASSERT_TRUE(Physics::Raycast({3, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, &crate->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);

  std::vector<RaycastHit> hits;
  EXPECT_EQ(Physics::RaycastAll({0, 1.7f, 0}, {0, 0, 1}, hits), 2);  // head zone, then capsule
  for (const RaycastHit& h : hits) EXPECT_EQ(h.transform, &enemy->transform());

  // Moved by code, the enemy's colliders follow at the next step.
  enemy->transform().SetPosition({0, 0, 20});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 1.0f, 0}, {0, 0, 1}, hit, Physics::kInfinity, shot));
  EXPECT_NEAR(hit.distance, 19.5f, 2e-3f);
  // A hidden hit zone is not hit.
  head->SetActive(false);
  ASSERT_TRUE(Physics::Raycast({0, 1.7f, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, enemy->GetComponent<CapsuleCollider>());
}

// A body added after its colliders gathers them; removed, it leaves them standing as static
// colliders that name their own transforms.
TEST_F(PhysicsComponentsTest, CollidersFollowTheirBodyComingAndGoing) {
  GameObject* crate = world().CreateGameObject("Crate");
  crate->transform().SetPosition({0, 0, 6});
  GameObject* lid = world().CreateGameObject("Lid", &crate->transform());
  lid->transform().SetLocalPosition({0, 1, 0});
  auto* lidBox = lid->AddComponent<BoxCollider>();
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, &lid->transform());

  auto* body = crate->AddComponent<Rigidbody>();
  body->isKinematic = true;
  EXPECT_EQ(lidBox->attachedRigidbody(), body);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, &crate->transform());
  EXPECT_EQ(hit.rigidbody, body);
  crate->transform().SetPosition({0, 0, 8});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

  world().DestroyImmediate(body);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, &lid->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  // And it still follows its transform as a static collider.
  crate->transform().SetPosition({0, 0, 10});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(PhysicsComponentsTest, CapsuleHeightAndCentreChangesApplyAtTheNextStep) {
  GameObject* enemy = Player({0, 0, 5});
  auto* capsule = enemy->GetComponent<CapsuleCollider>();
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit));
  // Covered posture: height 1, centre (0, 0.5, 0).
  capsule->height = 1;
  capsule->center = {0, 0.5f, 0};
  EXPECT_TRUE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit)) << "not before the step";
  Steps(1);
  EXPECT_FALSE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit));
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.6f, 5e-3f);
  capsule->radius = 0.6f;
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.4f, 5e-3f);
}

TEST_F(PhysicsComponentsTest, DroppedBodyRestsAndItsTransformFollows) {
  Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
  GameObject* crate = world().CreateGameObject("Crate");
  crate->transform().SetPosition({0, 4, 0});
  crate->AddComponent<BoxCollider>();
  auto* body = crate->AddComponent<Rigidbody>();
  body->mass = 5;
  Steps(250);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);

  // A weapon dropped from a hand: kinematic off, gravity on and a throw, all in one call
  // sequence before any step.
  GameObject* weapon = world().CreateGameObject("Weapon");
  weapon->transform().SetPosition({5, 2, 0});
  weapon->AddComponent<BoxCollider>()->size = Vec3(0.2f, 0.2f, 1.0f);
  auto* wb = weapon->AddComponent<Rigidbody>();
  wb->isKinematic = true;
  wb->useGravity = false;
  Steps(5);
  EXPECT_FLOAT_EQ(weapon->transform().position().y, 2.0f);
  wb->useGravity = true;
  wb->isKinematic = false;
  wb->SetVelocity({1, 4, 0});
  wb->SetAngularVelocity({-40, 39, 0});
  EXPECT_LE(glm::length(wb->angularVelocity()), 7.0f + 1e-3f);
  Steps(10);
  EXPECT_GT(weapon->transform().position().y, 2.0f);
  EXPECT_GT(weapon->transform().position().x, 5.0f);
  Steps(200);
  EXPECT_LT(weapon->transform().position().y, 0.5f);  // came down on the ground
  EXPECT_GT(weapon->transform().position().y, 0.0f);
}

TEST_F(PhysicsComponentsTest, KinematicBodyMovedByCodePushesADynamicBox) {
  Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
  GameObject* crate = world().CreateGameObject("Crate");
  crate->transform().SetPosition({0, 0.5f, 2});
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  GameObject* player = Player({0, 0, 0});
  Steps(20);
  for (int i = 0; i < 100; ++i) {
    player->transform().SetPosition({0, 0, 0.02f * float(i + 1)});
    Steps(1);
  }
  EXPECT_GT(crate->transform().position().z, 2.0f + 0.4f + 0.5f - 0.1f);
}

TEST_F(PhysicsComponentsTest, OverlapSphereFindsComponentsByLayer) {
  GameObject* zombie = Player({2, 0, 0});
  zombie->layer = Layers::NameToLayer("Zombie");
  Box("Crate", {-2, 0.5f, 0}, {1, 1, 1});
  Box("Far", {20, 0.5f, 0}, {1, 1, 1});
  Steps(1);
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere({0, 1, 0}, 6, found), 2);
  EXPECT_EQ(Physics::OverlapSphere({0, 1, 0}, 6, found, Layers::GetMask({"Zombie"})), 1);
  EXPECT_EQ(found[0], zombie->GetComponent<CapsuleCollider>());
}

// Strict loading: a negative size is a content error naming the file, object and field.
TEST_F(PhysicsComponentsTest, NegativeSizesFailTheLoadNamingTheObject) {
  struct Case {
    const char* component;
    const char* field;
    const char* value;
  };
  const Case cases[] = {
      {"BoxCollider", "size", "[1, -2, 1]"},
      {"SphereCollider", "radius", "-0.5"},
      {"CapsuleCollider", "height", "-1"},
      {"CapsuleCollider", "radius", "-0.1"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"({"name": "Stage1", "children": [{"name": "Crate",
        "components": [{"component": ")") + c.component + R"(", ")" + c.field + R"(": )" +
                             c.value + "}]}]}";
    ReadContext ctx;
    ctx.file = "templates/Levels/Level3.json";
    try {
      engine.resources.ReadObject(Json::parse(text), nullptr, ctx);
      ADD_FAILURE() << c.component << "." << c.field << " accepted";
    } catch (const ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("Levels/Level3"), std::string::npos) << what;
      EXPECT_NE(what.find("Stage1/Crate"), std::string::npos) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
      EXPECT_NE(what.find("negative"), std::string::npos) << what;
    }
  }
  // Valid sizes load and keep their values.
  ReadContext ctx;
  GameObject* ok = engine.resources.ReadObject(
      Json::parse(R"({"name": "Crate", "components": [{"component": "CapsuleCollider",
          "isTrigger": true, "center": [0, 1, 0], "radius": 0.3, "height": 1.5, "direction": 1},
          {"component": "Rigidbody", "mass": 2, "isKinematic": true, "constraints": 112}]})"),
      nullptr, ctx);
  auto* capsule = ok->GetComponent<CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_FLOAT_EQ(capsule->height, 1.5f);
  EXPECT_TRUE(capsule->isTrigger);
  EXPECT_EQ(ok->GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeRotation);

  // Constraints by name read the same as the number; a bad one names itself.
  struct ConstraintCase {
    const char* json;
    RigidbodyConstraints want;
    bool ok;
  };
  const ConstraintCase constraintCases[] = {
      {R"("FreezeRotation")", RigidbodyConstraints::FreezeRotation, true},
      {R"(["FreezeRotation", "FreezePositionY"])",
       RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY, true},
      {"116", RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY, true},
      {R"("FreezeEverything")", RigidbodyConstraints::None, false},
      {"1", RigidbodyConstraints::None, false},
  };
  for (const ConstraintCase& c : constraintCases) {
    ReadContext cctx;
    const std::string text = std::string(R"({"name": "Player", "components": [{"component": "Rigidbody", "constraints": )") +
                             c.json + "}]}";
    if (!c.ok) {
      EXPECT_THROW(engine.resources.ReadObject(Json::parse(text), nullptr, cctx), ContentError) << c.json;
      continue;
    }
    GameObject* go = engine.resources.ReadObject(Json::parse(text), nullptr, cctx);
    EXPECT_EQ(go->GetComponent<Rigidbody>()->constraints, c.want) << c.json;
  }
}

// Physics brought up after a scene is already running picks up what is there.
TEST(PhysicsLateStart, ObjectsRunningBeforeTheSystemJoinIt) {
  Engine engine;
  GameObject* enemy = engine.world.CreateGameObject("Enemy");
  enemy->transform().SetPosition({0, 0, 5});
  enemy->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
  enemy->AddComponent<Rigidbody>()->isKinematic = true;
  PhysicsSystem physics(engine);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.transform, &enemy->transform());
  EXPECT_EQ(hit.rigidbody, enemy->GetComponent<Rigidbody>());
}

TEST_F(PhysicsComponentsTest, DebugLinesShowCollidersAndRays) {
  Box("Crate", {0, 0.5f, 5}, {1, 1, 1});
  Steps(1);
  physics.SetDebugDraw(true);
  Physics::Raycast({0, 0.5f, 0}, {0, 0, 1});
  // The frame's render phase refreshes the list the renderer reads.
  Steps(1);
  const PhysicsDebugLines& lines = physics.debugLines();
  ASSERT_GE(lines.segments.size(), 13u);
  EXPECT_NEAR(lines.segments.back().to.z, 4.5f, 1e-3f);
  physics.SetDebugDraw(false);
  EXPECT_TRUE(physics.debugLines().segments.empty());
}

}  // namespace dftest

namespace dftest {

// A hidden piece (a limb waiting under its character) gets its body and collider made at
// load; shown later it must act as one made then: hit where it stands now, owned by its body,
// gone again when hidden, and nothing left behind if it is destroyed without ever showing.
TEST_F(PhysicsComponentsTest, PreparedWhileHiddenActsAsMadeWhenShown) {
  auto hiddenBox = [&](const char* name, Vec3 pos) {
    GameObject* go = world().CreateGameObject(name);
    go->SetActive(false);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = Vec3(1.0f);
    return go;
  };
  GameObject* limb = hiddenBox("Limb", {0, 1, 5});
  auto* body = limb->AddComponent<Rigidbody>();
  body->isKinematic = true;
  GameObject* spare = hiddenBox("Spare", {0, 1, 8});
  const int before = physics.world().colliderCount();
  for (GameObject* go : {limb, spare}) {
    if (auto* rb = go->GetComponent<Rigidbody>()) physics.Prepare(*rb);
    physics.Prepare(*go->GetComponent<BoxCollider>());
  }
  EXPECT_EQ(physics.world().colliderCount(), before + 2);

  RaycastHit hit;
  auto rayAlongZ = [&](float x) {
    return Physics::Raycast({x, 1, 0}, {0, 0, 1}, hit, Physics::kInfinity, Layers::kEverything);
  };
  Steps(1);
  EXPECT_FALSE(rayAlongZ(3));  // hidden pieces are out of the world

  limb->transform().SetPosition({3, 1, 10});  // moved while hidden
  limb->SetActive(true);
  Steps(1);
  ASSERT_TRUE(rayAlongZ(3));
  EXPECT_NEAR(hit.distance, 9.5f, 2e-3f);
  EXPECT_EQ(hit.collider, limb->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody, body);

  limb->SetActive(false);
  Steps(1);
  EXPECT_FALSE(rayAlongZ(3));

  world().DestroyImmediate(spare);
  EXPECT_EQ(physics.world().colliderCount(), before + 1);
}

}  // namespace dftest
