// The shipped levels' decoration does what a player sees and hears: the night level's failing
// lamps flicker and its fire barrels waver, scripted stage events boom, shake the camera and
// thump the pad. None of it draws from the game's seeded generator, so a seeded run plays out
// the same with or without it.
#include <algorithm>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "engine/core/Engine.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Light.h"
#include "game/audio/MakeNoise.h"
#include "game/audio/PlaySound.h"
#include "game/audio/SoundId.h"
#include "game/audio/Vibrate.h"
#include "game/level/EventingScript.h"
#include "game/props/LightScript.h"

namespace {

// The game's generator is untouched when its next draw is the one a copy taken before makes.
bool SameNextDraw(const df::Random& before, df::Random& now) {
  df::Random copy = before;
  df::Random probe = now;
  return copy.NextU64() == probe.NextU64();
}

TEST(LevelDecoration, TheNightLevelsLampsFlickerAndItsFiresWaver) {
  dftest::GameHarness h("decor-lights");
  ASSERT_TRUE(h.StartLevel(2));
  std::vector<LightScript*> scripts;
  h.engine->world.FindObjectsOfType(scripts);
  std::vector<LightScript*> blinking, flames;
  for (LightScript* s : scripts) {
    ASSERT_TRUE(s->_light) << s->gameObject().name << " carries its light";
    (s->blink ? blinking : flames).push_back(s);
  }
  ASSERT_GE(blinking.size(), 2u) << "failing street lamps";
  ASSERT_GE(flames.size(), 2u) << "fire barrels";

  // Ten seconds of ticks: each lamp goes out now and then and comes back; each flame wavers
  // within half and one and a half times its strength.
  std::vector<int> toggles(blinking.size(), 0);
  std::vector<bool> wasOn(blinking.size());
  for (size_t i = 0; i < blinking.size(); ++i) wasOn[i] = blinking[i]->_light->enabled();
  std::vector<float> seen;
  for (int frame = 0; frame < 600; ++frame) {
    h.Frames(1);
    for (size_t i = 0; i < blinking.size(); ++i) {
      const bool on = blinking[i]->_light->enabled();
      if (on != wasOn[i]) ++toggles[i];
      wasOn[i] = on;
    }
    for (LightScript* f : flames) {
      const float k = f->_light->intensity / f->defaultInst;
      EXPECT_GE(k, 0.5f - 1e-4f);
      EXPECT_LE(k, 1.5f + 1e-4f);
      seen.push_back(f->_light->intensity);
    }
  }
  for (size_t i = 0; i < blinking.size(); ++i) EXPECT_GE(toggles[i], 2) << blinking[i]->gameObject().name;
  const auto [lo, hi] = std::minmax_element(seen.begin(), seen.end());
  EXPECT_GT(*hi - *lo, 0.5f * flames[0]->defaultInst) << "the flame light wavers";

  // A flicker tick is decoration: the game's next draw stays what it was.
  const df::Random before = h.engine->random;
  for (LightScript* s : blinking) s->BlinkLight();
  for (LightScript* s : flames) s->FlameLight();
  EXPECT_TRUE(SameNextDraw(before, h.engine->random));
}

// The shipped events that carry a sound: the blasts after some stages are cleared, and the
// goods yard's fence rattling as the dead climb it.
TEST(LevelDecoration, ScriptedEventsBoomAndThumpThePad) {
  struct Case {
    int day;  // days 2, 4 and 6 play level templates 2, 4 and 5
    SoundId sound;
  } cases[] = {{2, SoundId::DistantBlast}, {4, SoundId::DistantBlast}, {6, SoundId::FenceRattle}};
  for (const Case& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day));
    dftest::GameHarness h("decor-events-" + std::to_string(c.day));
    ASSERT_TRUE(h.StartLevel(c.day));
    std::vector<PlaySound*> sounds;
    h.engine->world.FindObjectsOfType(sounds, true);
    EventingScript* event = nullptr;
    for (PlaySound* p : sounds) {
      if (p->soundInd == static_cast<int>(c.sound)) event = p->GetComponent<EventingScript>();
    }
    ASSERT_NE(event, nullptr) << "an event of the level carries the sound";
    ASSERT_NE(event->GetComponent<Vibrate>(), nullptr);
    MakeNoise* noise = h.engine->world.FindObjectOfType<MakeNoise>();
    ASSERT_NE(noise, nullptr);
    const df::AudioClipPtr* clip = nullptr;
    for (const AudioClips& e : noise->AudioList) {
      if (e.id == static_cast<int>(c.sound) && !e.clip.empty()) clip = &e.clip[0];
    }
    ASSERT_NE(clip, nullptr) << "the sound table has the effect";

    const int requests = df::Haptics::Get().requestCount();
    const df::Random before = h.engine->random;
    event->ExecuteEvents();
    EXPECT_TRUE(SameNextDraw(before, h.engine->random)) << "the event's decoration draws nothing from the game";
    EXPECT_EQ(df::Haptics::Get().requestCount(), requests + 1) << "a vibration is asked for";

    bool heard = false;
    for (int frame = 0; frame < 20; ++frame) {
      h.Frames(1);
      for (const auto& s : noise->_sources) heard = heard || (s && s->clip == *clip && s->isPlaying());
    }
    EXPECT_TRUE(heard) << "the effect plays";
  }
}

}  // namespace
