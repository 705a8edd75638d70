#pragma once
// Closed-form answers for the only shapes colliders make (boxes, spheres, capsules): where a
// segment first enters one, and whether two of them touch. Ray casts and trigger tracking use
// these instead of Bullet's general convex machinery (convex casts, GJK and EPA), which is
// several times slower and allocates collision algorithms.
//
// The volumes are the ones Bullet's own tests see, so results stay as they were: a ray meets
// the exact box (the engine always answered box rays exactly); for contacts a box is rounded
// by its collision margin against spheres and capsules (Bullet's sphere-box and GJK tests
// shrink it by the margin and add the margin back as a radius) and sharp against another box
// (Bullet's box-box test uses the full extents).
#include <LinearMath/btTransform.h>

class btCollisionShape;

namespace df::physics_detail {

struct WorldShape {
  enum class Kind { Box, Sphere, Capsule } kind = Kind::Sphere;
  btTransform frame;    // the shape's world frame
  btVector3 half;       // box: full half extents
  btScalar margin = 0;  // box: the rounding contact tests see
  btScalar radius = 0;  // sphere, capsule
  btScalar halfHeight = 0;  // capsule: half the length of its core segment
  int axis = 1;             // capsule: local axis of the core segment
  btScalar bound = 0;       // radius of a sphere round the frame's origin holding the shape
};

// False for shapes colliders never make.
bool DescribeShape(const btCollisionShape& shape, const btTransform& frame, WorldShape& out);

// The first point of the segment from→to inside the shape, as a fraction of the segment in
// [0, 1), with the outward normal there. A segment that starts inside (or on) the shape does
// not hit it.
bool SegmentHit(const WorldShape& s, const btVector3& from, const btVector3& to, btScalar& fraction,
                btVector3& normal);

// Whether the two volumes touch or overlap.
bool ShapesTouch(const WorldShape& a, const WorldShape& b);

// Exposed for tests: the squared distance between segment [p0, p1] and the box [-half, half],
// both in the box's frame.
btScalar SegmentBoxDistance2(const btVector3& p0, const btVector3& p1, const btVector3& half);

}  // namespace df::physics_detail
