#pragma once
// The shipped menu, headless, entered from the splash over a stored save record, and driven
// by taps on its buttons as a player would.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameHarness.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalVars.h"
#include "game/menus/MenuUI.h"
#include "game/services/RewardGate.h"

namespace dftest {

struct MenuHarness : GameHarness {
  // `save` is the stored JSON text of the record; empty for a first run. The clock is pinned
  // before anything reads it.
  MenuHarness(const std::string& name, const std::string& save, glm::ivec2 screen = {1280, 720},
              bool keepSave = false, const df::LocalDateTime* clock = nullptr)
      : GameHarness(name, screen, keepSave) {
    if (clock) runtime->app.PinClock(*clock);
    if (!save.empty()) engine->prefs.SetString("All", save);
    engine->scenes.LoadScene("Splash");
    EXPECT_TRUE(RunUntilScene("Menu"));
    g = engine->world.FindObjectOfType<GlobalVars>(true);
    menu = g && g->menuUI ? g->menuUI->GetComponent<MenuUI>() : nullptr;
    WaitForFader();
  }

  GameDatas& data() { return *g->gameData; }
  // From the seventh day on the check-in panel opens by itself while a gift waits: Escape
  // closes it, as a player would.
  void CloseCheckin() {
    if (MenuUI::IsOpen(menu->checkinMenu)) Key(df::Key::Escape, 30);
    EXPECT_FALSE(MenuUI::IsOpen(menu->checkinMenu));
  }
  df::GameObject* At(const std::string& path) {
    df::Transform* t = menu->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? &t->gameObject() : nullptr;
  }
  bool Shown(const std::string& path) {
    df::GameObject* o = At(path);
    return o && o->activeInHierarchy();
  }
  std::string TextAt(const std::string& path) {
    df::GameObject* o = At(path);
    df::Text* t = o ? o->GetComponent<df::Text>() : nullptr;
    return t ? t->text : std::string("<no label>");
  }
  // A finger down and up on the middle of the object, then a few frames for what follows.
  void Tap(const std::string& path, int settle = 3) {
    df::GameObject* o = At(path);
    ASSERT_NE(o, nullptr);
    TapObject(*o, settle);
  }
  // A rewarded offer: the gate's panel counts down, the player closes it, the reward follows
  // 0.2 s later.
  void WatchRewardOffer() {
    RewardGate* gate = engine->world.FindObjectOfType<RewardGate>(true);
    ASSERT_TRUE(gate && gate->OfferShown());
    Frames(190);
    ASSERT_TRUE(gate->skipButton && gate->skipButton->activeInHierarchy());
    TapObject(*gate->skipButton, 20);
    EXPECT_FALSE(gate->OfferShown());
  }
  void Key(df::Key k, int settle = 3) {
    df::Input& in = *engine->GetService<df::Input>();
    in.Queue(df::InputEvent::KeyPress(k));
    Frames(1);
    in.Queue(df::InputEvent::KeyRelease(k));
    Frames(settle);
  }

  GlobalVars* g = nullptr;
  MenuUI* menu = nullptr;
};

}  // namespace dftest
