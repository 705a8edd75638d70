#pragma once
// The skin variants of one enemy skin type; EnemySkin shows exactly one of them.
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

struct EnemySkinTypeSetup {
  std::vector<df::Ref<df::MeshRenderer>> skinRenderers;
  template <class V> void Fields(V& v) { v("skinRenderers", skinRenderers); }
};
