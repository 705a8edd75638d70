// The shipped table and bank, as the game's players load them.
#include "GameAudioFixture.h"
#include "game/audio/GiveMeTheMusic.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/SoundId.h"
#include "game/audio/SoundTable.h"

namespace {

// Runs on the repository's own data folder. SetUp replaces the base fixture's version without
// calling it, because the engine has to be built with that data folder from the start. The status
// check is an ASSERT, so a table that fails to load stops each test before its body and shows the
// loader's own message.
class ShippedSounds : public GameAudioTest {
 protected:
  void SetUp() override {
    df::EngineOptions o;
    o.headless = true;
    o.dataDir = std::string(DAYFALL_SOURCE_DIR) + "/data";
    engine = std::make_unique<df::Engine>(o);
    audio = std::make_unique<df::AudioSystem>(*engine);
    engine->world.SetActiveScene(*engine->world.CreateScene("Level"));
    globals = MakeGlobals();
    ASSERT_TRUE(SoundTable::SharedStatus().ok) << SoundTable::SharedStatus().detail;
  }
};

TEST_F(ShippedSounds, CodeNamesForEffectsMatchTheTable) {
  // SoundId.h is generated from the table; a table edit without regenerating it fails here.
  const auto& effects = SoundTable::Shared().effects;
  // The counts are compared first because the loop below uses this one to index the table's list.
  const size_t named = std::size(kSoundIdNames);
  ASSERT_EQ(named, effects.size()) << "run tools/soundbank/sound_ids.py";
  for (size_t i = 0; i < named; ++i) {
    EXPECT_EQ(static_cast<int>(kSoundIdNames[i].id), effects[i].id) << "run tools/soundbank/sound_ids.py";
    EXPECT_EQ(kSoundIdNames[i].name, effects[i].name) << "run tools/soundbank/sound_ids.py";
  }
}

TEST_F(ShippedSounds, ManagersFillThemselvesFromTheTable) {
  MakeNoise* m = engine->world.CreateGameObject("MakeNoise")->AddComponent<MakeNoise>();
  ASSERT_EQ(m->AudioList.size(), SoundTable::Shared().effects.size());
  m->PlaySFX(14, 1);  // a grenade
  df::AudioSource& s = *m->_sources[0];
  ASSERT_TRUE(s.clip);
  // Only the start of the name is compared, so any variation under that folder passes.
  EXPECT_EQ(s.clip->name().rfind("sfx/GrenadeExplosion/", 0), 0u) << s.clip->name();
  // The two waits bound the sound from both sides: still playing after 60 frames, finished after
  // 360.
  Frames(60);
  EXPECT_TRUE(s.isPlaying()) << "an explosion rings for more than a second";
  Frames(300);
  EXPECT_FALSE(s.isPlaying());

  GiveMeTheMusic* g = engine->world.CreateGameObject("Music")->AddComponent<GiveMeTheMusic>();
  EXPECT_EQ(g->stageMusics.size(), 3u);
  EXPECT_EQ(g->stealthSources.size(), 3u);
  g->PlayMusic(2);
  EXPECT_EQ(g->audioSource->clip->name(), "music/StageC");
}

TEST_F(ShippedSounds, WeaponFamiliesCoverEveryWeapon) {
  const SoundTable& t = SoundTable::Shared();
  for (const char* type : {"Pistol1", "Beretta", "Uzi2", "Infantry5", "Hybrid1", "Shotgun2", "Rifle1", "CrossBow", "Katana"}) {
    const SoundTable::WeaponFamily* w = t.Weapon(type);
    ASSERT_TRUE(w) << type;
    // at() throws when the family has no "shoot" part, so a missing part fails the test just as an
    // empty one does.
    EXPECT_FALSE(w->parts.at("shoot").empty()) << type;
  }
  EXPECT_TRUE(t.Weapon("Revolver")->parts.count("revolve"));
  EXPECT_TRUE(t.Weapon("Uzi1")->parts.count("burst"));
  EXPECT_TRUE(t.Weapon("Uzi1")->parts.at("burst")[0]->length() > 0.5f);
  // An unknown weapon type gives a null pointer and not an empty family, so callers have to test
  // the result before using it.
  EXPECT_EQ(t.Weapon("Flamethrower"), nullptr);
}

}  // namespace
