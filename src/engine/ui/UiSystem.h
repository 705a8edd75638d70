#pragma once
// The interface in the frame: in the input phase it turns this frame's touches and gamepad
// shortcuts into button presses and clicks (hit testing what was drawn last frame); after
// the late-frame callbacks it runs the interface animators, lays out every canvas and
// tessellates it into the UiDrawList the renderer draws last. Register it after the
// InputSystem. It publishes itself and its UiDrawList as engine services.
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Engine.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/UiDrawListBuilder.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiSpriteLibrary.h"

namespace df {

class Button;
class Canvas;
class Input;
class Joystick;
class UiAnimator;

class UiSystem : public EngineSystem {
 public:
  // Loads the default font (DejaVu Sans); a failure leaves labels blank and fontError() set.
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Screen size in pixels; also handed to the input service, whose size the interface
  // follows from then on (an SDL source keeps it to the window's).
  void SetScreenSize(Vec2 pixels);
  Vec2 screenSize() const { return _screen; }

  bool LoadFont(const std::string& regularPath, const std::string& boldPath, std::string* error = nullptr);
  const std::string& fontError() const { return _fontError; }
  FontAtlas& font() { return _font; }
  UiSpriteLibrary& sprites() { return _sprites; }
  const UiDrawList& drawList() const { return _drawList; }

  // The topmost object drawn last frame that takes touches at a screen point, or nullptr.
  GameObject* Raycast(Vec2 screenPoint) const;
  bool BlocksTouch(Vec2 screenPoint) const;

  void BeginFrame() override;
  void LateUpdate(float dt) override;
  // Lays out and tessellates now (LateUpdate does this every frame after the animators).
  void Rebuild();
  // The keyboard and gamepad focus.
  const UiFocus& focus() const { return _focus; }

 private:
  struct HitInfo {
    Ref<GameObject> object;
    Ref<Button> button;
  };
  struct Press {
    int finger;
    Ref<Button> button;
  };

  Input* input() const;
  void ProcessTouches(Input& in);
  void BuildOnce();
  void PrefillGlyphs(GameObject& go, float s);
  void Walk(GameObject& go, const UiRect& parentRect, const UiAffine& parentToScreen, UiGroupState group,
            Button* nearest, float scale, bool isRoot);
  void AddHit(GameObject& go, const UiRect& rect, const UiAffine& toScreen, const UiGroupState& group,
              Button* nearest);
  void DrawJoystick(Joystick& js, const UiRect& rect, const UiAffine& toScreen, const UiGroupState& group,
                    float scale);

  Engine& _engine;
  Vec2 _screen{1280.0f, 720.0f};
  FontAtlas _font;
  std::string _fontError;
  UiSpriteLibrary _sprites{&_font};
  UiDrawList _drawList;
  UiDrawListBuilder _builder;

  std::vector<UiHitElement> _hits;
  std::vector<HitInfo> _hitInfo;
  std::vector<Ref<Button>> _shortcuts;
  std::vector<Press> _presses;
  UiFocus _focus;
  Input* _blockerInstalledOn = nullptr;
  bool _stickConfigured = false;
  bool _sawJoystick = false;
  bool _portrait = false;  // taller than wide: objects with a PortraitLayout use it

  // Reused every frame so a steady frame does not allocate.
  std::vector<Canvas*> _canvases;
  std::vector<UiAnimator*> _animators;
  std::vector<Joystick*> _joysticks;
};

// Adds the interface component types to the registry for content loading.
void RegisterUiTypes(TypeRegistry& types);

}  // namespace df
