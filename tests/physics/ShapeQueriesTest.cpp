// The closed-form shape answers behind ray casts and trigger contacts, on cases whose answer
// is known exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/ShapeQueries.h"

namespace df::physics_detail {
namespace {

// Checks three geometry functions against answers worked out by hand. Box, Sphere and Capsule fill
// in a WorldShape directly, with no physics world behind it, so a failure points at the geometry
// alone. Two tests walk a table of named cases, one passing segments to SegmentHit and one passing
// pairs of shapes to ShapesTouch, and the last calls SegmentBoxDistance2 with plain numbers. The
// tests share no state and can run in any order.
WorldShape Box(btVector3 half, btVector3 at = {0, 0, 0}, btQuaternion q = btQuaternion::getIdentity(),
               btScalar margin = 0) {
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  s.frame = btTransform(q, at);
  s.half = half;
  s.margin = margin;
  s.bound = half.length();
  return s;
}
WorldShape Sphere(btScalar r, btVector3 at = {0, 0, 0}) {
  WorldShape s;
  s.kind = WorldShape::Kind::Sphere;
  s.frame = btTransform(btQuaternion::getIdentity(), at);
  s.radius = r;
  s.bound = r;
  return s;
}
// halfHeight measures the core segment from the centre to the middle of a cap, without the cap
// itself, so the tip lies at halfHeight + r: radius 0.5 and halfHeight 1 reach 1.5. axis picks the
// local direction of that segment, 0 for x, 1 for y, 2 for z, before q turns it.
WorldShape Capsule(btScalar r, btScalar halfHeight, int axis, btVector3 at = {0, 0, 0},
                   btQuaternion q = btQuaternion::getIdentity()) {
  WorldShape s;
  s.kind = WorldShape::Kind::Capsule;
  s.frame = btTransform(q, at);
  s.radius = r;
  s.halfHeight = halfHeight;
  s.axis = axis;
  s.bound = halfHeight + r;
  return s;
}

// fraction is the entry point as a share of the way from from to to: a sphere of radius 1 centred
// at z = 5 is entered at z = 4 on a segment from 0 to 10, giving 0.4. Rows with hit false carry
// filler in fraction and normal, which the test does not compare.
struct RayCase {
  const char* what;
  WorldShape shape;
  btVector3 from, to;
  bool hit;
  btScalar fraction;
  btVector3 normal;
};

// A segment that starts inside a shape is expected to miss it, even though it leaves through the
// surface; the three "from inside" rows hold that rule for sphere, capsule and box.
TEST(ShapeQueries, SegmentsEnterShapesWhereTheGeometrySays) {
  // Turns a box's long x half-size of 2 onto z, so the box centred at z = 5 is entered at 3, not
  // 4, and the fraction is 0.3.
  const btQuaternion quarterY(btVector3(0, 1, 0), SIMD_HALF_PI);
  const RayCase cases[] = {
      {"sphere head on", Sphere(1, {0, 0, 5}), {0, 0, 0}, {0, 0, 10}, true, 0.4f, {0, 0, -1}},
      {"sphere missed by a hair", Sphere(1, {1.001f, 0, 5}), {0, 0, 0}, {0, 0, 10}, false, 0, {}},
      {"sphere beyond the end", Sphere(1, {0, 0, 5}), {0, 0, 0}, {0, 0, 3.9f}, false, 0, {}},
      {"sphere behind", Sphere(1, {0, 0, -5}), {0, 0, 0}, {0, 0, 10}, false, 0, {}},
      {"from inside a sphere", Sphere(1), {0, 0, 0.5f}, {0, 0, 10}, false, 0, {}},
      {"capsule side", Capsule(0.5f, 1, 1, {0, 0, 5}), {0, 0.8f, 0}, {0, 0.8f, 10}, true, 0.45f, {0, 0, -1}},
      {"capsule cap from above", Capsule(0.5f, 1, 1, {0, 0, 0}), {0, 5, 0}, {0, -5, 0}, true, 0.35f, {0, 1, 0}},
      {"capsule along z, side", Capsule(0.5f, 1, 2, {3, 0, 0}), {0, 0, 0.5f}, {10, 0, 0.5f}, true, 0.25f, {-1, 0, 0}},
      {"capsule turned onto x", Capsule(0.5f, 1, 1, {0, 0, 5}, btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI)),
       {0.8f, 0, 0}, {0.8f, 0, 10}, true, 0.45f, {0, 0, -1}},
      {"capsule parallel to its axis misses", Capsule(0.5f, 1, 1, {1, 0, 0}), {0.4f, -5, 0}, {0.4f, 5, 0}, false, 0, {}},
      {"from inside a capsule", Capsule(0.5f, 1, 1), {0, 1.2f, 0}, {0, 10, 0}, false, 0, {}},
      {"box face", Box({1, 1, 1}, {0, 0, 5}), {0, 0, 0}, {0, 0, 10}, true, 0.4f, {0, 0, -1}},
      {"turned box", Box({2, 1, 1}, {0, 0, 5}, quarterY), {0, 0, 0}, {0, 0, 10}, true, 0.3f, {0, 0, -1}},
      {"box edge grazed", Box({1, 1, 1}, {1, 0, 5}), {0, 0, 0}, {0, 0, 10}, true, 0.4f, {0, 0, -1}},
      {"from inside a box", Box({1, 1, 1}), {0, 0, 0}, {0, 0, 10}, false, 0, {}},
  };
  for (const RayCase& c : cases) {
    // Starts outside the valid range, so a hit reported without writing the fraction fails the
    // comparison below.
    btScalar f = -1;
    btVector3 n(0, 0, 0);
    const bool hit = SegmentHit(c.shape, c.from, c.to, f, n);
    EXPECT_EQ(hit, c.hit) << c.what;
    // A wrong hit flag has already been reported above; fraction and normal mean something only
    // when both sides say hit.
    if (!hit || !c.hit) continue;
    EXPECT_NEAR(f, c.fraction, 1e-5f) << c.what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], c.normal[i], 1e-4f) << c.what;
  }
}

// Exact contact counts as touching: two unit spheres with centres 2 apart are expected to touch,
// and at 2.01 they are not.
struct TouchCase {
  const char* what;
  WorldShape a, b;
  bool touch;
};

TEST(ShapeQueries, VolumesTouchAsTheGeometrySays) {
  // Turned 45 degrees, a box of half-size 1 reaches sqrt(2), about 1.414, along x. Against an
  // unturned box contact ends at 2.414, between the rows at 2.4 and 2.45; with both turned it ends
  // at 2.828, between 2.82 and 2.85.
  const btQuaternion eighthY(btVector3(0, 1, 0), SIMD_PI * 0.25f);
  // A box's margin lies within half, not outside it. With margin 0.1 the core corner is at 0.9,
  // and a sphere centre at 1.05 on each axis is 0.15 * sqrt(3), about 0.26, away, more than the
  // 0.2 that sphere radius and margin span together. The sharp corner at 1 is only about 0.087
  // away, within the sphere's 0.1.
  const TouchCase cases[] = {
      {"spheres apart", Sphere(1), Sphere(1, {2.01f, 0, 0}), false},
      {"spheres touching", Sphere(1), Sphere(1, {2, 0, 0}), true},
      {"sphere on a capsule's cap", Sphere(0.5f, {0, 1.99f, 0}), Capsule(0.5f, 1, 1), true},
      {"sphere past a capsule's cap", Sphere(0.5f, {0, 2.01f, 0}), Capsule(0.5f, 1, 1), false},
      {"crossed capsules", Capsule(0.3f, 2, 0), Capsule(0.3f, 2, 2, {0, 0.59f, 0}), true},
      {"crossed capsules apart", Capsule(0.3f, 2, 0), Capsule(0.3f, 2, 2, {0, 0.61f, 0}), false},
      {"parallel capsules", Capsule(0.3f, 1, 1), Capsule(0.3f, 1, 1, {0.59f, 1.5f, 0}), true},
      {"sphere at a box face", Box({1, 1, 1}), Sphere(0.5f, {1.49f, 0, 0}), true},
      {"sphere off a box face", Box({1, 1, 1}), Sphere(0.5f, {1.51f, 0, 0}), false},
      // A rounded corner: the core box plus the margin.
      {"sphere at a sharp corner of a rounded box", Box({1, 1, 1}, {0, 0, 0}, btQuaternion::getIdentity(), 0.1f),
       Sphere(0.1f, {1.05f, 1.05f, 1.05f}), false},
      {"sphere at a sharp corner of a box", Box({1, 1, 1}), Sphere(0.1f, {1.05f, 1.05f, 1.05f}), true},
      {"capsule lying across a box top", Box({1, 1, 1}), Capsule(0.25f, 3, 0, {0, 1.24f, 0}), true},
      {"capsule above a box top", Box({1, 1, 1}), Capsule(0.25f, 3, 0, {0, 1.26f, 0}), false},
      {"capsule reaching past a box edge", Box({1, 1, 1}), Capsule(0.2f, 1, 1, {1.3f, 0, 1.1f}), false},
      {"capsule through a box", Box({1, 1, 1}), Capsule(0.1f, 5, 2), true},
      {"boxes face to face", Box({1, 1, 1}), Box({1, 1, 1}, {2, 0, 0}), true},
      {"boxes apart", Box({1, 1, 1}), Box({1, 1, 1}, {2.01f, 0, 0}), false},
      {"turned box near a corner", Box({1, 1, 1}), Box({1, 1, 1}, {2.4f, 0, 0}, eighthY), true},
      {"turned box past a corner", Box({1, 1, 1}), Box({1, 1, 1}, {2.45f, 0, 0}, eighthY), false},
      {"turned box edge to edge", Box({1, 1, 1}, {0, 0, 0}, eighthY), Box({1, 1, 1}, {2.82f, 0, 0}, eighthY), true},
      {"turned boxes apart", Box({1, 1, 1}, {0, 0, 0}, eighthY), Box({1, 1, 1}, {2.85f, 0, 0}, eighthY), false},
  };
  for (const TouchCase& c : cases) {
    EXPECT_EQ(ShapesTouch(c.a, c.b), c.touch) << c.what;
    // The answer must not depend on argument order. The table lists mixed kinds in one order only,
    // so this call covers the other.
    EXPECT_EQ(ShapesTouch(c.b, c.a), c.touch) << c.what << " (swapped)";
  }
}

// The result is the squared distance, and the box sits centred on the origin, so callers must
// bring the segment into the box's frame first.
TEST(ShapeQueries, SegmentToBoxDistanceIsTheClosestApproach) {
  const btVector3 half(1, 1, 1);
  EXPECT_FLOAT_EQ(SegmentBoxDistance2({3, 0, 0}, {3, 5, 0}, half), 4.0f);
  // The closest point lies in the middle of the segment: its ends are at squared distance 4 * 4 +
  // 1 = 17, so looking at the ends alone would not give 1.
  EXPECT_FLOAT_EQ(SegmentBoxDistance2({-5, 2, 0}, {5, 2, 0}, half), 1.0f);  // passes over the top face
  EXPECT_FLOAT_EQ(SegmentBoxDistance2({-5, 0, 0}, {5, 0, 0}, half), 0.0f);  // straight through
  // Past a corner along the diagonal direction (2, 2, 0) - (1, 1, 0) = (1, 1, 0) away.
  EXPECT_NEAR(SegmentBoxDistance2({4, 0, 0}, {0, 4, 0}, half), 2.0f, 1e-5f);
}

}  // namespace
}  // namespace df::physics_detail
