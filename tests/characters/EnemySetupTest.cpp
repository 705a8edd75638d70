// An armed enemy's set-up: the rig pieces it finds, the planning-only agent, the skin it
// wears and the patrol it starts.
#include <algorithm>
#include <vector>

#include "CharacterFixture.h"
#include "engine/anim/AimIK.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Outline.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemySkin.h"
#include "game/player/Shooting.h"

namespace chartest {
namespace {

// Builds an armed enemy by hand and leaves the call to Setup to each test. The pointers below are
// overwritten by every MakeEnemy call, so they describe the latest enemy only.
class EnemySetup : public CharacterFixture {
 protected:
  // The character object with the controller's object under it, as the stage registers it.
  EnemyController* MakeEnemy(int wayPoints = 0) {
    df::GameObject* character = Make("Enemy");
    // The body stays inactive until the references further down are filled in, so the controller
    // is not switched on half wired.
    body = Make("Body", character, false);
    df::GameObject* setup = Make("EnemySetup", body);
    // Nothing here hands these three children to the controller. It gets only their parent through
    // _enemySetup, so Setup has to find them itself.
    lookAt = Make("LookAt", setup);
    shootTrigger = Make("ShootTrigger", setup);
    deathTrigger = Make("DeathTrigger", setup);
    ragdollTrigger = Make("RagdollTrigger", body);
    df::GameObject* skins = Make("Skins", body);
    looter = Skin(skins, "Looter0");

    agent = body->AddComponent<df::NavMeshAgent>();
    // Both flags start as true so that the false values checked later can only come from Setup.
    agent->updatePosition = true;
    agent->updateRotation = true;
    agent->SetEnabled(false);  // the template may ship it off; set-up must switch it on
    capsule = body->AddComponent<df::CapsuleCollider>();
    outline = body->AddComponent<df::Outline>();
    body->AddComponent<Shooting>();
    EnemySkin* skin = body->AddComponent<EnemySkin>();
    // With a single looter variant and no other type filled, the skin that will be worn is known
    // in advance.
    skin->looterSkinSetup.skinRenderers = {looter};
    Make("Spine", body)->AddComponent<df::AimIK>();

    EnemyController* e = body->AddComponent<EnemyController>();
    e->_enemySetup = setup;
    e->outline = outline;
    e->ragdollTrigger = ragdollTrigger;
    for (int i = 0; i < wayPoints; ++i) {
      df::GameObject* wp = Make("WayPoint" + std::to_string(i));
      // The points lie three units apart along x, so the third one is at x = 6.
      wp->transform().SetPosition(df::Vec3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f));
      e->_wayPoints.emplace_back(wp);
    }
    body->SetActive(true);
    return e;
  }

  df::GameObject* body = nullptr;
  df::GameObject *lookAt = nullptr, *shootTrigger = nullptr, *deathTrigger = nullptr, *ragdollTrigger = nullptr;
  df::MeshRenderer* looter = nullptr;
  df::NavMeshAgent* agent = nullptr;
  df::CapsuleCollider* capsule = nullptr;
  df::Outline* outline = nullptr;
};

TEST_F(EnemySetup, FindsItsRigAndLeavesTheAgentPlanningOnly) {
  EnemyController* e = MakeEnemy();
  e->Setup();

  // The agent plans paths but never moves or turns the body itself, and it is on.
  EXPECT_TRUE(agent->enabled());
  EXPECT_FALSE(agent->updatePosition);
  EXPECT_FALSE(agent->updateRotation);
  EXPECT_EQ(e->_agent.Get(), agent);
  EXPECT_FLOAT_EQ(agent->radius, 0.5f);

  EXPECT_EQ(e->_lookatPoint.Get(), lookAt);
  EXPECT_EQ(e->_shootTrigger.Get(), shootTrigger);
  EXPECT_EQ(e->_deathTrigger.Get(), deathTrigger);
  // Being detached from the body also means that it no longer follows when the body moves or
  // turns.
  EXPECT_EQ(lookAt->transform().parent(), nullptr) << "the look-at point lives in world space";
  EXPECT_FALSE(deathTrigger->activeSelf()) << "shown only once the enemy is dead";
  EXPECT_TRUE(shootTrigger->activeSelf());
  EXPECT_FALSE(ragdollTrigger->activeSelf());

  EXPECT_EQ(e->_collider.Get(), capsule);
  ASSERT_TRUE(e->_aimIK);
  EXPECT_TRUE(e->_aimIK->enabled());
  // The solver is on but has no weight yet, so it does not bend the pose until something raises
  // the weight.
  EXPECT_FLOAT_EQ(e->_aimIK->positionWeight, 0.0f);
  EXPECT_EQ(e->_myTransform, &body->transform());
  EXPECT_TRUE(e->setItUp);
  ASSERT_TRUE(e->_shooting);
  // The link has to run both ways: the controller knows its Shooting component, and that component
  // knows its controller.
  EXPECT_EQ(e->_shooting->_enemyController.Get(), e);

  // The skin it wears joins the outline.
  EXPECT_TRUE(looter->gameObject().activeSelf());
  EXPECT_NE(std::find(outline->renderers.begin(), outline->renderers.end(), df::Ref<df::MeshRenderer>(looter)),
            outline->renderers.end());

  // Without a route: idle, not patrolling, firing locked until it sees its target.
  EXPECT_EQ(e->_enemyState, EnemyState::Idle);
  EXPECT_FALSE(e->patrol);
  EXPECT_TRUE(e->shootLock);
  EXPECT_EQ(e->fireRatePaternValue, 50);
}

TEST_F(EnemySetup, SetupTwiceDoesNotDuplicateTheOutlinedSkin) {
  EnemyController* e = MakeEnemy();
  e->Setup();
  e->Setup();
  // Counting catches a second entry, which a plain search would miss.
  EXPECT_EQ(std::count(outline->renderers.begin(), outline->renderers.end(), df::Ref<df::MeshRenderer>(looter)), 1);
}

TEST_F(EnemySetup, WithAWayPointRouteItStartsAPatrolPause) {
  EnemyController* e = MakeEnemy(2);
  e->Setup();
  EXPECT_TRUE(e->patrol);
  // The enemy stands still first. The walk begins only when the pending Patroling call fires, and
  // from index 0 with step +1 that call heads for point 1.
  EXPECT_EQ(e->_enemyState, EnemyState::PatrolIdle);
  EXPECT_TRUE(e->IsInvoking("Patroling"));
  EXPECT_EQ(e->wayPointIndex, 0);
  EXPECT_EQ(e->wayPointMinusPlus, 1);
  EXPECT_FLOAT_EQ(agent->speed, 1.0f);
}

// Calls Patroling directly instead of waiting for its timer, and notes the index after each call.
// With three points the index starts at 0 and steps to 1 and 2, turns at the end to 1 and 0, then
// turns again. An end point is visited once per turn, not twice in a row.
TEST_F(EnemySetup, BackAndForthRouteVisitsWayPointsInOrder) {
  struct Case {
    int points;
    std::vector<int> visits;
  };
  const Case cases[] = {
      {2, {1, 0, 1, 0, 1}},
      {3, {1, 2, 1, 0, 1, 2}},
      {4, {1, 2, 3, 2, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // Each route gets a new enemy, so index and direction start afresh.
    EnemyController* e = MakeEnemy(c.points);
    e->Setup();
    std::vector<int> seen;
    for (size_t i = 0; i < c.visits.size(); ++i) {
      e->Patroling();
      seen.push_back(e->wayPointIndex);
      EXPECT_EQ(e->_enemyState, EnemyState::Patrol);
    }
    EXPECT_EQ(seen, c.visits) << c.points << " way points";
  }
}

// One way point still counts as a route, so patrol is true, but there is no other index to go to.
// Two calls are made so that a step out of range in either direction would show.
TEST_F(EnemySetup, SingleWayPointNeverWalks) {
  EnemyController* e = MakeEnemy(1);
  e->Setup();
  ASSERT_TRUE(e->patrol);
  e->Patroling();
  e->Patroling();
  EXPECT_EQ(e->wayPointIndex, 0);
}

// ---- skins ------------------------------------------------------------------------------

class EnemySkinChoice : public CharacterFixture {
 protected:
  void SetUp() override {
    CharacterFixture::SetUp();
    go = Make("Enemy");
    skin = go->AddComponent<EnemySkin>();
    df::GameObject* holder = Make("Skins", go);
    // Appends the renderers in order, so the number in a variant's name is also its index in the
    // list.
    auto fill = [&](EnemySkinTypeSetup& s, const std::string& prefix, int n) {
      for (int i = 0; i < n; ++i) s.skinRenderers.emplace_back(Skin(holder, prefix + std::to_string(i)));
    };
    fill(skin->looterSkinSetup, "Looter", 2);
    fill(skin->hazmatSkinSetup, "Hazmat", 3);
    fill(skin->soldierSkinSetup, "Soldier", 4);
    fill(skin->expertSkinSetup, "Expert", 1);
    // The order matters: setupIndex in the test cases counts into this list. The pointers refer to
    // members of the skin component, so they hold only as long as it lives.
    all = {&skin->looterSkinSetup, &skin->hazmatSkinSetup, &skin->soldierSkinSetup, &skin->expertSkinSetup};
  }
  // Counts across all four types, so a variant left on from a previous type is noticed as well.
  int Shown() const {
    int n = 0;
    for (auto* s : all) {
      for (auto& r : s->skinRenderers) n += r->gameObject().activeSelf() ? 1 : 0;
    }
    return n;
  }
  // Gives -1 for a renderer of another type. No allowed list contains that value, so wearing the
  // wrong type fails the check.
  int IndexOf(const EnemySkinTypeSetup& s, const df::Ref<df::MeshRenderer>& r) const {
    auto it = std::find(s.skinRenderers.begin(), s.skinRenderers.end(), r);
    return it == s.skinRenderers.end() ? -1 : static_cast<int>(it - s.skinRenderers.begin());
  }

  df::GameObject* go = nullptr;
  EnemySkin* skin = nullptr;
  std::vector<EnemySkinTypeSetup*> all;
};

TEST_F(EnemySkinChoice, ShowsExactlyOneVariantOfTheChosenType) {
  struct Case {
    EnemySkinType type;
    std::vector<int> preferred;
    int setupIndex;
    std::vector<int> allowed;  // variant indexes that may be worn
  };
  // An empty preferred list allows every variant of the type, and a filled one narrows the choice.
  // Index 7 does not exist among the three hazmat variants, so that case is back to all three.
  const Case cases[] = {
      {EnemySkinType::Looter, {}, 0, {0, 1}},
      {EnemySkinType::Hazmat, {}, 1, {0, 1, 2}},
      {EnemySkinType::Soldier, {2}, 2, {2}},
      {EnemySkinType::Soldier, {0, 3}, 2, {0, 3}},
      {EnemySkinType::Expert, {}, 3, {0}},
      {EnemySkinType::Hazmat, {7}, 1, {0, 1, 2}},  // a slip in the level data still wears a real variant
  };
  for (const Case& c : cases) {
    // One round could land on an allowed variant by luck. If the soldier case {0, 3} ignored its
    // list and picked evenly from four, it would pass eight rounds only once in 256. Reusing the
    // same component also checks that the previous skin is taken off.
    for (int round = 0; round < 8; ++round) {
      skin->enemySkinType = c.type;
      skin->preferedSkinIndexes = c.preferred;
      skin->Setup();
      ASSERT_EQ(Shown(), 1) << "type " << static_cast<int>(c.type);
      EXPECT_EQ(skin->enemySkinTypeSetup, all[static_cast<size_t>(c.setupIndex)]);
      ASSERT_TRUE(skin->skinRenderer);
      EXPECT_TRUE(skin->skinRenderer->gameObject().activeSelf());
      const int worn = IndexOf(*all[static_cast<size_t>(c.setupIndex)], skin->skinRenderer);
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), worn), c.allowed.end())
          << "type " << static_cast<int>(c.type) << " wore variant " << worn;
    }
  }
}

TEST_F(EnemySkinChoice, ATypeWithoutVariantsWearsNothing) {
  // Only the list is emptied. The soldier is put on first so that the switch to the empty type has
  // something to remove.
  skin->expertSkinSetup.skinRenderers.clear();
  skin->enemySkinType = EnemySkinType::Soldier;
  skin->Setup();
  skin->enemySkinType = EnemySkinType::Expert;
  skin->Setup();
  EXPECT_EQ(Shown(), 0) << "the earlier soldier skin must not stay on";
  EXPECT_FALSE(skin->skinRenderer);
}

}  // namespace
}  // namespace chartest
