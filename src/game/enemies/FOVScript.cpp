/*
 * Draws an enemy's field of view as a flat fan that stops at obstacles. LateUpdate rebuilds the
 * mesh at intervals while the cone is on screen; DrawFieldOfView casts rays across the angle,
 * refines obstacle edges with FindEdge and joins the points into triangles. Start must have
 * created the mesh first.
 */
#include "game/enemies/FOVScript.h"

#include <cmath>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

DF_COMPONENT_IMPL(FOVScript)

void FOVScript::Start() {
  viewMesh = std::make_shared<df::Mesh>("View Mesh");
  if (viewMeshFilter) viewMeshFilter->SetMesh(viewMesh);
}

// Angles run from +Z towards +X: 0 gives (0, 0, 1) and 90 gives (1, 0, 0). A local angle has the
// object's yaw added first.
df::Vec3 FOVScript::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
  const float a = angleInDegrees * 0.017453292f;
  return df::Vec3(std::sin(a), 0.0f, std::cos(a));
}

ViewCastInfo FOVScript::ViewCast(float globalAngle) const {
  const df::Vec3 dir = DirFromAngle(globalAngle, true);
  const df::Vec3 origin = transform().position();
  df::RaycastHit hit;
  if (df::Physics::Raycast(origin, dir, hit, viewRadius, static_cast<std::uint32_t>(obstacleMask))) {
    return {true, hit.point, hit.distance, globalAngle};
  }
  // A miss still yields a point, at full radius, so the fan's rim has no gaps.
  return {false, origin + dir * viewRadius, viewRadius, globalAngle};
}

// Narrows down an obstacle's edge by halving the angle between two differing rays: a gap of 2
// degrees is 0.125 after 4 rounds. A side that never moves keeps a zero point, which
// DrawFieldOfView skips.
EdgeInfo FOVScript::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
  float minAngle = minViewCast.angle;
  float maxAngle = maxViewCast.angle;
  df::Vec3 minPoint(0.0f), maxPoint(0.0f);
  for (int i = 0; i < edgeResolveIterations; ++i) {
    const float angle = (minAngle + maxAngle) / 2.0f;
    const ViewCastInfo c = ViewCast(angle);
    const bool exceeded = std::fabs(minViewCast.dst - c.dst) > edgeDstThreshold;
    if (c.hit == minViewCast.hit && !exceeded) {
      minAngle = angle;
      minPoint = c.point;
    } else {
      maxAngle = angle;
      maxPoint = c.point;
    }
  }
  return {minPoint, maxPoint};
}

bool FOVScript::ConeOnScreen() const {
  const df::MeshRenderer* renderer = viewMeshFilter.Get();
  if (!renderer || !renderer->isActiveAndEnabled()) return false;
  const df::RenderSystem* render = df::Engine::Current().GetService<df::RenderSystem>();
  if (!render || !render->prepareFrames()) return false;
  const df::Camera* camera = df::Camera::Rendering();
  return camera && camera->View().SeesSphere(transform().position(), viewRadius + maskCutawayDst);
}

void FOVScript::LateUpdate() {
  if (!viewMesh) return;
  if (!ConeOnScreen()) {
    // Clearing the flag also bypasses the interval, so the first visible frame rebuilds at once.
    _current = false;  // whatever it shows now is out of date when it comes into view
    return;
  }
  const double now = df::GameTime().time;
  if (_current && now < _nextRebuild) return;
  _current = true;
  _nextRebuild = now + kRebuildInterval;
  DrawFieldOfView();
}

void FOVScript::DrawFieldOfView() {
  if (!viewMesh) return;
  // A view angle of 90 with a resolution of 0.5 gives 45 steps of 2 degrees, hence 46 rays.
  const int stepCount = static_cast<int>(std::lround(viewAngle * meshResolution));
  if (stepCount <= 0) return;
  const float stepAngle = viewAngle / static_cast<float>(stepCount);
  const float yaw = transform().eulerAngles().y;
  std::vector<df::Vec3>& points = _points;
  points.clear();
  ViewCastInfo previous;
  for (int i = 0; i <= stepCount; ++i) {
    const float angle = yaw - viewAngle / 2.0f + stepAngle * static_cast<float>(i);
    const ViewCastInfo cast = ViewCast(angle);
    if (i > 0) {
      const bool exceeded = std::fabs(previous.dst - cast.dst) > edgeDstThreshold;
      // An edge lies between two rays if just one hits, or if both hit at clearly different
      // distances, as with one obstacle behind another.
      if (previous.hit != cast.hit || (previous.hit && cast.hit && exceeded)) {
        const EdgeInfo edge = FindEdge(previous, cast);
        if (edge.pointA != df::Vec3(0.0f)) points.push_back(edge.pointA);
        if (edge.pointB != df::Vec3(0.0f)) points.push_back(edge.pointB);
      }
    }
    points.push_back(cast.point);
    previous = cast;
  }
  std::vector<df::Vec3>& vertices = _vertices;
  // Vertex 0 stays at the local origin as the fan's tip, so rim point k is stored at k + 1.
  vertices.assign(points.size() + 1, df::Vec3(0.0f));
  std::vector<std::uint32_t>& triangles = _triangles;
  triangles.clear();
  for (size_t k = 0; k < points.size(); ++k) {
    vertices[k + 1] = transform().InverseTransformPoint(points[k]) + df::Vec3(0.0f, 0.0f, maskCutawayDst);
  }
  // Every triangle joins the tip to two neighbouring rim points: 4 points make 5 vertices and 3
  // triangles.
  for (size_t k = 0; k + 2 < vertices.size(); ++k) {
    triangles.push_back(0);
    triangles.push_back(static_cast<std::uint32_t>(k + 1));
    triangles.push_back(static_cast<std::uint32_t>(k + 2));
  }
  viewMesh->Clear();
  viewMesh->SetVertices(vertices);
  viewMesh->SetTriangles(triangles);
  viewMesh->RecalculateNormals();
  viewMesh->MarkChanged();
}
