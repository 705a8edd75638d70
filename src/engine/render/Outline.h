#pragma once
// A front outline around a listed set of renderers, drawn over everything while the
// component is enabled. An empty list outlines the renderers of this object and its
// children.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace df {

class MeshRenderer;

class Outline : public Component {
  DF_COMPONENT(Outline)
 public:
  std::vector<Ref<MeshRenderer>> renderers;
  Color outlineColor{1.0f, 0.55f, 0.1f, 1.0f};
  float outlineWidth = 3.0f;  // pixels

  template <class V>
  void Fields(V& v) {
    v("renderers", renderers);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
  }

  void OnEnable() override;
  void OnDisable() override;
  ~Outline() override;
};

}  // namespace df
