#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PortraitLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiRegistry.h"

namespace df {

void RegisterUiTypes(TypeRegistry& types) {
  types.Add<Canvas>();
  types.Add<RectTransform>();
  types.Add<Image>();
  types.Add<Text>();
  types.Add<Button>();
  types.Add<CanvasGroup>();
  types.Add<UiAnimator>();
  types.Add<Joystick>();
  types.Add<PortraitLayout>();
}

namespace {

bool HasCanvasAbove(const GameObject& go) {
  for (const Transform* t = go.transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : _engine(engine) {
  LoadFont(FontAtlas::kDefaultRegular, FontAtlas::kDefaultBold, &_fontError);
  _engine.SetService<UiSystem>(this);
  _engine.SetService<UiDrawList>(&_drawList);
  // What PrefillGlyphs reads: shots, casings and ragdolls bring none of these.
  for (const ComponentType* t : {&Text::StaticType(), &Image::StaticType(), &Joystick::StaticType(), &UiAnimator::StaticType()})
    _engine.world.WatchJoins(*t);
  _engine.AddSystem(*this);
}

UiSystem::~UiSystem() {
  _engine.RemoveSystem(*this);
  if (_engine.GetService<UiSystem>() == this) _engine.SetService<UiSystem>(nullptr);
  if (_engine.GetService<UiDrawList>() == &_drawList) _engine.SetService<UiDrawList>(nullptr);
  if (_blockerInstalledOn && _engine.GetService<Input>() == _blockerInstalledOn)
    _blockerInstalledOn->SetTouchBlocker(nullptr);
}

bool UiSystem::LoadFont(const std::string& regularPath, const std::string& boldPath, std::string* error) {
  std::string err;
  bool ok = _font.Load(regularPath, boldPath, &err);
  _fontError = ok ? std::string() : err;
  if (error) *error = err;
  return ok;
}

void UiSystem::SetScreenSize(Vec2 pixels) {
  _screen = pixels;
  if (Input* in = input()) in->SetScreenSize(pixels);
}

Input* UiSystem::input() const { return _engine.GetService<Input>(); }

GameObject* UiSystem::Raycast(Vec2 p) const {
  int h = UiHitTestTopmost(_hits, p);
  return h >= 0 ? _hitInfo[h].object.Get() : nullptr;
}

bool UiSystem::BlocksTouch(Vec2 p) const { return UiHitTestTopmost(_hits, p) >= 0; }

void UiSystem::BeginFrame() {
  Input* in = input();
  if (!in) return;
  if (_blockerInstalledOn != in) {
    // From the next input frame on, touches over the interface keep off the joystick.
    in->SetTouchBlocker([this](glm::vec2 p) { return BlocksTouch(p); });
    in->SetScreenSize(_screen);
    _blockerInstalledOn = in;
  }
  ProcessTouches(*in);
}

void UiSystem::ProcessTouches(Input& in) {
  auto live = [](Button* b) { return b && b->isActiveAndEnabled() && b->IsInteractable(); };
  auto buttonAt = [this](Vec2 p) -> Button* {
    int h = UiHitTestTopmost(_hits, p);
    return h >= 0 ? _hitInfo[h].button.Get() : nullptr;
  };
  for (int i = 0; i < in.touchCount(); ++i) {
    Touch t = in.GetTouch(i);
    if (t.phase == TouchPhase::Began) {
      Button* b = buttonAt(t.position);
      if (live(b)) _presses.push_back(Press{t.fingerId, Ref<Button>(b)});
    }
    auto it = std::find_if(_presses.begin(), _presses.end(), [&](const Press& p) { return p.finger == t.fingerId; });
    if (it == _presses.end()) continue;
    Button* b = it->button.Get();
    if (!b) {
      _presses.erase(it);
      continue;
    }
    bool over = buttonAt(t.position) == b;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      b->_pressed = false;
      _presses.erase(it);
      // A click needs the finger to come up on the button it went down on.
      if (t.phase == TouchPhase::Ended && over && live(b)) b->Click();
    } else {
      b->_pressed = over;
    }
  }
  // Fingers that vanished without an end (input released everything) press nothing.
  std::erase_if(_presses, [&](const Press& p) {
    for (int i = 0; i < in.touchCount(); ++i)
      if (in.GetTouch(i).fingerId == p.finger) return false;
    if (Button* b = p.button.Get()) b->_pressed = false;
    return true;
  });

  // Topmost first. A key (Escape on a panel's close button) presses only the topmost button
  // bound to it and is used up, so the panel under it or the quit question does not see it.
  for (size_t i = _shortcuts.size(); i-- > 0;) {
    Button* b = _shortcuts[i].Get();
    if (!live(b) || !in.GetButtonDown(b->shortcut)) continue;
    const Key key = KeyFromName(b->shortcut);
    b->Click();
    if (key != Key::None) in.ConsumeKeyDown(key);
  }

  _focus.Navigate(in, [this](Button& b, Vec2 p) {
    int h = UiHitTestTopmost(_hits, p);
    return h >= 0 && _hitInfo[h].button.Get() == &b;
  });
}

void UiSystem::LateUpdate(float) {
  UiRegistry<UiAnimator>::Collect(_engine.world, _animators);
  for (UiAnimator* a : _animators) {
    if (!a->isActiveAndEnabled()) continue;  // hidden by an earlier one's event
    a->Tick(a->unscaledTime ? _engine.time.unscaledDeltaTime : _engine.time.deltaTime);
  }
  Rebuild();
}

void UiSystem::Rebuild() {
  Input* in = input();
  // The input service tracks the window (its source sees resizes); follow it.
  if (in && _blockerInstalledOn == in) _screen = in->screenSize();
  // Once the game has shown a touch layout with a stick, the stick is live only while one
  // is shown; before that (bots, tests without an interface) it stays on.
  UiRegistry<Joystick>::Collect(_engine.world, _joysticks);
  _sawJoystick |= !_joysticks.empty();
  if (in && _sawJoystick) in->joystick().settings.enabled = !_joysticks.empty();
  // Glyphs first met while tessellating can grow the atlas and move its uvs: lay out once
  // more in that case (the glyphs are cached by then).
  for (int pass = 0; pass < 2; ++pass) {
    std::uint64_t generation = _font.generation();
    BuildOnce();
    if (_font.generation() == generation) break;
  }
}

void UiSystem::BuildOnce() {
  _builder.Begin(_drawList);
  _hits.clear();
  _hitInfo.clear();
  _shortcuts.clear();
  _focus.BeginLayout();
  _stickConfigured = false;

  _portrait = _screen.y > _screen.x;
  UiRegistry<Canvas>::Collect(_engine.world, _canvases);
  std::erase_if(_canvases, [](Canvas* c) { return !c->enabled() || HasCanvasAbove(c->gameObject()); });
  // Insertion sort: stable, and no buffer as std::stable_sort might take.
  for (size_t i = 1; i < _canvases.size(); ++i)
    for (size_t j = i; j > 0 && _canvases[j - 1]->sortingOrder > _canvases[j]->sortingOrder; --j)
      std::swap(_canvases[j - 1], _canvases[j]);

  for (Canvas* c : _canvases) {
    float s = CanvasScale(c->ScaleData(), _screen);
    c->_scale = s;
    const std::uint64_t joined = _engine.world.watchedJoinCount();
    if (c->_prefilledScale != s || c->_prefilledJoins != joined) {
      c->_prefilledScale = s;
      c->_prefilledJoins = joined;
      PrefillGlyphs(c->gameObject(), s);
    }
    UiRect root{Vec2(0.0f), _screen / s};
    Walk(c->gameObject(), root, UiAffine::Scale(Vec2(s)), UiGroupState{}, nullptr, s, true);
  }
  if (_focus.ringShown()) {
    // The focus ring, over everything: a rounded outline a little outside the button.
    ImageMeshData d;
    d.sprite = _sprites.Find("rounded_outline");
    d.color = Vec4(1.0f, 0.85f, 0.35f, 1.0f);
    d.type = ImageType::Sliced;
    UiRect r = _focus.focusRect();
    const float grow = 6.0f;
    BuildImageMesh(d, UiRect{r.min - Vec2(grow), r.size + Vec2(2.0f * grow)}, UiAffine{}, _builder);
  }
  _builder.End();
}

// Rasterises what every label under `go` shows, hidden ones too, with the figures of each size
// it uses, gives each its layout room, makes its images' and sticks' sprites and its animators'
// room: a popup or counter first shown mid-fight allocates nothing.
void UiSystem::PrefillGlyphs(GameObject& go, float s) {
  if (Text* txt = go.GetComponent<Text>()) {
    constexpr std::size_t kUsualText = 64, kUsualRuns = 8;
    txt->_layouter.Reserve(txt->_quads);
    txt->_key.text.reserve(kUsualText);
    txt->_rich.text.reserve(kUsualText);
    txt->_rich.runs.reserve(kUsualRuns);
    RichTextStyle base;
    base.size = txt->fontSize;
    base.bold = txt->bold;
    ParseRichText(txt->text, base, txt->richText, txt->_rich);
    const int basePx = std::max(1, static_cast<int>(std::lround(txt->fontSize * s)));
    // An outlined label draws ringed glyphs, and plain ones whenever its outline is faded out:
    // both sets are placed now. The ring is in screen pixels, as the layout asks for it.
    auto prefill = [&](float ringPixels) {
      _font.PrefillFigures(basePx, txt->bold, ringPixels);
      for (const RichTextRun& run : txt->_rich.runs) {
        const int px = std::max(1, static_cast<int>(std::lround(run.style.size * s)));
        _font.PrefillFigures(px, run.style.bold, ringPixels);
        const std::string_view piece = txt->_rich.RunText(run);
        for (std::size_t i = 0; i < piece.size();)
          _font.Glyph(DecodeUtf8(piece.data(), piece.size(), i), px, run.style.bold, ringPixels);
      }
    };
    prefill(0.0f);
    if (txt->outlined()) prefill(txt->outlineWidth * s);
    txt->_key.generation = ~0ull;  // parsed here: the next layout starts afresh
  }
  if (Image* img = go.GetComponent<Image>(); img && !img->sprite.empty()) _sprites.Find(img->sprite);
  if (Joystick* js = go.GetComponent<Joystick>()) {
    _sprites.Find(js->baseSprite);
    _sprites.Find(js->knobSprite);
    _sprites.Find(js->backingSprite);
    if (js->backingColor.a > 0.0f) _sprites.Layered(js->baseSprite, js->backingSprite, Joystick::kBackingScale);
  }
  if (UiAnimator* anim = go.GetComponent<UiAnimator>()) anim->Prepare();
  for (Transform* child : go.transform().children()) PrefillGlyphs(child->gameObject(), s);
}

void UiSystem::Walk(GameObject& go, const UiRect& parentRect, const UiAffine& parentToScreen,
                    UiGroupState group, Button* nearest, float s, bool isRoot) {
  if (!go.activeSelf()) return;
  RectTransform* rt = go.GetComponent<RectTransform>();
  // One scan of the object's components when they may have changed, not one per part per frame.
  RectTransform::Siblings found;
  const RectTransform::Siblings* parts = &found;
  const std::uint64_t liveVersion = go.world().liveVersion();
  if (rt && rt->_siblings.liveVersion == liveVersion && rt->_siblings.owner == &go) {
    parts = &rt->_siblings;
  } else {
    found = {liveVersion, &go, go.GetComponent<Button>(), go.GetComponent<PortraitLayout>(),
             go.GetComponent<CanvasGroup>(), go.GetComponent<Image>(), go.GetComponent<Text>(),
             go.GetComponent<Joystick>()};
    if (rt) rt->_siblings = found;
  }
  auto enabled = [](auto* c) { return c && c->enabled() ? c : nullptr; };
  Button* btn = enabled(parts->button);

  UiRect rect = parentRect;
  UiAffine toScreen = parentToScreen;
  if (!isRoot) {
    RectLayoutData d;
    if (rt) {
      d = rt->LayoutData();
      if (_portrait)
        if (PortraitLayout* p = enabled(parts->portrait)) p->ApplyTo(d, rt->animOffset);
    } else {  // a plain object in the tree stretches over its parent
      d.anchorMin = Vec2(0.0f);
      d.anchorMax = Vec2(1.0f);
      d.sizeDelta = Vec2(0.0f);
    }
    if (btn && btn->_pressed) d.scale *= btn->pressedScale;
    RectLayoutResult r = LayoutRect(d, parentRect);
    rect = r.rect;
    toScreen = parentToScreen * r.localToParent;
  }
  if (rt) {
    rt->_laidOut = true;
    rt->_rect = rect;
    rt->_toScreen = toScreen;
    rt->_parentRect = parentRect;
    rt->_parentToScreen = parentToScreen;
  }

  if (CanvasGroup* cg = enabled(parts->group))
    group = group.Under(cg->alpha, cg->interactable, cg->blocksRaycasts, cg->ignoreParentGroups);
  if (rt) group.alpha *= rt->animAlpha;
  if (btn) {
    btn->_groupInteractable = group.interactable;
    if (rt && group.interactable && group.blocksRaycasts && group.alpha > 0.01f) _focus.AddCandidate(*btn, rt->ScreenRect());
    if (!btn->shortcut.empty()) _shortcuts.push_back(Ref<Button>(btn));
    nearest = btn;
  }
  Vec4 tint = btn ? btn->CurrentTint().vec() : Vec4(1.0f);

  if (Image* img = enabled(parts->image)) {
    ImageMeshData d;
    d.sprite = img->overrideSprite() ? img->overrideSprite()
               : img->sprite.empty()   ? _sprites.Find(UiSpriteLibrary::kSolidName)
                                       : _sprites.Find(img->sprite);
    d.color = img->color.vec() * tint;
    d.color.w *= group.alpha;
    d.type = img->type;
    d.fillMethod = img->fillMethod;
    d.fillOrigin = img->fillOrigin;
    d.fillAmount = img->fillAmount;
    d.fillClockwise = img->fillClockwise;
    d.preserveAspect = img->preserveAspect;
    d.canvasScale = s;
    BuildImageMesh(d, rect, toScreen, _builder);
    if (img->raycastTarget) AddHit(go, rect, toScreen, group, nearest);
  }

  if (Text* txt = enabled(parts->text)) {
    txt->Refresh(_font, rect.size, s);
    if (group.alpha > 0.0f && !txt->_quads.empty()) {
      std::vector<UiVertex>& v = _builder.Vertices(&_font.image());
      // Outlined glyphs carry their ring in the atlas; the shader lays the fill over it, so
      // each letter is one quad (offset copies cost several times the pixels).
      Vec4 ring(0.0f);
      if (txt->outlined()) {
        ring = txt->outlineColor.vec() * tint;
        // The content's outline colours were tuned layered about three deep along a letter's
        // edge; one ring keeps that darkness.
        ring.w = (1.0f - std::pow(1.0f - std::clamp(ring.w, 0.0f, 1.0f), 3.0f)) * group.alpha;
      }
      for (const TextGlyphQuad& q : txt->_quads) {
        Vec4 c = q.color * tint;
        c.w *= group.alpha;
        auto vert = [&](Vec2 p, Vec2 uv) { return UiVertex{toScreen.Apply(rect.min + p), uv, c, ring}; };
        UiVertex bl = vert(q.min, {q.uvMin.x, q.uvMax.y});
        UiVertex br = vert({q.max.x, q.min.y}, q.uvMax);
        UiVertex tr = vert(q.max, {q.uvMax.x, q.uvMin.y});
        UiVertex tl = vert({q.min.x, q.max.y}, q.uvMin);
        v.insert(v.end(), {bl, br, tr, bl, tr, tl});
      }
    }
    if (txt->raycastTarget) AddHit(go, rect, toScreen, group, nearest);
  }

  if (Joystick* js = enabled(parts->joystick)) DrawJoystick(*js, rect, toScreen, group, s);

  for (Transform* child : go.transform().children())
    Walk(child->gameObject(), rect, toScreen, group, nearest, s, false);
}

void UiSystem::AddHit(GameObject& go, const UiRect& rect, const UiAffine& toScreen, const UiGroupState& group,
                      Button* nearest) {
  // Squashed to nothing (scale 0): it cannot be touched.
  if (std::abs(toScreen.Determinant()) < 1e-12f) return;
  UiHitElement e;
  e.rect = rect;
  e.screenToLocal = toScreen.Inverse();
  e.group = group;
  e.id = static_cast<int>(_hitInfo.size());
  _hits.push_back(e);
  _hitInfo.push_back(HitInfo{Ref<GameObject>(&go), Ref<Button>(nearest)});
}

void UiSystem::DrawJoystick(Joystick& js, const UiRect& rect, const UiAffine& toScreen, const UiGroupState& group,
                            float s) {
  Input* in = input();
  if (!in) return;
  VirtualJoystick& stick = in->joystick();
  if (!_stickConfigured) {  // the first shown stick decides
    _stickConfigured = true;
    stick.settings.radius = js.radius * s;
    stick.settings.deadZone = js.deadZone;
    stick.settings.leftHand = js.leftHand;
    stick.settings.maxStartHeight = js.maxStartHeight;
  }
  Vec2 base, knob;
  if (stick.active()) {
    base = stick.origin();
    knob = stick.knob();
  } else if (js.showIdle) {
    base = knob = toScreen.Apply(rect.center());
  } else {
    return;
  }
  auto draw = [&](const UiSprite* sprite, Color color, Color under, Vec2 center, float size) {
    ImageMeshData d;
    d.sprite = sprite;
    d.color = color.vec();
    d.color.w *= group.alpha;
    d.under = under.vec();
    d.under.w *= group.alpha;
    float px = size * s;
    BuildImageMesh(d, UiRect{center - Vec2(px * 0.5f), Vec2(px)}, UiAffine{}, _builder);
  };
  const Color none{0.0f, 0.0f, 0.0f, 0.0f};
  if (js.backingColor.a > 0.0f) {
    // The base over its backing disc in one picture: the stick is the largest thing on the
    // HUD, and each of its pixels is blended once instead of twice.
    if (const UiSprite* both = _sprites.Layered(js.baseSprite, js.backingSprite, Joystick::kBackingScale)) {
      draw(both, js.baseColor, js.backingColor, base, js.baseSize * Joystick::kBackingScale);
    } else {
      draw(_sprites.Find(js.backingSprite), js.backingColor, none, base, js.baseSize * Joystick::kBackingScale);
      draw(_sprites.Find(js.baseSprite), js.baseColor, none, base, js.baseSize);
    }
  } else {
    draw(_sprites.Find(js.baseSprite), js.baseColor, none, base, js.baseSize);
  }
  draw(_sprites.Find(js.knobSprite), js.knobColor, none, knob, js.knobSize);
}

}  // namespace df
