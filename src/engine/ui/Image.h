#pragma once
// A picture: a tinted sprite (or a plain colour), simple, nine-sliced or filled.
#include <memory>
#include <string>
#include "engine/core/ComponentType.h"
#include "engine/ui/ImageMesh.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiSprite.h"

namespace df {

class Image : public Component {
  DF_COMPONENT(Image)
 public:
  Color color;
  std::string sprite;  // a sprite library name; empty draws the plain colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  bool raycastTarget = true;

  template <class V> void Fields(V& v) {
    v("color", color);
    v("sprite", sprite);
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillAmount", fillAmount);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
    v("raycastTarget", raycastTarget);
  }

  // A sprite made at run time, drawn instead of the named one until cleared.
  void SetSprite(std::shared_ptr<const UiSprite> s) { _override = std::move(s); }
  const UiSprite* overrideSprite() const { return _override.get(); }

 private:
  std::shared_ptr<const UiSprite> _override;
};

}  // namespace df
