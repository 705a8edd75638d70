/*
 * Runs the game without a window over a scratch data directory of its own. A test writes its
 * templates there, calls MakeGlobals, then StartLevel, and steps time with Frames. The engine,
 * runtime, globals and gpm are shared members that these steps fill in that order.
 */
#include "LevelFixture.h"

#include "../ScratchData.h"

namespace leveltest {

void LevelFixture::SetUp() {
  root = dftest::MakeScratchData("dayfall-level-");
  df::EngineOptions o;
  o.dataDir = root / "data";
  // A fixed seed keeps random choices the same from run to run.
  o.seed = 7;
  engine = std::make_unique<df::Engine>(o);
  const glm::ivec2 screen{1280, 720};
  runtime = std::make_unique<GameRuntime>(*engine, nullptr, std::make_unique<df::HeadlessRenderer>(screen), screen, nullptr);
}

void LevelFixture::TearDown() {
  // The runtime was built on a reference to the engine, so it goes first.
  runtime.reset();
  engine.reset();
  std::filesystem::remove_all(root);
}

// Creates missing parent folders and replaces a file that already exists.
void LevelFixture::Write(const std::string& relative, const std::string& text) {
  const auto p = root / "data" / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// The path serves as both file name and object name.
void LevelFixture::WriteEmptyTemplate(const std::string& path, bool active) {
  Write("templates/" + path + ".json",
        std::string(R"({ "name": ")") + path + R"(", "active": )" + (active ? "true" : "false") + " }");
}

// Each setup gives zombies and enemies the same health range. levelInd sets only the saved
// progress; the level being played is 1.
GlobalVars& LevelFixture::MakeGlobals(int levelInd, int difficultySetups, float minHealth, float maxHealth) {
  df::GameObject* go = engine->world.CreateGameObject("GlobalVars");
  globals = go->AddComponent<GlobalVars>();
  globals->gameData.ptr = std::make_shared<GameDatas>();
  globals->gameConfig.ptr = std::make_shared<GameConfig>();
  GameConfig& config = *globals->gameConfig;
  for (int i = 0; i < difficultySetups; ++i) {
    auto d = std::make_shared<DifficultySetup>();
    d->zombieMinHealth = d->enemyMinHealth = minHealth;
    d->zombieMaxHealth = d->enemyMaxHealth = maxHealth;
    df::AssetRef<DifficultySetup> ref;
    ref.ptr = d;
    config.difficultySetups.push_back(ref);
  }
  config.levelOrder = {1, 2, 3};
  config.dynamicConfig.weaponMenuWeaponPrices = {0, 400};
  globals->gameData->levelInd = levelInd;
  globals->currentLevelInd = 1;
  return *globals;
}

// Runs one frame before returning. A second call overwrites gpm without destroying the earlier
// manager, so the caller does that first.
GamePlayManager& LevelFixture::StartLevel() {
  df::GameObject* go = engine->world.CreateGameObject("GamePlayManager");
  gpm = go->AddComponent<GamePlayManager>();
  Frames(1);
  return *gpm;
}

void LevelFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) engine->RunFrame(1.0f / 60.0f);
}

}  // namespace leveltest
