#pragma once
// A patrolling enemy's view cone, drawn on the ground as a fan mesh cut by obstacles. The
// cone is only looked at, never asked (perception casts its own rays), so it is rebuilt only
// while it can be seen: its renderer shown, frames being drawn and the cone inside the
// rendering camera's view; and then at kRebuildInterval, as the fan is kept in the enemy's
// own frame and follows it in between.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

struct ViewCastInfo {
  bool hit = false;
  df::Vec3 point{0.0f};
  float dst = 0.0f;
  float angle = 0.0f;
};

struct EdgeInfo {
  df::Vec3 pointA{0.0f};
  df::Vec3 pointB{0.0f};
};

class FOVScript : public df::Component {
  DF_COMPONENT(FOVScript)
 public:
  float viewRadius = 10.0f;
  float viewAngle = 90.0f;
  int obstacleMask = 0;
  float meshResolution = 0.5f;
  int edgeResolveIterations = 4;
  float edgeDstThreshold = 0.5f;
  float maskCutawayDst = 0.1f;
  df::Ref<df::MeshRenderer> viewMeshFilter;
  std::shared_ptr<df::Mesh> viewMesh;
  df::Ref<df::GameObject> lookAtPos;

  template <class V> void Fields(V& v) {
    v("viewRadius", viewRadius);
    v("viewAngle", viewAngle);
    v("obstacleMask", obstacleMask);
    v("meshResolution", meshResolution);
    v("edgeResolveIterations", edgeResolveIterations);
    v("edgeDstThreshold", edgeDstThreshold);
    v("maskCutawayDst", maskCutawayDst);
    v("viewMeshFilter", viewMeshFilter);
    v("lookAtPos", lookAtPos);
  }

  static constexpr double kRebuildInterval = 1.0 / 20.0;

  void Start() override;
  void LateUpdate() override;
  // Casts the fan and refills the mesh, whether or not anyone sees it.
  void DrawFieldOfView();
  bool ConeOnScreen() const;
  df::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  ViewCastInfo ViewCast(float globalAngle) const;
  EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;

 private:
  // Kept between frames so redrawing the cone does not allocate.
  std::vector<df::Vec3> _points;
  std::vector<df::Vec3> _vertices;
  std::vector<std::uint32_t> _triangles;
  double _nextRebuild = 0.0;
  bool _current = false;  // the mesh shows the cone as of the last rebuild, seen since
};
