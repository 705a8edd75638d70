// What a shipped level submits to the renderer: the player's hidden armour (scaled to
// nothing) is not drawn, distant characters and scenery draw their lower-detail versions,
// and the player's head and body in front of the camera keep every triangle (only pieces a
// few pixels across, a collar or the eyes, may already draw coarser).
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
  for (df::MeshRenderer* r : pieces) {
    const df::Mesh* m = r->sharedMesh();
    if (m && (m->name == "HeadPart" || m->name == "ChestPart" || m->name == "HipsPart"))
      for (const df::MeshLod& l : m->lods()) coarse.insert(l.mesh.get());
  }
  ASSERT_EQ(coarse.size(), 3u) << "the player's head, chest and hips carry lower-detail versions";
  for (const df::DrawBatch& b : h.runtime->renderer->queue().opaque())
    EXPECT_EQ(coarse.count(b.mesh), 0u) << b.mesh->name << ": the player is close, so drawn in full";
}

}  // namespace
