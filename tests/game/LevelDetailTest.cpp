// What a shipped level submits to the renderer: the player's hidden armour (scaled to
// nothing) is not drawn, distant characters and scenery draw their lower-detail versions,
// and the player in front of the camera keeps every triangle.
#include <algorithm>
#include <set>
#include <vector>

#include "GameHarness.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/PlayerController.h"

namespace {

TEST(LevelDetail, HiddenPartsAreSkippedAndOnlyDistantOnesDrawCoarser) {
  dftest::GameHarness h("level-detail");
  h.runtime->render.SetPrepareFrames(true);
  ASSERT_TRUE(h.StartLevel(1, 90));
  const df::RenderStats& stats = h.runtime->renderer->stats();
  EXPECT_GE(stats.itemsCollapsed, 1) << "armour pieces the player does not wear";
  EXPECT_GE(stats.itemsAtLowerDetail, 10) << "enemies down the street, poles and trees";
  EXPECT_LT(stats.itemsAtLowerDetail, stats.itemsVisible);

  PlayerController* player = h.engine->world.FindObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  std::vector<df::MeshRenderer*> pieces;
  player->gameObject().GetComponentsInChildren<df::MeshRenderer>(pieces);
  std::set<const df::Mesh*> coarse;
  for (df::MeshRenderer* r : pieces)
    if (const df::Mesh* m = r->sharedMesh())
      for (const df::MeshLod& l : m->lods()) coarse.insert(l.mesh.get());
  ASSERT_FALSE(coarse.empty()) << "the player's pieces carry lower-detail versions";
  for (const df::DrawBatch& b : h.runtime->renderer->queue().opaque())
    EXPECT_EQ(coarse.count(b.mesh), 0u) << b.mesh->name << ": the player is close, so drawn in full";
}

}  // namespace
