// A steady interface frame (same texts, a held joystick, an idle animator) allocates
// nothing: the draw list, hit lists and text layouts reuse their buffers.
#include <gtest/gtest.h>

#include "HeapCounter.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiSystem.h"

using namespace df;

// Builds twenty rows, an animator and a joystick, runs a few full frames so that buffers reach
// their working size, then compares the heap counter before and after thirty rounds of interface
// work. A single allocation in those rounds fails the test.
TEST(UiSteadyFrame, AllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  // The skip returns from the test, so nothing below runs in such a build.
  GTEST_SKIP() << "allocations are not counted under the address sanitizer";
#endif
  Engine engine;
  ScriptedInputSource script;
  InputSystem inputSys(engine, &script);
  UiSystem ui(engine);
  ui.SetScreenSize({1280, 720});

  GameObject* canvas = engine.world.CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  for (int i = 0; i < 20; ++i) {
    GameObject* go = engine.world.CreateGameObject("Row", &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = {0, i * 30.0f - 300};
    rt->sizeDelta = {400, 28};
    auto* img = go->AddComponent<Image>();
    img->sprite = "rounded";
    // Row 0 is Filled, row 1 Sliced and so on, giving ten of each.
    img->type = i % 2 ? ImageType::Sliced : ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = 0.3f;
    go->AddComponent<Button>()->shortcut = "grenade";
    go->AddComponent<CanvasGroup>()->alpha = 0.8f;
    GameObject* label = engine.world.CreateGameObject("Label", &go->transform());
    label->AddComponent<RectTransform>()->sizeDelta = {400, 28};
    // The string is built once, before counting starts, so its own allocations do not matter.
    label->AddComponent<Text>()->text = "<b>Row</b> <color=#FFD700>" + std::to_string(i) + "</color> of twenty";
  }
  UiAnimator* anim = canvas->AddComponent<UiAnimator>();
  anim->controller.ptr = std::make_shared<UiAnimController>();
  anim->controller->defaultState = "Idle";
  anim->controller->states = {{"Idle", 1.0f, true, "", {{"", "alpha", false, {{0, 1}, {1, 0.9f}}}}, {}}};
  GameObject* stick = engine.world.CreateGameObject("Stick", &canvas->transform());
  stick->AddComponent<RectTransform>();
  stick->AddComponent<Joystick>();

  // No PointerUp follows, so the stick stays held through both the warm-up and the measured
  // rounds.
  script.Push(InputEvent::Pointer(InputEvent::Type::PointerDown, 5, {100, 600}));
  // Warm-up must come before the counter is read, or first-time buffer growth would be counted.
  for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60.0f);
  // With no active stick or an empty draw list, zero allocations would prove nothing.
  ASSERT_TRUE(inputSys.input.joystick().active());
  ASSERT_GT(ui.drawList().batches.size(), 0u);

  // The setup above has already used the heap, so a count of zero means that allocations are not
  // being counted.
  long before = static_cast<long>(dfheap::Allocations());
  ASSERT_GT(before, 0) << "the counting operator new is not in use";
  for (int i = 0; i < 30; ++i) {
    // The frame's interface work, phase by phase, without the core's own bookkeeping.
    inputSys.BeginFrame();
    ui.BeginFrame();
    ui.LateUpdate(1.0f / 60.0f);
  }
  EXPECT_EQ(static_cast<long>(dfheap::Allocations()) - before, 0);
}
