// A zombie's creation and skin: it collects its variants from the holders, wears exactly one,
// outlines only that one, and a boss grows with its extra lives.
#include <algorithm>

#include "CharacterFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Outline.h"
#include "game/zombies/ZombieController.h"

namespace chartest {
namespace {

// Builds the tree a zombie expects: a character, a body under it, and two holders under the body
// with the skin variants. The controller sits on the body, while a boss's growth is applied to the
// character above it.
class ZombieSkins : public CharacterFixture {
 protected:
  ZombieController* MakeZombie(int skins, int bossSkins) {
    character = Make("Zombie");
    // The body stays hidden until everything is attached, because creation looks for the collider,
    // the agent and the skins. Switching it on earlier would let creation run with parts absent.
    body = Make("Body", character, false);
    df::GameObject* holder = Make("Skins", body);
    df::GameObject* bossHolder = Make("BossSkins", body);
    for (int i = 0; i < skins; ++i) Skin(holder, "Skin" + std::to_string(i));
    for (int i = 0; i < bossSkins; ++i) Skin(bossHolder, "Boss" + std::to_string(i));
    capsule = body->AddComponent<df::CapsuleCollider>();
    agent = body->AddComponent<df::NavMeshAgent>();
    outline = body->AddComponent<df::Outline>();
    ZombieController* z = body->AddComponent<ZombieController>();
    z->_zombiSkinsHolder = holder;
    z->_zombiBossSkinsHolder = bossHolder;
    z->outline = outline;
    body->SetActive(true);  // creation runs now
    return z;
  }
  // Counts by each skin's own active flag, so a hidden parent makes no difference to the result.
  static int Shown(const std::vector<df::Ref<df::MeshRenderer>>& v) {
    return static_cast<int>(std::count_if(v.begin(), v.end(), [](auto& r) { return r->gameObject().activeSelf(); }));
  }

  // These point at the latest zombie; each MakeZombie call replaces them, so check one zombie
  // before making the next.
  df::GameObject *character = nullptr, *body = nullptr;
  df::CapsuleCollider* capsule = nullptr;
  df::NavMeshAgent* agent = nullptr;
  df::Outline* outline = nullptr;
};

TEST_F(ZombieSkins, CreationFindsItsPartsAndVariants) {
  ZombieController* z = MakeZombie(3, 2);
  EXPECT_EQ(z->_zombiSkins.size(), 3u);
  EXPECT_EQ(z->_zombiBossSkins.size(), 2u);
  EXPECT_EQ(z->_collider.Get(), capsule);
  EXPECT_EQ(z->_agent.Get(), agent);
  EXPECT_TRUE(agent->updatePosition) << "the zombie's agent moves the body";
  EXPECT_FALSE(agent->updateRotation) << "turning is the zombie's own";
  EXPECT_EQ(z->_myTransform, &body->transform());
}

TEST_F(ZombieSkins, NormalZombieWearsOneSkinAndOnlyItIsOutlined) {
  ZombieController* z = MakeZombie(3, 2);
  // Repeating on the same zombie reveals a skin left on from the round before, or an outline entry
  // added instead of replaced. The checks hold whichever variant is worn.
  for (int round = 0; round < 6; ++round) {
    z->SetZombieSkin();
    ASSERT_EQ(Shown(z->_zombiSkins), 1);
    EXPECT_EQ(Shown(z->_zombiBossSkins), 0);
    ASSERT_EQ(outline->renderers.size(), 1u) << "set-up runs twice per stage; the outline must not pile up";
    EXPECT_TRUE(outline->renderers[0]->gameObject().activeSelf());
    EXPECT_EQ(character->transform().localScale(), df::Vec3(1.0f));
  }
}

TEST_F(ZombieSkins, BossWearsABossSkinAndGrowsWithItsLives) {
  struct Case {
    int lives;
    float scale;
  };
  // Each life adds 0.08 to the scale, up to five lives: 3 lives give 1 + 0.24 = 1.24, and 9 give
  // the same 1.4 as 5. The cap affects the size alone; _lifeCount still reads 9.
  const Case cases[] = {{0, 1.0f}, {1, 1.08f}, {3, 1.24f}, {5, 1.4f}, {9, 1.4f}};
  for (const Case& c : cases) {
    ZombieController* z = MakeZombie(3, 2);
    z->boss = true;
    z->_lives.assign(static_cast<size_t>(c.lives), BossZombieLives{});
    z->SetZombieSkin();
    EXPECT_EQ(z->_lifeCount, c.lives);
    EXPECT_EQ(Shown(z->_zombiSkins), 0);
    EXPECT_EQ(Shown(z->_zombiBossSkins), 1);
    ASSERT_EQ(outline->renderers.size(), 1u);
    EXPECT_NEAR(character->transform().localScale().x, c.scale, 1e-5f) << c.lives << " lives";
    EXPECT_NEAR(character->transform().localScale().y, c.scale, 1e-5f);
  }
}

TEST_F(ZombieSkins, NoVariantsMeansNothingShownAndNoOutline) {
  // With both lists empty there is nothing to pick from, so SetZombieSkin has to finish without
  // indexing into either.
  ZombieController* z = MakeZombie(0, 0);
  z->boss = true;
  z->SetZombieSkin();
  EXPECT_TRUE(outline->renderers.empty());
}

TEST_F(ZombieSkins, ResetPutsTheZombieIdleWithAStandingCollider) {
  ZombieController* z = MakeZombie(1, 0);
  // Every value is moved away from its reset value first, so the checks below prove ResetZombie
  // wrote it. In both shapes the centre is at half the height, which keeps the capsule's foot at
  // 0.
  capsule->height = 1.0f;
  capsule->center = df::Vec3(0.0f, 0.5f, 0.0f);
  agent->SetEnabled(false);
  z->_zombieState = ZombieState::Attack;
  z->ResetZombie();
  EXPECT_EQ(z->_zombieState, ZombieState::idle);
  EXPECT_TRUE(agent->enabled());
  EXPECT_FLOAT_EQ(capsule->height, 2.0f);
  EXPECT_EQ(capsule->center, df::Vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace
}  // namespace chartest
