#pragma once
// The body a costume needs: sleeves, trousers, gloves and limb thickness that go with it.
// Bodies are rigid pieces on their bones, so a costume hung on the chest cannot reach the
// limbs; instead, while the costume is shown, it re-dresses the body's own pieces (a mesh, a
// material, shown or hidden). Whichever costume is shown last wins, so switching between two
// that touch the same pieces needs no undo.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRef.h"
#include "engine/render/MeshRenderer.h"

struct OutfitPiece {
  df::Ref<df::MeshRenderer> renderer;
  df::MeshRef mesh;                     // none keeps the piece's mesh
  df::AssetRef<df::Material> material;  // none keeps the piece's material
  bool shown = true;                    // false hides the piece (a face under a mask)

  template <class V> void Fields(V& v) {
    v("renderer", renderer);
    v("mesh", mesh);
    v("material", material);
    v("shown", shown);
  }
};

class Outfit : public df::Component {
  DF_COMPONENT(Outfit)
 public:
  std::vector<OutfitPiece> pieces;

  template <class V> void Fields(V& v) { v("pieces", pieces); }

  void OnEnable() override { Wear(); }
  void Wear();
};
