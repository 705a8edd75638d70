#pragma once
// A patrolling enemy's view cone, drawn on the ground as a fan mesh cut by obstacles.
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

  void Start() override;
  void LateUpdate() override;
  df::Vec3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
  ViewCastInfo ViewCast(float globalAngle) const;
  EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;

 private:
  // Kept between frames so redrawing the cone does not allocate.
  std::vector<df::Vec3> _points;
  std::vector<df::Vec3> _vertices;
  std::vector<std::uint32_t> _triangles;
};
