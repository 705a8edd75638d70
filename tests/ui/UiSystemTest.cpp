// The interface inside a running headless engine: layout, touches through the input
// service, button bindings loaded from data, fader groups, animators and the joystick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/ComponentType.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PortraitLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteFactory.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiSystem.h"

using namespace df;
using T = InputEvent::Type;

namespace {

// Stands in for a HUD script with handlers bound to buttons.
class HudProbe : public Component {
  DF_COMPONENT(HudProbe)
 public:
  int pauses = 0;
  int claimed = -1;
  void Pause() { ++pauses; }
  void Claim(int day) { claimed = day; }
  template <class V> void Handlers(V& v) {
    v("Pause", &HudProbe::Pause);
    v("CheckinClaimBtn", &HudProbe::Claim);
  }
};
DF_COMPONENT_IMPL(HudProbe)

class Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("dayfall-ui-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
    EngineOptions o;
    o.dataDir = root / "data";
    engine = std::make_unique<Engine>(o);
    RegisterUiTypes(engine->types);
    engine->types.Add<HudProbe>();
    inputSys = std::make_unique<InputSystem>(*engine, &script);
    ui = std::make_unique<UiSystem>(*engine);
    ui->SetScreenSize({1280, 720});
    ASSERT_EQ(ui->fontError(), "");
  }
  void TearDown() override {
    ui.reset();
    inputSys.reset();
    engine.reset();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) {
    auto p = root / "data" / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  void Frames(int n = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine->RunFrame(dt);
  }
  Input& input() { return inputSys->input; }
  void Touch(T type, std::int64_t id, Vec2 p) { script.Push(InputEvent::Pointer(type, id, p)); }
  void Tap(Vec2 p) {
    Touch(T::PointerDown, 1, p);
    Frames();
    Touch(T::PointerUp, 1, p);
    Frames();
  }

  // A canvas with one child element.
  GameObject* MakeCanvas(Vec2 reference = {1280, 720}, float match = 0.5f) {
    GameObject* c = engine->world.CreateGameObject("Canvas");
    Canvas* canvas = c->AddComponent<Canvas>();
    canvas->referenceResolution = reference;
    canvas->matchWidthOrHeight = match;
    c->AddComponent<RectTransform>();
    return c;
  }
  GameObject* MakeBox(GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = engine->world.CreateGameObject(name, &parent->transform());
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    go->AddComponent<Image>();
    return go;
  }

  std::filesystem::path root;
  std::unique_ptr<Engine> engine;
  ScriptedInputSource script;
  std::unique_ptr<InputSystem> inputSys;
  std::unique_ptr<UiSystem> ui;
};

const char* kHud = R"({
  "name": "Hud",
  "components": [ { "component": "HudProbe" },
                  { "component": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1 },
                  { "component": "RectTransform" } ],
  "children": [
    { "name": "Panel",
      "components": [ { "component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                      { "component": "CanvasGroup" } ],
      "children": [
        { "name": "PauseBtn",
          "components": [
            { "component": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "anchoredPosition": [-20, -20], "sizeDelta": [100, 100] },
            { "component": "Image", "sprite": "rounded", "type": "Sliced", "color": "#FFFFFFFF" },
            { "component": "Button", "shortcut": "pause",
              "onClick": [ { "target": ".", "handler": "Pause" } ] } ],
          "children": [ { "name": "Label", "components": [
            { "component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "component": "Text", "text": "<b>II</b>", "alignment": "MiddleCenter" } ] } ] },
        { "name": "ClaimBtn",
          "components": [
            { "component": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 80] },
            { "component": "Image" },
            { "component": "Button", "onClick": [ { "target": ".", "handler": "CheckinClaimBtn", "argument": 3 },
                                                  { "target": ".", "handler": "NoSuchHandler" } ] } ] }
      ] }
  ] })";

}  // namespace

TEST_F(Ui, ButtonBoundInDataCallsItsHandlerByName) {
  Write("templates/Hud.json", kHud);
  GameObject* hud = engine->resources.Instantiate("Hud");
  ASSERT_NE(hud, nullptr);
  HudProbe* probe = hud->GetComponent<HudProbe>();
  Frames();  // first layout

  auto* pause = hud->transform().Find("Panel/PauseBtn")->gameObject().GetComponent<RectTransform>();
  UiRect r = pause->ScreenRect();
  EXPECT_NEAR(r.min.x, 1280 - 120, 1e-3f);
  EXPECT_NEAR(r.min.y, 720 - 120, 1e-3f);
  Vec2 c = r.center();

  Tap(c);
  EXPECT_EQ(probe->pauses, 1);
  // Tapping on the label inside the button still presses the button.
  EXPECT_EQ(ui->Raycast(c), &hud->transform().Find("Panel/PauseBtn")->gameObject());

  // Down on the button, up elsewhere: no click; the pressed look follows the finger.
  Button* btn = hud->transform().Find("Panel/PauseBtn")->gameObject().GetComponent<Button>();
  Touch(T::PointerDown, 1, c);
  Frames();
  EXPECT_TRUE(btn->pressed());
  Touch(T::PointerMove, 1, {640, 100});
  Frames();
  EXPECT_FALSE(btn->pressed());
  Touch(T::PointerUp, 1, {640, 100});
  Frames();
  EXPECT_EQ(probe->pauses, 1);

  // An argument rides along; a handler the target lacks is ignored.
  Tap({640, 360});
  EXPECT_EQ(probe->claimed, 3);

  // The pad's Start button is the pause shortcut.
  script.Push(InputEvent::PadConnect(0, true));
  script.Push(InputEvent::PadPress(0, PadButton::Start, true));
  Frames();
  EXPECT_EQ(probe->pauses, 2);
  Frames();
  EXPECT_EQ(probe->pauses, 2);
}

TEST_F(Ui, NonInteractableButtonsAndGroupsGateClicks) {
  Write("templates/Hud.json", kHud);
  GameObject* hud = engine->resources.Instantiate("Hud");
  HudProbe* probe = hud->GetComponent<HudProbe>();
  GameObject& pauseGo = hud->transform().Find("Panel/PauseBtn")->gameObject();
  Button* btn = pauseGo.GetComponent<Button>();
  CanvasGroup* group = hud->transform().Find("Panel")->gameObject().GetComponent<CanvasGroup>();
  Frames();
  Vec2 c = pauseGo.GetComponent<RectTransform>()->ScreenRect().center();

  btn->interactable = false;
  Frames();
  Tap(c);
  EXPECT_EQ(probe->pauses, 0);
  EXPECT_EQ(btn->CurrentTint(), btn->disabledColor);

  btn->interactable = true;
  group->interactable = false;  // the panel's fader group gates its children
  Frames();
  Tap(c);
  EXPECT_EQ(probe->pauses, 0);
  EXPECT_FALSE(btn->IsInteractable());
  script.Push(InputEvent::PadConnect(0, true));
  script.Push(InputEvent::PadPress(0, PadButton::Start, true));
  Frames(2);
  EXPECT_EQ(probe->pauses, 0);  // nor does the pad reach it

  group->interactable = true;
  Frames();
  Tap(c);
  EXPECT_EQ(probe->pauses, 1);

  // A hidden button takes no taps.
  pauseGo.SetActive(false);
  Frames();
  Tap(c);
  EXPECT_EQ(probe->pauses, 1);
  EXPECT_EQ(ui->Raycast(c), nullptr);
}

TEST_F(Ui, BlockingGroupKeepsTouchesOffTheJoystick) {
  GameObject* canvas = MakeCanvas();
  GameObject* stickGo = engine->world.CreateGameObject("Stick", &canvas->transform());
  stickGo->AddComponent<RectTransform>();
  stickGo->AddComponent<Joystick>();
  GameObject* claim = MakeBox(canvas, "Claim", {0, 0}, {300, 300}, {200, 200});  // in the stick's half
  CanvasGroup* g = claim->AddComponent<CanvasGroup>();
  Frames();

  Touch(T::PointerDown, 1, {300, 300});
  Frames();
  EXPECT_FALSE(input().joystick().active());
  Touch(T::PointerUp, 1, {300, 300});
  Frames(2);

  // Alpha 0 alone still blocks, as a hidden-but-live panel does ...
  g->alpha = 0.0f;
  Frames();
  EXPECT_TRUE(ui->BlocksTouch({300, 300}));
  // ... not blocking lets the touch through to the stick.
  g->blocksRaycasts = false;
  Frames();
  EXPECT_FALSE(ui->BlocksTouch({300, 300}));
  Touch(T::PointerDown, 1, {300, 300});
  Frames();
  EXPECT_TRUE(input().joystick().active());
  Touch(T::PointerMove, 1, {300 + 45, 300});  // half the 90-unit radius at scale 1
  Frames();
  EXPECT_NEAR(input().GetAxis("Horizontal"), 0.5f, 1e-4f);
  // Drawn where the finger went down: base and knob quads in the list.
  bool sawStick = false;
  for (const UiBatch& b : ui->drawList().batches)
    sawStick |= b.image == ui->sprites().Find("joystick_base")->image.get();
  EXPECT_TRUE(sawStick);
}

// A stick's base and its backing disc are one layered picture (blended once): the base's
// coverage in alpha, the backing's inverted in red, the backing colour on the vertices. Shapes
// that cannot be layered (not white) fall back to two pictures.
TEST_F(Ui, StickBaseAndBackingDrawAsOneLayeredPicture) {
  GameObject* canvas = MakeCanvas();
  GameObject* stickGo = engine->world.CreateGameObject("Stick", &canvas->transform());
  stickGo->AddComponent<RectTransform>()->sizeDelta = {300, 300};
  Joystick* js = stickGo->AddComponent<Joystick>();
  js->showIdle = true;
  js->backingColor = Color{0.04f, 0.05f, 0.08f, 0.35f};
  Frames();
  const UiSprite* both = ui->sprites().Layered(js->baseSprite, js->backingSprite, Joystick::kBackingScale);
  ASSERT_NE(both, nullptr);
  auto pictures = [&] {
    int layered = 0, plain = 0;
    for (const UiBatch& b : ui->drawList().batches)
      for (std::size_t i = 0; i < b.vertices.size(); i += 3) (b.vertices[i].outline.w > 0.0f ? layered : plain) += 1;
    return std::pair(layered, plain);
  };
  const auto [layered, plain] = pictures();
  EXPECT_GT(layered, 0);
  EXPECT_GT(plain, 0);  // the knob
  for (const UiBatch& b : ui->drawList().batches)
    for (const UiVertex& v : b.vertices)
      if (v.outline.w > 0.0f) {
        EXPECT_EQ(v.outline, js->backingColor.vec());
        EXPECT_EQ(v.color, js->baseColor.vec());
      }

  auto texelOf = [](const UiSprite* sprite, glm::vec2 f, int channel) {
    const UiImage& img = *sprite->image;
    const glm::vec2 uv = sprite->uvMin + f * (sprite->uvMax - sprite->uvMin);
    const int x = int(uv.x * img.width), y = int(uv.y * img.height);
    return int(img.rgba[(std::size_t(y) * img.width + x) * 4 + channel]);
  };
  auto texel = [&](glm::vec2 f, int channel) { return texelOf(both, f, channel); };
  const UiSprite* base = ui->sprites().Find(js->baseSprite);
  const UiImage& baseImg = *base->image;
  const glm::ivec2 baseMid = glm::ivec2((base->uvMin + base->uvMax) * 0.5f * glm::vec2(baseImg.width, baseImg.height));
  const int baseAlpha = baseImg.rgba[(std::size_t(baseMid.y) * baseImg.width + baseMid.x) * 4 + 3];
  EXPECT_NEAR(texel({0.5f, 0.5f}, 3), baseAlpha, 2);  // the base's middle ...
  EXPECT_EQ(texel({0.5f, 0.5f}, 0), 0);               // ... over the whole backing
  // Between the base's rim (1/1.08 of the way out) and the backing's: backing only.
  EXPECT_EQ(texel({0.5f, 0.02f}, 3), 0);
  EXPECT_LT(texel({0.5f, 0.02f}, 0), 64);
  EXPECT_EQ(texel({0.01f, 0.01f}, 0), 255);  // the corner: neither

  // A coloured backing sprite cannot be layered: two plain pictures and the knob.
  UiSprite tinted = SpriteFactory::Circle(64);
  for (std::size_t i = 0; i < tinted.image->rgba.size(); i += 4) tinted.image->rgba[i + 1] = 40;
  ui->sprites().Register("tinted_disc", tinted);
  js->backingSprite = "tinted_disc";
  Frames();
  EXPECT_EQ(ui->sprites().Layered(js->baseSprite, js->backingSprite, Joystick::kBackingScale), nullptr);
  EXPECT_EQ(pictures().first, 0);
  // Registering a sprite under a name a layered picture was made from makes it afresh.
  ui->sprites().Register(js->baseSprite, SpriteFactory::Circle(64));
  const UiSprite* remade = ui->sprites().Layered(js->baseSprite, "circle", Joystick::kBackingScale);
  ASSERT_NE(remade, nullptr);
  EXPECT_EQ(texelOf(remade, {0.5f, 0.5f}, 3), 255);  // the new, solid base
}

TEST_F(Ui, JoystickComponentSetsHandednessAndRadius) {
  GameObject* canvas = MakeCanvas({640, 360}, 1.0f);  // scale 2 at 1280x720
  GameObject* stickGo = engine->world.CreateGameObject("Stick", &canvas->transform());
  stickGo->AddComponent<RectTransform>();
  Joystick* js = stickGo->AddComponent<Joystick>();
  js->radius = 50.0f;
  js->leftHand = true;
  Frames();
  EXPECT_FLOAT_EQ(input().joystick().settings.radius, 100.0f);
  Touch(T::PointerDown, 1, {200, 200});  // left half: not for a left-handed player
  Frames();
  EXPECT_FALSE(input().joystick().active());
  Touch(T::PointerUp, 1, {200, 200});
  Touch(T::PointerDown, 2, {1000, 200});
  Frames();
  ASSERT_TRUE(input().joystick().active());
  Touch(T::PointerMove, 2, {1000, 100});
  Frames();
  EXPECT_NEAR(input().GetAxis("Vertical"), -1.0f, 1e-4f);
  Touch(T::PointerUp, 2, {1000, 100});
  Frames(2);

  // With the touch layout hidden (first-person mode swaps layouts), no stick.
  stickGo->SetActive(false);
  Frames();
  Touch(T::PointerDown, 3, {1000, 200});
  Frames();
  EXPECT_FALSE(input().joystick().active());
}

TEST_F(Ui, LayoutFollowsTheScreen) {
  GameObject* canvas = MakeCanvas({1280, 720}, 1.0f);
  GameObject* box = MakeBox(canvas, "Corner", {1, 0}, {-20, 20}, {100, 50});
  box->GetComponent<RectTransform>()->pivot = {1, 0};
  struct Case { Vec2 screen; };
  for (Vec2 screen : {Vec2(1280, 720), Vec2(2560, 1080), Vec2(1024, 768)}) {
    ui->SetScreenSize(screen);
    Frames();
    float s = screen.y / 720.0f;
    EXPECT_NEAR(canvas->GetComponent<Canvas>()->scale(), s, 1e-5f);
    UiRect r = box->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.max().x, screen.x - 20 * s, 1e-2f);
    EXPECT_NEAR(r.min.y, 20 * s, 1e-2f);
    EXPECT_NEAR(r.size.x, 100 * s, 1e-2f);
  }
  // Markers are placed by screen position.
  ui->SetScreenSize({1280, 720});
  Frames();
  RectTransform* rt = box->GetComponent<RectTransform>();
  rt->SetScreenPosition({640, 360});
  Frames();
  EXPECT_NEAR(rt->ScreenPosition().x, 640.0f, 1e-3f);
  EXPECT_NEAR(rt->ScreenPosition().y, 360.0f, 1e-3f);
  // The Transform's z rotation turns it on screen (a tilted banner).
  box->transform().SetLocalEulerAngles({0, 0, 90});
  Frames();
  UiRect turned = rt->ScreenRect();
  EXPECT_NEAR(turned.size.x, 50.0f, 1e-2f);
  EXPECT_NEAR(turned.size.y, 100.0f, 1e-2f);
}

// A hidden popup and a counter's next figures are rasterised when their canvas is first laid
// out, ringed and plain for outlined labels, so showing them later, or fading an outline out,
// places nothing new in the atlas (no allocation mid-fight).
TEST_F(Ui, HiddenLabelsAndFiguresAreInTheAtlasBeforeTheyShow) {
  GameObject* canvas = MakeCanvas();
  GameObject* popup = engine->world.CreateGameObject("Popup", &canvas->transform());
  popup->AddComponent<RectTransform>()->sizeDelta = {400, 80};
  Text* shout = popup->AddComponent<Text>();
  shout->text = "HEADSHOT! <size=30>+50</size>";
  shout->fontSize = 54;
  shout->bold = true;
  shout->outlineColor = Color{0.04f, 0.05f, 0.08f, 0.85f};
  shout->outlineWidth = 2.5f;
  popup->SetActive(false);
  GameObject* counter = engine->world.CreateGameObject("Coins", &canvas->transform());
  counter->AddComponent<RectTransform>()->sizeDelta = {300, 60};
  Text* coins = counter->AddComponent<Text>();
  coins->text = "0";
  coins->outlineColor = shout->outlineColor;
  Frames();
  const std::uint64_t revision = ui->font().image().revision;
  popup->SetActive(true);
  coins->text = "98,765";
  Frames();
  EXPECT_EQ(ui->font().image().revision, revision);
  ASSERT_FALSE(ui->drawList().batches.empty());
  EXPECT_GT(ui->drawList().batches[0].vertices[0].outline.w, 0.0f);
  shout->outlineColor.a = 0.0f;
  coins->outlineColor.a = 0.0f;
  coins->text = "-1.5%";
  Frames();
  EXPECT_EQ(ui->font().image().revision, revision);
  EXPECT_EQ(ui->drawList().batches[0].vertices[0].outline.w, 0.0f);
}

// Glyphs are prepared again when a label joins, even on an object that already existed and is
// hidden; objects that bring no interface (shots, casings) leave the prepared canvas alone.
TEST_F(Ui, LabelJoiningAHiddenObjectIsInTheAtlasBeforeItShows) {
  GameObject* canvas = MakeCanvas();
  GameObject* banner = engine->world.CreateGameObject("Banner", &canvas->transform());
  banner->AddComponent<RectTransform>()->sizeDelta = {600, 80};
  banner->SetActive(false);
  Frames();
  const std::uint64_t joins = engine->world.watchedJoinCount();
  engine->world.CreateGameObject("Casing");
  Frames();
  EXPECT_EQ(engine->world.watchedJoinCount(), joins);

  Text* label = banner->AddComponent<Text>();
  label->text = "Qjzx WAVQ";
  label->fontSize = 61;
  Frames();
  EXPECT_GT(engine->world.watchedJoinCount(), joins);
  const std::uint64_t revision = ui->font().image().revision;
  banner->SetActive(true);
  Frames();
  EXPECT_EQ(ui->font().image().revision, revision);
  ASSERT_FALSE(ui->drawList().batches.empty());
}

// Parts joining or leaving an object already laid out show up on the next frame.
TEST_F(Ui, PartsAddedToOrRemovedFromAShownObjectDrawNextFrame) {
  GameObject* canvas = MakeCanvas();
  GameObject* box = MakeBox(canvas, "Box", {0.5f, 0.5f}, {0, 0}, {300, 60});
  Frames();
  auto vertexCount = [&] {
    std::size_t n = 0;
    for (const auto& b : ui->drawList().batches) n += b.vertices.size();
    return n;
  };
  EXPECT_EQ(vertexCount(), 6u);
  box->AddComponent<Text>()->text = "ab";
  Frames();
  EXPECT_EQ(vertexCount(), 6u + 12u);
  engine->world.DestroyImmediate(box->GetComponent<Image>());
  Frames();
  EXPECT_EQ(vertexCount(), 12u);
  box->GetComponent<Text>()->SetEnabled(false);
  Frames();
  EXPECT_EQ(vertexCount(), 0u);
}

TEST_F(Ui, DrawListFromPicturesAndLabels) {
  GameObject* canvas = MakeCanvas();
  GameObject* bar = MakeBox(canvas, "Bar", {0.5f, 0.5f}, {0, 0}, {400, 40});
  Image* img = bar->GetComponent<Image>();
  img->type = ImageType::Filled;
  img->fillAmount = 0.25f;
  img->color = Color{1, 0, 0, 1};
  GameObject* label = engine->world.CreateGameObject("Coins", &canvas->transform());
  label->AddComponent<RectTransform>()->sizeDelta = {300, 60};
  Text* text = label->AddComponent<Text>();
  text->text = "<color=#FFD700>120</color> coins";
  Frames();

  // Plain colour, sprites and glyphs share the atlas: one batch, in draw order.
  const UiDrawList& list = ui->drawList();
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].image, &ui->font().image());
  const auto& v = list.batches[0].vertices;
  ASSERT_EQ(v.size(), 6u + 6u * 8u);  // the bar, then "120coins": spaces draw nothing
  EXPECT_NEAR(v[1].position.x - v[0].position.x, 100.0f, 1e-3f);  // a quarter of 400
  EXPECT_EQ(v[0].color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(v[6].color, Vec4(1, 215 / 255.0f, 0, 1));
  // The bar samples solid white texels of the atlas.
  const UiImage& atlas = ui->font().image();
  auto texel = [&](Vec2 uv) {
    int x = static_cast<int>(uv.x * atlas.width), y = static_cast<int>(uv.y * atlas.height);
    return atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4 + 3];
  };
  EXPECT_EQ(texel(v[0].uv), 255);
  EXPECT_EQ(texel(v[2].uv), 255);

  // A steady frame reproduces the same list.
  std::vector<UiVertex> before = v;
  Frames();
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].vertices.size(), before.size());
  EXPECT_EQ(list.batches[0].vertices[11].position, before[11].position);

  // A sprite too big to share keeps its own image and so its own batch.
  ui->sprites().Register("map", SpriteFactory::Circle(512));
  img->sprite = "map";
  Frames();
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_EQ(list.batches[0].image, ui->sprites().Find("map")->image.get());
  img->sprite.clear();

  // A fader group fades everything under it; alpha 0 draws nothing.
  CanvasGroup* g = canvas->AddComponent<CanvasGroup>();
  g->alpha = 0.5f;
  Frames();
  EXPECT_NEAR(list.batches[0].vertices[0].color.w, 0.5f, 1e-5f);
  g->alpha = 0.0f;
  Frames();
  EXPECT_TRUE(list.batches.empty());
  g->alpha = 1.0f;

  // An outlined label is still one quad a letter: the ring rides on the vertices and in the atlas.
  text->outlineColor = Color{0.04f, 0.05f, 0.08f, 0.85f};
  text->outlineWidth = 2.5f;
  Frames();
  ASSERT_EQ(list.batches.size(), 1u);
  ASSERT_EQ(list.batches[0].vertices.size(), 6u + 6u * 8u);
  EXPECT_EQ(list.batches[0].vertices[0].outline.w, 0.0f);  // the bar is not ringed
  EXPECT_NEAR(list.batches[0].vertices[6].outline.w, 1.0f - 0.15f * 0.15f * 0.15f, 1e-5f);
  EXPECT_EQ(list.batches[0].vertices[6].color, Vec4(1, 215 / 255.0f, 0, 1));
  // Its quads grew by the ring on both sides.
  const float ringedWidth = list.batches[0].vertices[7].position.x - list.batches[0].vertices[6].position.x;
  EXPECT_NEAR(ringedWidth - (before[7].position.x - before[6].position.x), 8.0f, 1e-3f);
  text->outlineColor.a = 0.0f;
  Frames();
  EXPECT_EQ(list.batches[0].vertices[6].outline.w, 0.0f);
  label->SetActive(false);
  Frames();
  ASSERT_EQ(list.batches.size(), 1u);
  EXPECT_EQ(list.batches[0].vertices.size(), 6u);
}

TEST_F(Ui, AnimatorRunsPanelTriggersEvenWhilePaused) {
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeBox(canvas, "Pause", {0.5f, 0.5f}, {0, 0}, {400, 300});
  GameObject* child = MakeBox(panel, "Offer", {0.5f, 0.5f}, {0, 0}, {100, 50});
  UiAnimator* anim = panel->AddComponent<UiAnimator>();
  anim->controller.ptr = std::make_shared<UiAnimController>();
  UiAnimController& c = *anim->controller;
  c.defaultState = "In";
  c.states = {
      {"In", 0, false, "Idle", {{"", "alpha", false, {{0, 0}, {0.25f, 1}}}, {"", "scale", false, {{0, 0.5f}, {0.25f, 1}}}}, {}},
      {"Idle", 0, false, "", {}, {}},
      {"Out", 0, false, "", {{"", "y", false, {{0, 0}, {0.5f, -300}}}}, {{0.5f, "Deactivate"}}},
      {"NO", 0, false, "", {{"Offer", "active", false, {{0, 0}}}}, {}},
  };
  c.transitions = {{"*", "Out", "Out", {}}, {"*", "NO", "NO", {}}};
  ASSERT_EQ(c.Validate(), "");
  // Re-enable so the animator starts from its filled-in controller.
  panel->SetActive(false);
  panel->SetActive(true);
  engine->time.timeScale = 0.0f;  // the game is paused; the panel still animates

  RectTransform* rt = panel->GetComponent<RectTransform>();
  Frames(6, 1.0f / 60.0f);  // 0.1 s
  EXPECT_NEAR(rt->animAlpha, 0.4f, 1e-3f);
  EXPECT_NEAR(rt->ScreenRect().size.x, 400.0f * 0.7f, 0.5f);
  Frames(12);
  EXPECT_EQ(anim->stateName(), "Idle");
  EXPECT_EQ(rt->animAlpha, 1.0f);  // offsets a finished state no longer drives are reset

  anim->SetTrigger("NO");
  Frames();
  EXPECT_FALSE(child->activeSelf());

  anim->SetTrigger("Out");
  Frames(15);  // 0.25 s: half-way down
  EXPECT_NEAR(rt->ScreenRect().center().y, 360.0f - 150.0f, 6.0f);
  Frames(16);
  EXPECT_FALSE(panel->activeSelf());
  // Shown again, it starts over from its default state.
  panel->SetActive(true);
  EXPECT_EQ(anim->stateName(), "In");
  EXPECT_EQ(rt->animOffset, Vec2(0.0f));
}

TEST_F(Ui, BadButtonDataFailsTheLoadNamingTheField) {
  Write("templates/Bad.json", R"({ "name": "Bad", "components": [
      { "component": "Button", "onClick": [ { "target": "Missing", "handler": "Pause" } ] } ] })");
  try {
    engine->resources.Instantiate("Bad");
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("onClick[0].target"), std::string::npos) << e.what();
  }
  Write("templates/Bad2.json", R"({ "name": "Bad2", "components": [
      { "component": "Image", "type": "Tiled" } ] })");
  EXPECT_THROW(engine->resources.Instantiate("Bad2"), ContentError);
  Write("templates/Bad3.json", R"({ "name": "Bad3", "components": [
      { "component": "Button", "onClick": [ { "target": ".", "handler": "Pause", "argument": [1] } ] } ] })");
  EXPECT_THROW(engine->resources.Instantiate("Bad3"), ContentError);
}

TEST_F(Ui, AnimatorControllersComeFromDataAndAreChecked) {
  Write("assets/UI/Pulse.json", R"({ "defaultState": "Idle",
      "states": [ { "name": "Idle" },
                  { "name": "Pulse", "next": "Idle",
                    "tracks": [ { "property": "scale", "smooth": true,
                                  "keys": [ { "time": 0, "value": 1 }, { "time": 0.1, "value": 1.4 },
                                            { "time": 0.2, "value": 1 } ] } ] } ],
      "transitions": [ { "from": "*", "to": "Pulse", "trigger": "Scale" } ] })");
  Write("templates/Coins.json", R"({ "name": "Coins", "components": [
      { "component": "Canvas" }, { "component": "RectTransform" } ],
      "children": [ { "name": "Count", "components": [
        { "component": "RectTransform", "sizeDelta": [100, 40] },
        { "component": "Text", "text": "120" },
        { "component": "UiAnimator", "controller": "UI/Pulse" } ] } ] })");
  GameObject* a = engine->resources.Instantiate("Coins");
  GameObject* b = engine->resources.Instantiate("Coins");
  auto* animA = a->transform().Find("Count")->gameObject().GetComponent<UiAnimator>();
  auto* animB = b->transform().Find("Count")->gameObject().GetComponent<UiAnimator>();
  EXPECT_EQ(animA->controller.get(), animB->controller.get());  // one shared asset
  Frames();
  animA->SetTrigger("Scale");
  Frames(6);  // 0.1 s: the top of the pulse
  auto* rtA = a->transform().Find("Count")->gameObject().GetComponent<RectTransform>();
  auto* rtB = b->transform().Find("Count")->gameObject().GetComponent<RectTransform>();
  EXPECT_NEAR(rtA->animScale.x, 1.4f, 0.02f);
  EXPECT_EQ(rtB->animScale.x, 1.0f);  // the other copy has its own state
  EXPECT_NEAR(rtA->ScreenRect().size.x, 140.0f, 3.0f);
  Frames(12);
  EXPECT_EQ(animA->stateName(), "Idle");
  EXPECT_EQ(rtA->animScale.x, 1.0f);

  // A transition to a missing state is a load error naming the field.
  Write("assets/UI/Broken.json", R"({ "defaultState": "Idle", "states": [ { "name": "Idle" } ],
      "transitions": [ { "to": "Gone", "trigger": "Out" } ] })");
  Write("templates/Broken.json", R"({ "name": "Broken", "components": [
      { "component": "UiAnimator", "controller": "UI/Broken" } ] })");
  try {
    engine->resources.Instantiate("Broken");
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("Gone"), std::string::npos) << what;
    EXPECT_NE(what.find("controller"), std::string::npos) << what;
  }
}

TEST_F(Ui, SharedSpritesFollowTheAtlasWhenItGrows) {
  const UiSprite* knob = ui->sprites().Find("joystick_knob");
  ASSERT_NE(knob, nullptr);
  ASSERT_EQ(knob->image.get(), &ui->font().image());
  int before = ui->font().image().height;
  // Enough large glyphs to grow the atlas.
  for (std::uint32_t cp = 'A'; cp <= 'z'; ++cp) ui->font().Glyph(cp, 120, cp % 2 == 0);
  ASSERT_GT(ui->font().image().height, before);
  knob = ui->sprites().Find("joystick_knob");
  // The uvs still frame the knob's pixels: its centre texel is opaque, its corner clear.
  const UiImage& atlas = ui->font().image();
  auto alphaAt = [&](Vec2 uv) {
    int x = static_cast<int>(uv.x * atlas.width), y = static_cast<int>(uv.y * atlas.height);
    return atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4 + 3];
  };
  EXPECT_GT(alphaAt((knob->uvMin + knob->uvMax) * 0.5f), 200);
  EXPECT_EQ(alphaAt(knob->uvMin + Vec2(0.5f) / Vec2(atlas.width, atlas.height)), 0);
  EXPECT_NEAR(knob->PixelSize().x, 128.0f, 1e-3f);
  // Starting the font over keeps the pinned sprites.
  ASSERT_TRUE(ui->LoadFont(FontAtlas::kDefaultRegular, FontAtlas::kDefaultBold));
  knob = ui->sprites().Find("joystick_knob");
  EXPECT_GT(alphaAt((knob->uvMin + knob->uvMax) * 0.5f), 200);
}

namespace {

// Counts clicks of the buttons it is bound to, by name.
class ClickLog : public Component {
  DF_COMPONENT(ClickLog)
 public:
  std::vector<std::string> clicks;
  void Left() { clicks.push_back("Left"); }
  void Right() { clicks.push_back("Right"); }
  void Below() { clicks.push_back("Below"); }
  void Close() { clicks.push_back("Close"); }
  template <class V> void Handlers(V& v) {
    v("Left", &ClickLog::Left);
    v("Right", &ClickLog::Right);
    v("Below", &ClickLog::Below);
    v("Close", &ClickLog::Close);
  }
};
DF_COMPONENT_IMPL(ClickLog)

}  // namespace

class UiKeys : public Ui {
 protected:
  void SetUp() override {
    Ui::SetUp();
    engine->types.Add<ClickLog>();
    canvas = MakeCanvas();
    log = canvas->AddComponent<ClickLog>();
    left = Pressable("Left", {-300, 100});
    right = Pressable("Right", {300, 100});
    below = Pressable("Below", {-300, -200});
    below->GetComponent<Button>()->focusPriority = 1;  // where the focus starts
  }
  GameObject* Pressable(const char* name, Vec2 pos, GameObject* parent = nullptr) {
    GameObject* go = MakeBox(parent ? parent : canvas, name, {0.5f, 0.5f}, pos, {160, 80});
    Button* b = go->AddComponent<Button>();
    b->AddListener([this, name] { log->CallHandler(name); });
    return go;
  }
  void Key(df::Key k) {
    script.Push(InputEvent::KeyPress(k));
    Frames();
    script.Push(InputEvent::KeyRelease(k));
    Frames();
  }
  Button* Focused() { return ui->focus().focused(); }

  GameObject* canvas = nullptr;
  ClickLog* log = nullptr;
  GameObject *left = nullptr, *right = nullptr, *below = nullptr;
};

TEST_F(UiKeys, ArrowsMoveTheFocusAndReturnPressesIt) {
  Frames();
  // The first key only shows the focus, on the most wanted button.
  Key(df::Key::DownArrow);
  EXPECT_EQ(Focused(), below->GetComponent<Button>());
  EXPECT_TRUE(ui->focus().ringShown());
  EXPECT_TRUE(log->clicks.empty());
  Key(df::Key::UpArrow);
  EXPECT_EQ(Focused(), left->GetComponent<Button>());
  Key(df::Key::RightArrow);
  EXPECT_EQ(Focused(), right->GetComponent<Button>());
  Key(df::Key::RightArrow);  // nothing further right: the focus stays
  EXPECT_EQ(Focused(), right->GetComponent<Button>());
  Key(df::Key::Return);
  EXPECT_EQ(log->clicks, (std::vector<std::string>{"Right"}));

  // The pad's d-pad and A do the same.
  script.Push(InputEvent::PadConnect(0, true));
  script.Push(InputEvent::PadPress(0, PadButton::DpadLeft, true));
  Frames();
  script.Push(InputEvent::PadPress(0, PadButton::DpadLeft, false));
  script.Push(InputEvent::PadPress(0, PadButton::A, true));
  Frames();
  EXPECT_EQ(log->clicks, (std::vector<std::string>{"Right", "Left"}));

  // A button that cannot be pressed is passed over.
  script.Push(InputEvent::PadPress(0, PadButton::A, false));
  Frames();
  right->GetComponent<Button>()->interactable = false;
  Frames();
  Key(df::Key::RightArrow);
  EXPECT_EQ(Focused(), left->GetComponent<Button>());
  // A touch hides the ring; the next key shows it again before anything is pressed.
  Tap({5, 5});
  EXPECT_FALSE(ui->focus().ringShown());
  Key(df::Key::Return);
  EXPECT_EQ(log->clicks.size(), 2u);
  EXPECT_TRUE(ui->focus().ringShown());
}

TEST_F(UiKeys, APanelOverTheScreenKeepsFocusAndEscapeInsideIt) {
  GameObject* panel = MakeBox(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {1280, 720});
  panel->GetComponent<Image>()->raycastTarget = true;  // the shade takes every touch
  GameObject* close = Pressable("Close", {0, 250}, panel);
  close->GetComponent<Button>()->shortcut = "Escape";
  Frames();
  Key(df::Key::DownArrow);
  EXPECT_EQ(Focused(), close->GetComponent<Button>());  // the buttons under the shade are out of reach
  Key(df::Key::DownArrow);
  EXPECT_EQ(Focused(), close->GetComponent<Button>());

  // Escape presses the panel's close button and is used up: later readers see no press.
  script.Push(InputEvent::KeyPress(df::Key::Escape));
  Frames();
  EXPECT_EQ(log->clicks, (std::vector<std::string>{"Close"}));
  EXPECT_FALSE(input().GetKeyDown(df::Key::Escape));
  script.Push(InputEvent::KeyRelease(df::Key::Escape));
  panel->SetActive(false);
  Frames();
  // With no panel, Escape reaches whoever asks (the quit question).
  script.Push(InputEvent::KeyPress(df::Key::Escape));
  Frames();
  EXPECT_TRUE(input().GetKeyDown(df::Key::Escape));
}

TEST_F(Ui, PortraitLayoutPlacesAnObjectOnATallScreen) {
  GameObject* canvas = MakeCanvas();
  GameObject* play = MakeBox(canvas, "Play", {1, 0}, {-100, 100}, {200, 80});
  PortraitLayout* upright = play->AddComponent<PortraitLayout>();
  upright->anchorMin = upright->anchorMax = {0.5f, 0.0f};
  upright->anchoredPosition = {0, 60};
  upright->sizeDelta = {400, 100};
  Frames();
  UiRect wide = play->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(wide.center().x, 1180, 1e-3f);
  EXPECT_NEAR(wide.size.x, 200, 1e-3f);
  ui->SetScreenSize({720, 1280});
  Frames();
  UiRect tall = play->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(tall.center().x, 360, 1e-3f);
  EXPECT_NEAR(tall.center().y, 60, 1e-3f);
  EXPECT_NEAR(tall.size.x, 400, 1e-3f);
}
