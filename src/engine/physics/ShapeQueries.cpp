/*
 * Answers two questions about boxes, spheres and capsules without running a simulation: whether
 * two of them touch, and where a segment first enters one. DescribeShape turns a Bullet shape and
 * its frame into a WorldShape, which ShapesTouch and SegmentHit then take as input. Both pick a
 * routine by kind, and mostly work in one shape's local frame, where the shape is centred on the
 * origin and boxes line up with the axes. Distances stay squared and are compared with squared
 * radii. Nothing is kept between calls.
 */
#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace df::physics_detail {

namespace {

using Kind = WorldShape::Kind;

// Mostly compared with squared lengths, but BoxEntry and SegmentBoxDistance2 compare it with a
// plain component of the direction.
constexpr btScalar kParallel = 1e-12f;

btScalar Clamp01(btScalar x) { return std::clamp(x, btScalar(0), btScalar(1)); }

btVector3 Axis(int axis) {
  btVector3 v(0, 0, 0);
  v[axis] = 1;
  return v;
}

// World end points of a capsule's core segment.
void CoreSegment(const WorldShape& c, btVector3& p, btVector3& q) {
  // The ends are the centres of the round caps, so the radius is not included and callers add it
  // themselves.
  const btVector3 h = Axis(c.axis) * c.halfHeight;
  p = c.frame * -h;
  q = c.frame * h;
}

btScalar PointSegmentDistance2(const btVector3& x, const btVector3& p, const btVector3& q) {
  const btVector3 d = q - p;
  const btScalar len2 = d.length2();
  // A segment shrunk to a point would divide by zero; t = 0 measures to p instead.
  const btScalar t = len2 > kParallel ? Clamp01((x - p).dot(d) / len2) : btScalar(0);
  return (x - (p + d * t)).length2();
}

// Closest points of two segments (Ericson, Real-Time Collision Detection, 5.1.9).
btScalar SegmentSegmentDistance2(const btVector3& p1, const btVector3& q1, const btVector3& p2,
                                 const btVector3& q2) {
  const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= kParallel && e <= kParallel) return r.length2();
  if (a <= kParallel) {
    t = Clamp01(f / e);
  } else {
    const btScalar c = d1.dot(r);
    if (e <= kParallel) {
      s = Clamp01(-c / a);
    } else {
      const btScalar b = d1.dot(d2);
      const btScalar denom = a * e - b * b;
      // Parallel segments have a zero denominator and no single closest pair, so s = 0 is taken
      // and t follows from it.
      s = denom > 0 ? Clamp01((b * f - c * e) / denom) : btScalar(0);
      t = (b * s + f) / e;
      // Once t is clamped to an end of the second segment, the earlier s no longer fits, so s is
      // solved again for that end point.
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).length2();
}

// Takes a point in the box's local frame and gives zero inside or on the surface. Only axes where
// the point is beyond the half extent count: half (1, 1, 1) and point (3, 2, 0) give 4 + 1 = 5.
btScalar PointBoxDistance2(const btVector3& p, const btVector3& half) {
  btScalar d2 = 0;
  for (int i = 0; i < 3; ++i) {
    const btScalar out = std::abs(p[i]) - half[i];
    if (out > 0) d2 += out * out;
  }
  return d2;
}

// Bullet's contact tests see a box as its core grown by the margin in every direction.
btVector3 BoxCore(const WorldShape& box) {
  return btVector3(std::max(box.half.x() - box.margin, btScalar(0)), std::max(box.half.y() - box.margin, btScalar(0)),
                   std::max(box.half.z() - box.margin, btScalar(0)));
}

// Separating axes of two oriented boxes (Ericson, 4.4.1); touching counts.
bool BoxesTouch(const WorldShape& a, const WorldShape& b) {
  const btMatrix3x3& A = a.frame.getBasis();
  const btMatrix3x3& B = b.frame.getBasis();
  const btMatrix3x3 R = A.transposeTimes(B);  // R[i][j] = A axis i . B axis j
  const btVector3 t = A.transpose() * (b.frame.getOrigin() - a.frame.getOrigin());
  // The small term keeps near-parallel edge pairs from producing a null axis.
  btScalar absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) absR[i][j] = std::abs(R[i][j]) + 1e-6f;
  const btVector3& ea = a.half;
  const btVector3& eb = b.half;
  for (int i = 0; i < 3; ++i) {
    const btScalar rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const btScalar ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const btScalar d = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::abs(d) > ra + eb[j]) return false;
  }
  // The nine cross products of an edge of each box. Without them, two boxes that are apart only
  // edge to edge would be reported as touching.
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const btScalar rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const btScalar d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::abs(d) > ra + rb) return false;
    }
  }
  return true;
}

// The other shape must be a sphere or a capsule. The margin moves from the box to the radius: half
// 1 with margin 0.04 and a sphere of radius 0.5 becomes core 0.96 and reach 0.54. Across a face
// that is still 1.5, but edges and corners are rounded.
bool BoxTouches(const WorldShape& box, const WorldShape& other) {
  const btVector3 core = BoxCore(box);
  if (other.kind == Kind::Sphere) {
    const btScalar r = other.radius + box.margin;
    return PointBoxDistance2(box.frame.invXform(other.frame.getOrigin()), core) <= r * r;
  }
  btVector3 p, q;
  CoreSegment(other, p, q);
  const btScalar r = other.radius + box.margin;
  return SegmentBoxDistance2(box.frame.invXform(p), box.frame.invXform(q), core) <= r * r;
}

// Entry of the segment a + t d (local frame, sphere at `centre`) for t in [0, 1).
bool SphereEntry(const btVector3& a, const btVector3& d, const btVector3& centre, btScalar r, btScalar& t) {
  const btVector3 o = a - centre;
  const btScalar A = d.length2(), B = o.dot(d), C = o.length2() - r * r;
  // A start inside or on the sphere is no entry, and a segment without length has no direction to
  // solve for.
  if (C <= 0 || A <= kParallel) return false;
  const btScalar disc = B * B - A * C;
  if (disc < 0) return false;
  // The smaller root is the entry. From x = -3 moving 4 toward a unit sphere at the origin, A =
  // 16, B = -12 and C = 8, so t = (12 - 4) / 16 = 0.5, at x = -1.
  t = (-B - std::sqrt(disc)) / A;
  return t >= 0 && t < 1;
}

// Narrows the range of t to the part inside all three slabs; the axis entered last gives the face
// that was hit. With half 1, a start at x = -3 and a move of 4 along x, t1 = 0.5, t2 = 1 and the
// normal is -x.
bool BoxEntry(const btVector3& a, const btVector3& d, const btVector3& half, btScalar& fraction, btVector3& n) {
  btScalar enter = 0, exit = 1;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    // No movement along this axis: the start is either within the slab for the whole segment or
    // never, and dividing would be meaningless.
    if (std::abs(d[i]) < kParallel) {
      if (a[i] < -half[i] || a[i] > half[i]) return false;
      continue;
    }
    btScalar t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
    btScalar s = -1;
    // Moving in the negative direction enters through the positive face, hence the swapped times
    // and the positive sign.
    if (t1 > t2) std::swap(t1, t2), s = 1;
    if (t1 > enter) enter = t1, axis = i, sign = s;
    exit = std::min(exit, t2);
    if (enter > exit) return false;
  }
  if (axis < 0 || enter >= 1) return false;  // the start is inside, or the box lies past the end
  fraction = enter;
  n = btVector3(0, 0, 0);
  n[axis] = sign;
  return true;
}

// Takes the earliest entry among the side and the two cap spheres, in the capsule's local frame.
// The normal comes back unnormalised; SegmentHit scales it.
bool CapsuleEntry(const WorldShape& c, const btVector3& a, const btVector3& d, btScalar& fraction, btVector3& n) {
  const int k = c.axis;
  const btVector3 top = Axis(k) * c.halfHeight;
  const btScalar r = c.radius;
  if (PointSegmentDistance2(a, -top, top) <= r * r) return false;
  bool hit = false;
  btScalar best = 1;
  // The side: the infinite cylinder around the axis, within the core's length.
  btVector3 a2 = a, d2 = d;
  // Dropping the axis component turns the cylinder into a circle test, and makes the side normal
  // purely radial. A segment along the axis leaves nothing to solve, so only the caps can be hit.
  a2[k] = 0;
  d2[k] = 0;
  const btScalar A = d2.length2();
  if (A > kParallel) {
    const btScalar B = a2.dot(d2), C = a2.length2() - r * r;
    const btScalar disc = B * B - A * C;
    if (disc >= 0) {
      const btScalar t = (-B - std::sqrt(disc)) / A;
      const btScalar y = a[k] + t * d[k];
      // Hits on the infinite cylinder past the core's ends are not on the capsule; the cap spheres
      // decide there.
      if (t >= 0 && t < best && std::abs(y) <= c.halfHeight) {
        best = t;
        hit = true;
        n = a2 + d2 * t;
      }
    }
  }
  // The two end caps.
  for (const btVector3& centre : {top, -top}) {
    btScalar t;
    if (SphereEntry(a, d, centre, r, t) && t < best) {
      best = t;
      hit = true;
      n = a + d * t - centre;
    }
  }
  if (!hit) return false;
  fraction = best;
  return true;
}

}  // namespace

// Returns false for any other shape type, with only the frame written, so the result must be
// checked first. Bound is the radius of a sphere around the frame's origin that encloses the whole
// shape; ShapesTouch depends on it never being too small.
bool DescribeShape(const btCollisionShape& shape, const btTransform& frame, WorldShape& out) {
  out.frame = frame;
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      out.kind = Kind::Box;
      out.half = box.getHalfExtentsWithMargin();
      out.margin = box.getMargin();
      out.bound = out.half.length();
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE:
      out.kind = Kind::Sphere;
      out.radius = static_cast<const btSphereShape&>(shape).getRadius();
      out.bound = out.radius;
      return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      out.kind = Kind::Capsule;
      out.radius = capsule.getRadius();
      out.halfHeight = capsule.getHalfHeight();
      out.axis = capsule.getUpAxis();
      out.bound = out.halfHeight + out.radius;
      return true;
    }
    default:
      return false;
  }
}

// The fraction runs from 0 at from toward 1 at to, and a start inside the shape gives no hit. Use
// the outputs only after true: a missed sphere can still have changed fraction.
bool SegmentHit(const WorldShape& s, const btVector3& from, const btVector3& to, btScalar& fraction,
                btVector3& normal) {
  const btVector3 a = s.frame.invXform(from);
  const btVector3 d = s.frame.invXform(to) - a;
  btVector3 n;
  switch (s.kind) {
    case Kind::Box:
      if (!BoxEntry(a, d, s.half, fraction, n)) return false;
      break;
    case Kind::Sphere:
      if (!SphereEntry(a, d, btVector3(0, 0, 0), s.radius, fraction)) return false;
      n = a + d * fraction;
      break;
    case Kind::Capsule:
      if (!CapsuleEntry(s, a, d, fraction, n)) return false;
      break;
  }
  // Only the rotation applies to a direction; the frame's origin must stay out of it.
  normal = s.frame.getBasis() * n;
  const btScalar len2 = normal.length2();
  if (len2 > 0) normal /= std::sqrt(len2);
  return true;
}

btScalar SegmentBoxDistance2(const btVector3& p0, const btVector3& p1, const btVector3& half) {
  // Squared distance along the segment is convex and quadratic between the points where the
  // segment crosses a face plane: minimise each piece in closed form.
  const btVector3 d = p1 - p0;
  // Room for both ends plus two face crossings on each of three axes.
  btScalar ts[8];
  int n = 0;
  ts[n++] = 0;
  ts[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) <= kParallel) continue;
    for (const btScalar face : {-half[i], half[i]}) {
      const btScalar t = (face - p0[i]) / d[i];
      if (t > 0 && t < 1) ts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i)  // at most eight: insertion sort
    for (int j = i; j > 0 && ts[j] < ts[j - 1]; --j) std::swap(ts[j], ts[j - 1]);
  btScalar best = std::min(PointBoxDistance2(p0, half), PointBoxDistance2(p1, half));
  for (int k = 0; k + 1 < n; ++k) {
    const btScalar lo = ts[k], hi = ts[k + 1];
    // Equal neighbours arise when the segment crosses two planes at once; such a piece has no
    // length.
    if (!(hi > lo)) continue;
    // No plane is crossed within a piece, so its midpoint shows which faces it lies beyond.
    // Setting the derivative to zero gives t = -B / A. With half (1, 1, 1), from (0, 3, 0) to (3,
    // 0, 0), the middle piece has A = 18 and B = -9, so t = 0.5 and the squared distance is 0.5.
    const btVector3 mid = p0 + d * ((lo + hi) * 0.5f);
    btScalar A = 0, B = 0;
    for (int i = 0; i < 3; ++i) {
      if (mid[i] > half[i]) A += d[i] * d[i], B += d[i] * (p0[i] - half[i]);
      else if (mid[i] < -half[i]) A += d[i] * d[i], B += d[i] * (p0[i] + half[i]);
    }
    // No axis outside its slab changes along this piece: the distance is constant on it.
    const btScalar t = A > 0 ? std::clamp(-B / A, lo, hi) : (lo + hi) * 0.5f;
    best = std::min(best, PointBoxDistance2(p0 + d * t, half));
  }
  return best;
}

bool ShapesTouch(const WorldShape& a, const WorldShape& b) {
  // Most candidates of a crowded broadphase are far apart: their bounding spheres say so.
  const btScalar reach = a.bound + b.bound;
  if ((a.frame.getOrigin() - b.frame.getOrigin()).length2() > reach * reach) return false;
  // Swapping halves the pairs to handle, and the cases below need it: they count on Box ordering
  // before Sphere, and Sphere before Capsule.
  if (b.kind < a.kind) return ShapesTouch(b, a);
  const btScalar r = a.radius + b.radius;
  switch (a.kind) {
    case Kind::Box:
      return b.kind == Kind::Box ? BoxesTouch(a, b) : BoxTouches(a, b);
    case Kind::Sphere:
      if (b.kind == Kind::Sphere) return (a.frame.getOrigin() - b.frame.getOrigin()).length2() <= r * r;
      {
        btVector3 p, q;
        CoreSegment(b, p, q);
        return PointSegmentDistance2(a.frame.getOrigin(), p, q) <= r * r;
      }
    case Kind::Capsule: {
      btVector3 p1, q1, p2, q2;
      CoreSegment(a, p1, q1);
      CoreSegment(b, p2, q2);
      return SegmentSegmentDistance2(p1, q1, p2, q2) <= r * r;
    }
  }
  return false;
}

}  // namespace df::physics_detail
