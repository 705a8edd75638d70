#pragma once
// How a level's geometry is voxelised. The defaults suit the game's characters (radius 0.5,
// height 2) and keep a 100 m level well inside one load's time budget.
namespace df {

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;   // steps and kerbs an agent walks up
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.25f;       // half the radius: walls are eroded by exactly one radius
  float cellHeight = 0.1f;
  int tileSize = 128;           // cells per tile side (32 m at the default cell size)
  float minRegionSize = 2.0f;   // m; smaller islands (box tops, ledges) are dropped
  float mergeRegionSize = 5.0f; // m; regions smaller than this merge into neighbours
  float maxEdgeLength = 12.0f;  // m
  float maxSimplificationError = 1.3f;  // cells
  float detailSampleDistance = 6.0f;    // cells; 0 turns detail sampling off
  float detailSampleMaxError = 1.0f;    // cell heights
};

}  // namespace df
