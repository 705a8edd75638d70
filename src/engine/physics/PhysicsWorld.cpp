/*
 * Creates, changes, steps and destroys Bullet bodies and colliders behind generational handles.
 * Callers pass a handle, Impl::Get turns it into a live slot or null, and the edit goes into the
 * slot's desc and from there into Bullet. Solid colliders on a body become children of its
 * compound shape, while triggers and bodiless colliders are collision objects of their own. Step
 * runs the simulation, caps spin, moves triggers along with their bodies and then compares the
 * overlapping pairs with the previous list. Enter, Stay and Exit events gather in _events, which
 * disabling or destroying something also adds to between steps.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BulletMemory.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/ShapeQueries.h"

namespace df {


// Reports only the first field that fails, and `error` may be null. The centre is checked for each
// type, the other fields only where the type uses them.
bool ValidateShape(const ShapeDesc& s, ShapeError* error) {
  auto fail = [&](const char* field, std::string message) {
    if (error) *error = {field, std::move(message)};
    return false;
  };
  char buf[128];
  if (!Finite(s.center)) return fail("center", "is not a finite vector");
  switch (s.type) {
    case ShapeType::Box:
      if (!Finite(s.size)) return fail("size", "is not a finite vector");
      // Zero passes, so a flat box is allowed: size (1, 0, 1) gives half extents (0.5, 0, 0.5),
      // and BoxMargin then brings the collision margin down to 0.
      if (s.size.x < 0 || s.size.y < 0 || s.size.z < 0) {
        std::snprintf(buf, sizeof buf, "is negative (%g, %g, %g)", s.size.x, s.size.y,
                      s.size.z);
        return fail("size", buf);
      }
      break;
    case ShapeType::Capsule:
      if (!std::isfinite(s.height) || s.height < 0) {
        std::snprintf(buf, sizeof buf, "is negative or not finite (%g)", s.height);
        return fail("height", buf);
      }
      // SizeOf uses the direction as an index into the scale vector, so a value outside 0 to 2
      // would read past its components.
      if (s.direction < 0 || s.direction > 2) {
        std::snprintf(buf, sizeof buf, "must be 0, 1 or 2 (is %d)", s.direction);
        return fail("direction", buf);
      }
      // A capsule's radius obeys the sphere's rule. Height is not compared with it: height 1 with
      // radius 1 passes, and SizeOf clamps the cylinder, 1 - 2, to 0, which leaves a ball.
      [[fallthrough]];
    case ShapeType::Sphere:
      if (!std::isfinite(s.radius) || s.radius < 0) {
        std::snprintf(buf, sizeof buf, "is negative or not finite (%g)", s.radius);
        return fail("radius", buf);
      }
      break;
  }
  return true;
}

void PhysicsWorld::Impl::TouchTrigger(const btCollisionObject& trigger, const btCollisionObject& other) {
  // Collision objects made by Place carry their collider slot here; bodies carry -1 and so cannot
  // take the trigger's role.
  const int t = trigger.getUserIndex();
  if (t <= 0) return;
  const bool triggerHears = colliders[t].hearsTriggers;
  // A pair nobody listens to is left untracked (in a crowd, most are volumes brushing
  // neighbours' limbs).
  if (!triggerHears && other.getUserIndex() > 0 && !colliders[other.getUserIndex()].hearsTriggers) return;
  WorldShape ts;
  if (!DescribeShape(*trigger.getCollisionShape(), trigger.getWorldTransform(), ts)) return;
  auto test = [&](int o, const btCollisionShape& shape, const btTransform& frame) {
    WorldShape os;
    // The compound's placeholder has index -1 and drops out here. Hearing is asked again for each
    // part, since a body's own flag only says that some solid part of it hears.
    if (o <= 0 || (!triggerHears && !colliders[o].hearsTriggers)) return;
    if (!DescribeShape(shape, frame, os) || !ShapesTouch(ts, os)) return;
    // Lower slot first whatever is the trigger, so two triggers meet once and a pair survives
    // either side turning into a trigger or back (a capsule passing a vault).
    const auto a = static_cast<std::uint32_t>(t), b = static_cast<std::uint32_t>(o);
    // Trigger 7 touching collider 3 is stored as (3, 7), the same key that 3 touching 7 would
    // give.
    scratch.push_back(PairKey(std::min(a, b), std::max(a, b)));
  };
  // A positive index means a standalone collider or trigger; otherwise the object is a body and
  // its shape is the compound built in CreateBody.
  if (other.getUserIndex() > 0) {
    test(other.getUserIndex(), *other.getCollisionShape(), other.getWorldTransform());
    return;
  }
  // A body: each of its solid parts.
  const auto* compound = static_cast<const btCompoundShape*>(other.getCollisionShape());
  const btTransform& bodyT = other.getWorldTransform();
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    const btCollisionShape* child = compound->getChildShape(i);
    // Child transforms are relative to the body, so each is brought into world space before the
    // test.
    test(child->getUserIndex(), *child, bodyT * compound->getChildTransform(i));
  }
}

// The broadphase keeps every trigger's candidates as persistent pairs; each step answers them
// with yes/no overlap tests, which neither allocate nor solve for penetration.
void PhysicsWorld::Impl::TrackTriggers(std::vector<TriggerEvent>& events) {
  // Holds the older pair list left by the last swap. Clearing keeps its capacity, so a step
  // allocates only when there are more pairs than before.
  scratch.clear();
  // Only trigger pairs where a side hears: in a crowd the rest are thousands.
  pairCache.ForEachHeard([&](const btBroadphasePair& p) {
    const auto* a = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject);
    // The broadphase drops pairs that have come apart only a few at a time; where both bounds
    // are current (nothing simulated moved them after they were set) they say so at once.
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() &&
        !TestAabbAgainstAabb2(p.m_pProxy0->m_aabbMin, p.m_pProxy0->m_aabbMax, p.m_pProxy1->m_aabbMin,
                              p.m_pProxy1->m_aabbMax))
      return;
    // When both sides are triggers one call is enough, because the key does not depend on which
    // side plays the trigger.
    if (!a->hasContactResponse()) TouchTrigger(*a, *b);
    else if (!b->hasContactResponse()) TouchTrigger(*b, *a);
  });
  // The merge below and the binary searches in AreTouching both need ascending keys without
  // duplicates.
  std::sort(scratch.begin(), scratch.end());
  scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());

  // Merge old and new pair lists: both → Stay, new only → Enter, old only → Exit.
  auto emit = [&](TriggerPhase phase, std::uint64_t key) { events.push_back(Event(phase, key)); };
  // With old keys {5, 9} and new keys {5, 12}: 5 is in both and stays, 9 is smaller than 12 and
  // exits, then the old list is used up and 12 enters and stays.
  std::size_t i = 0, j = 0;
  while (i < pairs.size() || j < scratch.size()) {
    // The end-of-list test comes first so that scratch[j] is not read past the end; the loop
    // condition then guarantees that pairs[i] exists.
    if (j == scratch.size() || (i < pairs.size() && pairs[i] < scratch[j])) {
      emit(TriggerPhase::Exit, pairs[i++]);
    } else if (i == pairs.size() || scratch[j] < pairs[i]) {
      // Stay follows on the entering step too: "every step while inside" includes the first.
      emit(TriggerPhase::Enter, scratch[j]);
      emit(TriggerPhase::Stay, scratch[j++]);
    } else {
      emit(TriggerPhase::Stay, scratch[j++]);
      ++i;
    }
  }
  // The new list becomes the one that AreTouching and ReleasePairs read, and the old buffer is
  // reused by the next step.
  pairs.swap(scratch);
}

// The comma operator runs UseBulletMemoryPool to its end before Impl, with all its Bullet members,
// is constructed.
PhysicsWorld::PhysicsWorld() : _impl((UseBulletMemoryPool(), std::make_unique<Impl>())) {
  // A step's enters, stays and exits: room for a crowded level's pairs.
  _events.reserve(4096);
}

// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Bullet passes the new gravity on to its bodies but skips those flagged BT_DISABLE_WORLD_GRAVITY,
// which ApplyGravity sets when useGravity is off.
void PhysicsWorld::SetGravity(const glm::vec3& g) { _impl->world.setGravity(ToBt(g)); }
glm::vec3 PhysicsWorld::gravity() const { return ToGlm(_impl->world.getGravity()); }
btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return _impl->world; }
btRigidBody* PhysicsWorld::BulletBody(BodyId id) {
  // The btRigidBody has its own heap allocation, so this pointer survives growth of the slot list
  // and lasts until DestroyBody. A BodySlot pointer does not survive that growth.
  Impl::BodySlot* b = _impl->Get(id);
  return b ? b->body.get() : nullptr;
}
int PhysicsWorld::bodyCount() const { return _impl->liveBodies; }
int PhysicsWorld::colliderCount() const { return _impl->liveColliders; }

// ---- bodies ----------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
  Impl& m = *_impl;
  std::uint32_t slot;
  // The slot freed last is reused first. Slot 0 exists from the start and is never handed out, so
  // index 0 can mean "no body".
  if (!m.freeBodies.empty()) {
    slot = m.freeBodies.back();
    m.freeBodies.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m.bodies.size());
    m.bodies.emplace_back();
  }
  // Taken only after emplace_back, which may move the slots. The generation is left alone:
  // DestroyBody has already raised it for a reused slot.
  Impl::BodySlot& b = m.bodies[slot];
  b.alive = true;
  b.desc = desc;
  b.enabled = true;
  b.hearsTriggers = false;
  b.placeholder = std::make_unique<btEmptyShape>();
  b.placeholder->setUserIndex(-1);
  // An empty compound has no bounds; the placeholder gives it a point at the body's origin
  // and is never hit nor touched.
  b.compound = std::make_unique<btCompoundShape>(true, 0);
  b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
  // Must exist before the body, whose constructor reads its starting transform from the motion
  // state.
  b.motion = std::make_unique<BodyMotionState>(ToBt(desc.pose));
  // Bullet takes mass 0 as immovable, so a desc mass of 0 becomes 0.0001 here. The inertia follows
  // in RefreshBody, through ApplySettings.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(desc.mass, 1e-4f), b.motion.get(),
                                                b.compound.get());
  info.m_friction = kDefaultFriction;
  b.body = std::make_unique<btRigidBody>(info);
  // The three user indices tell other code what the object is: -1 for "not a single collider",
  // then the body slot that PairFilter and ObjectHears read, then the layer bits of its placed
  // solid colliders, none so far.
  b.body->setUserIndex(-1);
  b.body->setUserIndex2(static_cast<int>(slot));
  b.body->setUserIndex3(0);
  // Room for a usual body's parts, kept when the slot is reused.
  if (b.colliders.capacity() == 0) b.colliders.reserve(8);
  // Comes before entering the world because Bullet files a body by its static or kinematic flags
  // at the moment it is added.
  m.ApplySettings(b);
  m.AddBodyToWorld(b);
  ++m.liveBodies;
  return m.BodyIdOf(slot);
}

void PhysicsWorld::DestroyBody(BodyId id) {
  Impl& m = *_impl;
  Impl::BodySlot* b = m.Get(id);
  if (!b) return;
  // Copied by value, as the body is deleted further down.
  const btTransform bodyT = b->body->getWorldTransform();
  // Attached colliders stay where they are, as static colliders.
  const std::vector<std::uint32_t> attached = b->colliders;
  // Walks a copy because AttachCollider erases each collider from the body's own list.
  for (std::uint32_t ci : attached) {
    Impl::ColliderSlot& c = m.colliders[ci];
    // The shape's centre is left out on purpose, since ShapeFrame adds it again. An unrotated body
    // at (10, 0, 0) with a collider at (1, 0, 0) gives (11, 0, 0).
    const btTransform worldT = bodyT * btTransform(ToBt(c.desc.pose.rotation), ToBt(c.desc.pose.position));
    // No pairs are released here: a collider that still overlaps after the move goes on with Stay
    // in the next step.
    AttachCollider(m.IdOf(ci), BodyId{}, ToPose(worldT));
  }
  m.RemoveBodyFromWorld(*b);
  // The body points to its motion state and compound, and the compound to the placeholder, so the
  // users go before what they use.
  b->body.reset();
  b->motion.reset();
  b->compound.reset();
  b->placeholder.reset();
  b->colliders.clear();
  b->alive = false;
  // Makes old handles fail in Get: {3, 1} no longer matches once slot 3 is at generation 2.
  ++b->generation;
  m.freeBodies.push_back(id.index);
  --m.liveBodies;
}

bool PhysicsWorld::IsValid(BodyId id) const { return _impl->Get(id) != nullptr; }

void* PhysicsWorld::BodyUser(BodyId id) const {
  const Impl::BodySlot* b = _impl->Get(id);
  return b ? b->desc.user : nullptr;
}

void PhysicsWorld::SetBodyEnabled(BodyId id, bool enabled) {
  Impl& m = *_impl;
  Impl::BodySlot* b = m.Get(id);
  if (!b || b->enabled == enabled) return;
  if (!enabled) {
    for (std::uint32_t ci : b->colliders) {
      // Exits are reported now, while the slots still describe the pair. Solid parts leave with
      // the body and stay marked as placed, but triggers are separate objects and must be taken
      // out one by one.
      m.ReleasePairs(ci, _events);
      if (m.colliders[ci].desc.isTrigger) m.Unplace(ci);
    }
    m.RemoveBodyFromWorld(*b);
    b->enabled = false;
  } else {
    // Set first, because AddBodyToWorld ignores a disabled body and Place refuses its triggers.
    b->enabled = true;
    m.AddBodyToWorld(*b);
    m.RefreshBody(*b);
    for (std::uint32_t ci : b->colliders)
      if (m.colliders[ci].desc.isTrigger) m.Place(ci);
  }
}

void PhysicsWorld::SetBodyPose(BodyId id, const PhysicsPose& pose) {
  Impl& m = *_impl;
  Impl::BodySlot* b = m.Get(id);
  if (!b) return;
  const btTransform t = ToBt(pose);
  btRigidBody& body = *b->body;
  // Bullet reads a kinematic body's pose from its motion state during the step, so an old pose
  // left here would undo the move.
  b->motion->pose = t;
  if (b->desc.isKinematic) {
    // The interpolation transform keeps the last step's pose, so the next step still sees
    // the whole move and gives the body the velocity that pushes others.
    body.setWorldTransform(t);
    // Measured from the last step's pose, so several calls between steps add up. Moving 0.5 in a
    // 0.02 step pushes at 25 units per second; moving 1.5 sets both transforms equal and pushes
    // with no speed.
    if ((t.getOrigin() - body.getInterpolationWorldTransform().getOrigin()).length() >
        kTeleportDistance)
      body.setInterpolationWorldTransform(t);
  } else {
    body.setCenterOfMassTransform(t);
    body.activate(true);
  }
  b->desc.pose = pose;
  // Queries and trigger tests before the next step need current bounds, and a body outside the
  // world has no broadphase proxy to update.
  if (b->inWorld) m.world.updateSingleAabb(&body);
  m.FollowBody(*b);
}

PhysicsPose PhysicsWorld::BodyPose(BodyId id) const {
  Impl::BodySlot* b = _impl->Get(id);
  return b ? ToPose(b->body->getWorldTransform()) : PhysicsPose{};
}

void PhysicsWorld::SetMass(BodyId id, float mass) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    // The desc keeps the value as given; RefreshBody clamps it and recomputes the inertia. For a
    // kinematic body it is only stored, and used once the body turns dynamic.
    b->desc.mass = mass;
    _impl->RefreshBody(*b);
  }
}
void PhysicsWorld::SetDrag(BodyId id, float drag) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    b->desc.drag = drag;
    // setDamping takes both values at once, so the other one is passed again. Drag 1 becomes about
    // 0.628, and Bullet's (1 - 0.628)^0.02 gives back the wanted 1 / 1.02 per step.
    b->body->setDamping(DampingFromDrag(drag), DampingFromDrag(b->desc.angularDrag));
  }
}
void PhysicsWorld::SetAngularDrag(BodyId id, float angularDrag) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    b->desc.angularDrag = angularDrag;
    b->body->setDamping(DampingFromDrag(b->desc.drag), DampingFromDrag(angularDrag));
  }
}
void PhysicsWorld::SetUseGravity(BodyId id, bool useGravity) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    b->desc.useGravity = useGravity;
    _impl->ApplyGravity(*b);
    // Bullet does not move sleeping bodies, so one asleep without gravity would otherwise keep
    // hanging when gravity comes on.
    b->body->activate(true);
  }
}
void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
  Impl& m = *_impl;
  Impl::BodySlot* b = m.Get(id);
  if (!b || b->desc.isKinematic == kinematic) return;
  // Bullet files static/kinematic and dynamic bodies differently; re-add to switch.
  const bool wasIn = b->inWorld;
  // RemoveBodyFromWorld clears inWorld, hence the saved flag: a disabled body must not enter the
  // world through this switch.
  m.RemoveBodyFromWorld(*b);
  b->desc.isKinematic = kinematic;
  // Reads the flag just stored. Turning kinematic zeroes the mass and both velocities; turning
  // dynamic restores the mass from the desc.
  m.ApplySettings(*b);
  if (wasIn) m.AddBodyToWorld(*b);
  m.RefreshBody(*b);
}
void PhysicsWorld::SetConstraints(BodyId id, RigidbodyConstraints constraints) {
  if (Impl::BodySlot* b = _impl->Get(id)) {
    b->desc.constraints = constraints;
    _impl->ApplySettings(*b);
  }
}
const BodyDesc& PhysicsWorld::BodySettings(BodyId id) const {
  // Shared default for dead handles. For a live body the reference points into the slot list, so a
  // later CreateBody may invalidate it. Its pose is the last one set, not the simulated one, which
  // BodyPose returns.
  static const BodyDesc kNone{};
  const Impl::BodySlot* b = _impl->Get(id);
  return b ? b->desc : kNone;
}
glm::vec3 PhysicsWorld::Velocity(BodyId id) const {
  const Impl::BodySlot* b = _impl->Get(id);
  return b ? ToGlm(b->body->getLinearVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::SetVelocity(BodyId id, const glm::vec3& v) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  // A frozen axis has factor 0: with position Y frozen, (3, 5, 0) becomes (3, 0, 0).
  b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
  b->body->activate(true);
}
glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
  const Impl::BodySlot* b = _impl->Get(id);
  return b ? ToGlm(b->body->getAngularVelocity()) : glm::vec3(0.0f);
}
void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& w) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  btVector3 v = ToBt(w) * b->body->getAngularFactor();
  // Scales the whole vector to keep the axis of rotation: (14, 0, 0) is halved to (7, 0, 0). Step
  // applies the same cap after simulating.
  if (v.length() > kMaxAngularSpeed) v *= kMaxAngularSpeed / v.length();
  b->body->setAngularVelocity(v);
  b->body->activate(true);
}

void PhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  btRigidBody& body = *b->body;
  // Bullet stores the inverse mass. The mass-independent modes multiply by the mass so that
  // Bullet's own division cancels it: acceleration 2 on mass 3 is applied as force 6.
  const btScalar mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
  switch (mode) {
    // Forces add up until the next step uses them, while impulses change the velocity at once.
    case ForceMode::Force: body.applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: body.applyCentralForce(ToBt(force) * mass); break;
    case ForceMode::Impulse: body.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: body.applyCentralImpulse(ToBt(force) * mass); break;
  }
  body.activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId id, const glm::vec3& force,
                                      const glm::vec3& worldPoint, ForceMode mode) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  btRigidBody& body = *b->body;
  // Bullet wants the lever arm from the centre of mass, not a world point: for a body at (1, 1,
  // 0), the point (2, 1, 0) becomes (1, 0, 0).
  const btVector3 rel = ToBt(worldPoint) - body.getCenterOfMassPosition();
  const btScalar mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
  switch (mode) {
    case ForceMode::Force: body.applyForce(ToBt(force), rel); break;
    case ForceMode::Acceleration: body.applyForce(ToBt(force) * mass, rel); break;
    case ForceMode::Impulse: body.applyImpulse(ToBt(force), rel); break;
    case ForceMode::VelocityChange: body.applyImpulse(ToBt(force) * mass, rel); break;
  }
  body.activate(true);
}

void PhysicsWorld::AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode) {
  Impl::BodySlot* b = _impl->Get(id);
  if (!b || b->desc.isKinematic) return;
  btRigidBody& body = *b->body;
  switch (mode) {
    case ForceMode::Force: body.applyTorque(ToBt(torque)); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(ToBt(torque)); break;
    // Mass-independent modes change the spin directly (over one step for acceleration).
    case ForceMode::Acceleration:
      // A torque of 10 adds 10 * 0.02 = 0.2 radians per second per call. setAngularVelocity
      // ignores the angular factor, so frozen axes are masked by hand.
      body.setAngularVelocity(body.getAngularVelocity() +
                              ToBt(torque) * kFixedStep * body.getAngularFactor());
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque) * body.getAngularFactor());
      break;
  }
  body.activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  const Impl::BodySlot* b = _impl->Get(id);
  // A body that is only about to fall asleep still counts as awake, and ApplySettings puts
  // kinematic bodies in a state that does not sleep.
  return b && b->body->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::WakeUp(BodyId id) {
  if (Impl::BodySlot* b = _impl->Get(id)) b->body->activate(true);
}

// ---- colliders -------------------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc, ShapeError* error) {
  Impl& m = *_impl;
  // Both checks come before a slot is taken, so a refused collider leaves the pools untouched.
  if (!ValidateShape(desc.shape, error)) return {};
  // A stale body handle is an error here, whereas AttachCollider treats it as no body.
  if (desc.body && !m.Get(desc.body)) {
    if (error) *error = {"body", "is not a live body"};
    return {};
  }
  std::uint32_t slot;
  if (!m.freeColliders.empty()) {
    slot = m.freeColliders.back();
    m.freeColliders.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(m.colliders.size());
    m.colliders.emplace_back();
  }
  Impl::ColliderSlot& c = m.colliders[slot];
  c.alive = true;
  c.desc = desc;
  c.hearsTriggers = true;
  // The clamp keeps the shift in range; layer 3 gives bit value 8. The desc keeps the layer as
  // given, and ColliderLayer returns that.
  c.layerBit = 1u << std::clamp(desc.layer, 0, Layers::kCount - 1);
  // The slot also goes into the shape's user index, which is how a compound child is traced back
  // to its collider.
  c.shape = m.BuildShape(desc.shape, desc.scale, slot);
  c.placed = false;
  // Must precede Place: RefreshBody gathers layer bits and hearing from this list and would miss
  // the new part.
  if (desc.body) m.bodies[desc.body.index].colliders.push_back(slot);
  if (desc.isTrigger) m.triggers.push_back(slot);
  m.Place(slot);
  ++m.liveColliders;
  return m.IdOf(slot);
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c) return;
  // Comes first because the Exit events take the handle and trigger flag from the slot, and the
  // generation changes below.
  m.ReleasePairs(id.index, _events);
  // Takes the shape out of the compound or the world before it is deleted.
  m.Unplace(id.index);
  if (c->desc.body) std::erase(m.bodies[c->desc.body.index].colliders, id.index);
  if (c->desc.isTrigger) std::erase(m.triggers, id.index);
  c->object.reset();
  c->shape.reset();
  c->alive = false;
  ++c->generation;
  m.freeColliders.push_back(id.index);
  --m.liveColliders;
}

bool PhysicsWorld::IsValid(ColliderId id) const { return _impl->Get(id) != nullptr; }
void* PhysicsWorld::ColliderUser(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c ? c->desc.user : nullptr;
}
BodyId PhysicsWorld::ColliderBody(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c ? c->desc.body : BodyId{};
}
int PhysicsWorld::ColliderLayer(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c ? c->desc.layer : -1;
}
bool PhysicsWorld::IsTrigger(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c && c->desc.isTrigger;
}
bool PhysicsWorld::IsEnabled(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c && c->desc.enabled;
}
const ShapeDesc& PhysicsWorld::Shape(ColliderId id) const {
  static const ShapeDesc kNone{};
  const Impl::ColliderSlot* c = _impl->Get(id);
  return c ? c->desc.shape : kNone;
}

void PhysicsWorld::SetColliderEnabled(ColliderId id, bool enabled) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c || c->desc.enabled == enabled) return;
  // Place refuses a collider whose flag is still off, so the flag changes first.
  c->desc.enabled = enabled;
  if (enabled) {
    m.Place(id.index);
  } else {
    m.ReleasePairs(id.index, _events);
    m.Unplace(id.index);
  }
}

void PhysicsWorld::Impl::Reshape(std::uint32_t slot) {
  ColliderSlot& c = colliders[slot];
  // Sizes come from the desc, so callers store the new shape or scale there before calling.
  if (!ResizeInPlace(*c.shape, SizeOf(c.desc.shape, c.desc.scale))) {
    const bool wasPlaced = c.placed;
    // The compound or collision object still points to the old shape, so it is taken out before
    // the assignment below deletes that shape.
    Unplace(slot);
    c.shape = BuildShape(c.desc.shape, c.desc.scale, slot);
    if (wasPlaced) Place(slot);
    return;
  }
  if (!c.placed) return;
  if (c.desc.body && !c.desc.isTrigger) {
    BodySlot& b = bodies[c.desc.body.index];
    // Searched each time because Bullet fills a removed child's place with the last one, so a
    // stored index could go stale.
    const int child = ChildIndex(b, c.shape.get());
    if (child >= 0) b.compound->updateChildTransform(child, ShapeFrame(c), true);
    // The set of children is the same, so the body's contacts are kept.
    RefreshBody(b, false);
    return;
  }
  c.object->setWorldTransform(StandaloneTransform(c));  // the centre may have moved
  world.updateSingleAabb(c.object.get());
}

bool PhysicsWorld::SetShape(ColliderId id, const ShapeDesc& shape, ShapeError* error) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  // A dead handle returns false without filling `error`. A refused shape also returns false, and
  // the old one stays in use.
  if (!c) return false;
  if (!ValidateShape(shape, error)) return false;
  c->desc.shape = shape;
  m.Reshape(id.index);
  return true;
}

void PhysicsWorld::SetScale(ColliderId id, const glm::vec3& scale) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c || c->desc.scale == scale) return;
  // Negative scales are fine for sizes, as SizeOf takes absolute values: a sphere of radius 0.5 at
  // scale (1, -2, 1) gets radius 1. The centre offset keeps the sign and is mirrored.
  c->desc.scale = scale;
  m.Reshape(id.index);
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c || c->desc.layer == layer) return;
  const bool wasPlaced = c->placed;
  // The layer bits reach Bullet when the collider is placed, so it is taken out and put back. Its
  // pairs are kept, and an overlap that lasts goes on without Exit and Enter.
  m.Unplace(id.index);
  c->desc.layer = layer;
  c->layerBit = 1u << std::clamp(layer, 0, Layers::kCount - 1);
  if (wasPlaced) m.Place(id.index);
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c || c->desc.isTrigger == isTrigger) return;
  // Pairs are kept: the next step ends those that no longer involve a trigger.
  const bool wasPlaced = c->placed;
  // Unplace uses the trigger flag to choose between the compound and the standalone object, so it
  // must run before the flag changes.
  m.Unplace(id.index);
  c->desc.isTrigger = isTrigger;
  if (isTrigger) m.triggers.push_back(id.index);
  else std::erase(m.triggers, id.index);
  if (wasPlaced) m.Place(id.index);
}

void PhysicsWorld::SetColliderPose(ColliderId id, const PhysicsPose& pose) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c) return;
  c->desc.pose = pose;
  // Nothing in Bullet to move yet; Place will use the stored pose.
  if (!c->placed) return;
  if (c->desc.body && !c->desc.isTrigger) {
    Impl::BodySlot& b = m.bodies[c->desc.body.index];
    const int child = m.ChildIndex(b, c->shape.get());
    if (child >= 0) b.compound->updateChildTransform(child, Impl::ShapeFrame(*c), true);
    m.RefreshBody(b, false);
    return;
  }
  c->object->setWorldTransform(m.StandaloneTransform(*c));
  m.world.updateSingleAabb(c->object.get());
}

PhysicsPose PhysicsWorld::ColliderWorldPose(ColliderId id) const {
  const Impl::ColliderSlot* c = _impl->Get(id);
  if (!c) return {};
  if (!c->desc.body) return c->desc.pose;
  const btTransform bodyT = _impl->bodies[c->desc.body.index].body->getWorldTransform();
  // Uses the body's present transform and leaves out the shape's centre offset.
  return ToPose(bodyT * ToBt(c->desc.pose));
}

void PhysicsWorld::AttachCollider(ColliderId id, BodyId body, const PhysicsPose& pose) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c) return;
  if (body && !m.Get(body)) body = {};
  // Needs the old body, so it runs before desc.body is replaced.
  m.Unplace(id.index);
  if (c->desc.body) std::erase(m.bodies[c->desc.body.index].colliders, id.index);
  c->desc.body = body;
  c->desc.pose = pose;
  if (body) m.bodies[body.index].colliders.push_back(id.index);
  m.Place(id.index);
}

// ---- step and queries ------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  Impl& m = *_impl;
  // With dt 0 nothing is simulated, yet triggers are still tracked, so edits made since the last
  // step produce events.
  if (dt > 0.0f) {
    // Zero substeps makes Bullet advance by exactly dt in one go, without saving up time or
    // interpolating.
    m.world.stepSimulation(dt, 0);
    // Tells RefreshBody that pairs may hold contact data again and need cleaning after the next
    // change of children.
    ++m.steps;
  }
  for (std::size_t i = 1; i < m.bodies.size(); ++i) {
    Impl::BodySlot& b = m.bodies[i];
    // Kinematic bodies only move by SetBodyPose, which already brought their triggers along;
    // a crowd's ragdolls are hundreds of them, not worth visiting again.
    if (!b.alive || !b.inWorld || b.desc.isKinematic) continue;
    btRigidBody& body = *b.body;
    const btVector3 w = body.getAngularVelocity();
    if (w.length2() > kMaxAngularSpeed * kMaxAngularSpeed)
      body.setAngularVelocity(w * (kMaxAngularSpeed / w.length()));
    // The solver has moved the body, so its triggers must catch up before TrackTriggers tests
    // them.
    m.FollowBody(b);
  }
  m.TrackTriggers(_events);
}

void PhysicsWorld::SetHearsTriggers(ColliderId id, bool hears) {
  Impl& m = *_impl;
  Impl::ColliderSlot* c = m.Get(id);
  if (!c || c->hearsTriggers == hears) return;
  // No Exit is sent here. If neither side of a pair hears any more, the next step leaves it out
  // and the merge reports the Exit then.
  c->hearsTriggers = hears;
  m.pairCache.HearingChanged();
  // A solid part speaks for its body.
  if (c->desc.body && !c->desc.isTrigger) m.RefreshBodyHearing(m.bodies[c->desc.body.index]);
}

bool PhysicsWorld::AreTouching(ColliderId a, ColliderId b) const {
  const Impl& m = *_impl;
  if (!m.Get(a) || !m.Get(b)) return false;
  // Keys are stored with the lower slot first, so for slots 7 and 3 the search for (7, 3) misses
  // and the one for (3, 7) can hit. ReleasePairs keeps the order, so searching stays valid between
  // steps.
  const bool sorted = std::binary_search(m.pairs.begin(), m.pairs.end(), PairKey(a.index, b.index));
  return sorted || std::binary_search(m.pairs.begin(), m.pairs.end(), PairKey(b.index, a.index));
}

}  // namespace df
