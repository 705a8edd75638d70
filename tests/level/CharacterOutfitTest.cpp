// The shipped characters tell apart by their whole body, not only the costume on the chest:
// each enemy type wears its own sleeves, trousers and limb thickness (a hazmat suit hides
// the face), each player skin its own sleeves, and a zombie's sleeves go with its shirt, on
// the limbs that come off too.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "app/GameRuntime.h"
#include "engine/render/MeshRenderer.h"
#include "game/enemies/EnemySkin.h"
#include "game/zombies/ZombieController.h"

namespace {

df::Transform* FindDeep(df::Transform& t, const std::string& name) {
  if (t.gameObject().name == name) return &t;
  for (df::Transform* c : t.children())
    if (df::Transform* f = FindDeep(*c, name)) return f;
  return nullptr;
}

class CharacterOutfits : public ::testing::Test {
 protected:
  void SetUp() override {
    df::EngineOptions o;
    o.dataDir = std::filesystem::path(DAYFALL_SOURCE_DIR) / "data";
    o.saveDir = std::filesystem::temp_directory_path() / "dayfall-outfit-test";
    engine = std::make_unique<df::Engine>(o);
    runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(glm::ivec2(640, 360)),
                                            glm::ivec2(640, 360), nullptr);
    engine->scenes.LoadScene("CharacterLineup");
    for (int i = 0; i < 3; ++i) engine->RunFrame(1.0f / 60.0f);
  }
  void TearDown() override {
    runtime.reset();
    engine->Shutdown();
    engine.reset();
  }
  df::MeshRenderer* Piece(const std::string& who, const std::string& piece) {
    df::GameObject* root = engine->world.Find(who);
    if (!root) return nullptr;
    df::Transform* t = FindDeep(root->transform(), piece);
    return t ? t->gameObject().GetComponent<df::MeshRenderer>() : nullptr;
  }
  // What a piece looks like: its colour and its shape.
  std::tuple<float, float, float, const df::Mesh*> Look(const std::string& who, const std::string& piece) {
    df::MeshRenderer* r = Piece(who, piece);
    EXPECT_NE(r, nullptr) << who << " " << piece;
    if (!r || !r->sharedMaterial()) return {0.0f, 0.0f, 0.0f, nullptr};
    const df::Color c = r->sharedMaterial()->baseColor;
    return {c.r, c.g, c.b, r->sharedMesh()};
  }

  std::unique_ptr<df::Engine> engine;
  std::unique_ptr<GameRuntime> runtime;
};

TEST_F(CharacterOutfits, EnemyTypesDifferInSleevesTrousersAndBuild) {
  const char* types[] = {"Looter", "Hazmat", "Soldier", "Expert"};
  std::set<std::tuple<float, float, float>> sleeves, trousers;
  std::set<const df::Mesh*> arms;
  for (const char* t : types) {
    auto [r, g, b, arm] = Look(t, "RightUpperArmPart");
    sleeves.insert({r, g, b});
    arms.insert(arm);
    auto [tr, tg, tb, leg] = Look(t, "LeftUpperLegPart");
    trousers.insert({tr, tg, tb});
  }
  EXPECT_EQ(sleeves.size(), 4u) << "two enemy types share their sleeves";
  EXPECT_EQ(trousers.size(), 4u) << "two enemy types share their trousers";
  EXPECT_EQ(arms.size(), 4u) << "each type's body file gives its own limb thickness";
  // The suit's hood covers the face; everyone else shows eyes.
  for (const char* t : types) {
    df::MeshRenderer* eyes = Piece(t, "Eyes");
    ASSERT_NE(eyes, nullptr) << t;
    EXPECT_EQ(eyes->enabled(), std::string(t) != "Hazmat") << t;
  }
}

TEST_F(CharacterOutfits, AnEnemyDressedAgainAsAnotherTypeTakesThatTypesBody) {
  // Pooled enemies are dressed again for each stage: the last type worn wins, the face too.
  df::GameObject* hazmat = engine->world.Find("Hazmat");
  ASSERT_NE(hazmat, nullptr);
  EnemySkin* skin = hazmat->GetComponent<EnemySkin>();
  ASSERT_NE(skin, nullptr);
  // A looter's sleeves take his coat's colour, which varies; his build does not.
  const df::Mesh* looterArm = std::get<3>(Look("Looter", "RightUpperArmPart"));
  const auto suit = Look("Hazmat", "RightUpperArmPart");
  skin->enemySkinType = EnemySkinType::Looter;
  skin->Setup();
  engine->RunFrame(1.0f / 60.0f);
  const auto asLooter = Look("Hazmat", "RightUpperArmPart");
  EXPECT_EQ(std::get<3>(asLooter), looterArm);
  EXPECT_NE(std::get<0>(asLooter), std::get<0>(suit));
  EXPECT_TRUE(Piece("Hazmat", "Eyes")->enabled());
  skin->enemySkinType = EnemySkinType::Hazmat;
  skin->Setup();
  engine->RunFrame(1.0f / 60.0f);
  EXPECT_EQ(std::get<3>(Look("Hazmat", "RightUpperArmPart")), std::get<3>(suit));
  EXPECT_FALSE(Piece("Hazmat", "Eyes")->enabled());
}

TEST_F(CharacterOutfits, PlayerSkinsWearTheirOwnSleevesAndTrousers) {
  std::set<std::tuple<float, float, float>> sleeves, trousers;
  for (const char* who : {"Player", "PlayerMedic", "PlayerGuardian"}) {
    auto [r, g, b, arm] = Look(who, "RightUpperArmPart");
    sleeves.insert({r, g, b});
    auto [tr, tg, tb, leg] = Look(who, "LeftLowerLegPart");
    trousers.insert({tr, tg, tb});
  }
  EXPECT_EQ(sleeves.size(), 3u);
  EXPECT_EQ(trousers.size(), 3u);
}

TEST_F(CharacterOutfits, AZombiesSleevesGoWithItsShirtOnTheLimbThatComesOff) {
  df::GameObject* zombie = engine->world.Find("Zombie");
  ASSERT_NE(zombie, nullptr);
  ZombieController* z = zombie->GetComponentInChildren<ZombieController>(true);
  ASSERT_NE(z, nullptr);
  std::set<std::tuple<float, float, float>> seen;
  for (int round = 0; round < 12; ++round) {
    z->SetZombieSkin();
    engine->RunFrame(1.0f / 60.0f);
    const auto body = Look("Zombie", "LeftUpperArmPart");
    // The loose copy thrown when the arm is shot off.
    df::MeshRenderer* loose = Piece("Zombie", "LeftUpperArmPartLoose");
    ASSERT_NE(loose, nullptr);
    const df::Color c = loose->sharedMaterial()->baseColor;
    EXPECT_EQ(std::make_tuple(c.r, c.g, c.b), std::make_tuple(std::get<0>(body), std::get<1>(body), std::get<2>(body)));
    seen.insert({std::get<0>(body), std::get<1>(body), std::get<2>(body)});
  }
  EXPECT_GT(seen.size(), 1u) << "every zombie skin has the same sleeves";
}

}  // namespace
