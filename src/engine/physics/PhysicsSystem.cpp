#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"

namespace df {
namespace {

std::vector<PhysicsSystem*>& Systems() {
  static std::vector<PhysicsSystem*> systems;
  return systems;
}

// Below these a transform has not moved: re-deriving a child's pose from its parent's
// matrices each step must not count as a move, or a body's compound would be rebuilt (and
// its contacts dropped) every step.
bool SamePose(const PhysicsPose& a, const PhysicsPose& b) {
  const Vec3 d = a.position - b.position;
  if (glm::dot(d, d) > 1e-10f) return false;
  return std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

PhysicsPose WorldPose(const Transform& t) { return {t.position(), t.rotation()}; }

}  // namespace

template <class T> void PhysicsSystem::SwapRemove(std::vector<T*>& list, T& item) {
  const int slot = item._slot;
  if (slot < 0) return;
  T* last = list.back();
  list[static_cast<size_t>(slot)] = last;
  last->_slot = slot;
  list.pop_back();
  item._slot = -1;
}

namespace {

void Send(GameObject& go, TriggerPhase phase, Collider& other) {
  const Ref<GameObject> self(go);
  const Ref<Collider> otherRef(other);
  for (size_t i = 0; i < go.components().size(); ++i) {
    // A callback may destroy either side; stop the moment one is gone.
    if (!self || !otherRef) return;
    Component* c = go.components()[i].get();
    if (!c->isActiveAndEnabled()) continue;
    switch (phase) {
      case TriggerPhase::Enter: c->OnTriggerEnter(other); break;
      case TriggerPhase::Stay: c->OnTriggerStay(other); break;
      case TriggerPhase::Exit: c->OnTriggerExit(other); break;
    }
  }
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : _scene(world) {
  // Colliders and bodies switched off in play wait here; room for a level's worth.
  _disabled.reserve(1024);
  _disabledBodies.reserve(256);
  _queue.reserve(4096);
  _subtreeScratch.reserve(256);  // a body's own colliders, looked up when it joins
  Systems().push_back(this);
  Physics::SetSystem(this);
  // Objects already running (a scene loaded before physics came up) join now, bodies first
  // so their colliders attach at once.
  const std::vector<Component*> live = world.liveComponents();
  for (Component* c : live)
    if (auto* b = dynamic_cast<Rigidbody*>(c); b && b->isActiveAndEnabled()) Register(*b);
  for (Component* c : live)
    if (auto* col = dynamic_cast<Collider*>(c); col && col->isActiveAndEnabled()) Register(*col);
}

PhysicsSystem::PhysicsSystem(Engine& engine) : PhysicsSystem(engine.world) {
  _engine = &engine;
  RegisterPhysicsTypes(engine.types);
  engine.AddSystem(*this);
  engine.SetService<PhysicsSystem>(this);
}

PhysicsSystem::~PhysicsSystem() {
  if (_engine) {
    _engine->RemoveSystem(*this);
    if (_engine->GetService<PhysicsSystem>() == this) _engine->SetService<PhysicsSystem>(nullptr);
  }
  std::erase(Systems(), this);
  if (Physics::system() == this) Physics::SetSystem(Systems().empty() ? nullptr : Systems().back());
  // Components may outlive us (the scene world is torn down later): cut them loose.
  for (Collider* c : _colliders) c->_system = nullptr, c->_slot = -1, c->_id = {};
  for (Collider* c : _disabled) c->_system = nullptr, c->_slot = -1, c->_id = {};
  for (Rigidbody* b : _bodies) b->_system = nullptr, b->_slot = -1, b->_id = {};
  for (Rigidbody* b : _disabledBodies) b->_system = nullptr, b->_slot = -1, b->_id = {};
}

PhysicsSystem* PhysicsSystem::For(const World& world) {
  for (PhysicsSystem* s : Systems())
    if (&s->_scene == &world) return s;
  return nullptr;
}

// ---- registration ----------------------------------------------------------------------

Rigidbody* PhysicsSystem::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
    if (rb && rb->_system == this && rb->_slot >= 0) return rb;
  }
  return nullptr;
}

PhysicsPose PhysicsSystem::PoseFor(const Collider& c, const Rigidbody* body) const {
  const PhysicsPose world = WorldPose(c.transform());
  if (!body) return world;
  if (&body->gameObject() == &c.gameObject()) return {};
  const PhysicsPose b = WorldPose(body->transform());
  const Quat inv = glm::inverse(b.rotation);
  return {inv * (world.position - b.position), inv * world.rotation};
}

void PhysicsSystem::CreateWorldCollider(Collider& c) {
  Rigidbody* body = FindBody(c);
  ColliderDesc d;
  d.shape = c.Shape();
  d.layer = c.gameObject().layer;
  d.isTrigger = c.isTrigger;
  d.body = body ? body->_id : BodyId{};
  d.pose = PoseFor(c, body);
  d.scale = c.transform().lossyScale();
  d.user = &c;
  // A shape made invalid by code stays out of the world until it is valid again.
  c._id = _world.CreateCollider(d);
  if (!c._id) return;
  // Room for every collider made so far to be switched off at once: the list grows with the
  // frames that make colliders, never with those that only switch them.
  const std::size_t all = _colliders.size() + _disabled.size() + 1;
  if (_disabled.capacity() < all) _disabled.reserve(2 * all);
  c._body = body;
  c._parentSeen = c.transform().parent();
  c._pushedShape = d.shape;
  c._pushedScale = d.scale;
  c._pushedPose = d.pose;
  c._pushedLayer = d.layer;
  c._pushedTrigger = d.isTrigger;
  c._pushedHears = true;
  _listenersDirty = true;
}

void PhysicsSystem::Register(Collider& c) {
  if (c._system && c._system != this) return;
  c._system = this;
  if (c._slot >= 0) return;
  std::erase(_disabled, &c);
  c._slot = static_cast<int>(_colliders.size());
  _colliders.push_back(&c);
  if (!c._id) {
    CreateWorldCollider(c);
    return;
  }
  ResolveBody(c);
  PushCollider(c);
  _world.SetColliderEnabled(c._id, true);
}

void PhysicsSystem::Prepare(Collider& c) {
  if (c._system || c._id) return;
  c._system = this;
  // Placed once and taken out again: the Bullet object and its broadphase room stay made.
  CreateWorldCollider(c);
  if (!c._id) {
    c._system = nullptr;
    return;
  }
  _world.SetColliderEnabled(c._id, false);
  _disabled.push_back(&c);
}

void PhysicsSystem::Disable(Collider& c) {
  if (c._slot < 0) return;
  SwapRemove(_colliders, c);
  _disabled.push_back(&c);
  if (c._id) _world.SetColliderEnabled(c._id, false);
  FlushEvents();
}

void PhysicsSystem::Unregister(Collider& c, bool deliver) {
  if (c._slot >= 0) SwapRemove(_colliders, c);
  std::erase(_disabled, &c);
  if (c._id) {
    // Its leaves go out while it still exists to be named as the other side.
    _world.SetColliderEnabled(c._id, false);
    if (deliver) {
      if (_delivering) DeliverNowFor(c._id);
      else DeliverTriggerEvents();
    }
    _world.DestroyCollider(c._id);
  }
  c._id = {};
  c._system = nullptr;
}

void PhysicsSystem::Register(Rigidbody& b) {
  if (b._system && b._system != this) return;
  b._system = this;
  if (b._slot >= 0) return;
  std::erase(_disabledBodies, &b);
  b._slot = static_cast<int>(_bodies.size());
  _bodies.push_back(&b);
  _attachmentsDirty = true;
  if (!b._id) {
    CreateBody(b);
  } else {
    PushBody(b);
    _world.SetBodyEnabled(b._id, true);
  }
  // Colliders already standing under it join it now, so queries right away see the body.
  // Only its own subtree can hold them (a scan of every collider made a wave of ragdolls cost
  // the square of the crowd); they join in registration order, as from the whole list.
  std::vector<Collider*>& under = _subtreeScratch;
  under.clear();
  b.gameObject().GetComponentsInChildren<Collider>(under, true);
  std::erase_if(under, [&](const Collider* c) { return c->_system != this || c->_slot < 0; });
  std::sort(under.begin(), under.end(), [](const Collider* x, const Collider* y) { return x->_slot < y->_slot; });
  for (Collider* c : under)
    if (FindBody(*c) == &b) ResolveBody(*c);
}

void PhysicsSystem::CreateBody(Rigidbody& b) {
  BodyDesc d;
  d.mass = b.mass;
  d.drag = b.drag;
  d.angularDrag = b.angularDrag;
  d.useGravity = b.useGravity;
  d.isKinematic = b.isKinematic;
  d.constraints = b.constraints;
  d.pose = WorldPose(b.transform());
  d.user = &b;
  b._id = _world.CreateBody(d);
  b._pushedSettings = d;
  b._pushedPose = d.pose;
  ReserveDisabledBodies();
}

void PhysicsSystem::Prepare(Rigidbody& b) {
  if (b._system || b._id) return;
  b._system = this;
  CreateBody(b);
  _world.SetBodyEnabled(b._id, false);
  _disabledBodies.push_back(&b);
}

void PhysicsSystem::ReserveDisabledBodies() {
  const std::size_t all = _bodies.size() + _disabledBodies.size() + 1;
  if (_disabledBodies.capacity() < all) _disabledBodies.reserve(2 * all);
}

void PhysicsSystem::Disable(Rigidbody& b) {
  if (b._slot < 0) return;
  SwapRemove(_bodies, b);
  _disabledBodies.push_back(&b);
  _world.SetBodyEnabled(b._id, false);
  _attachmentsDirty = true;
  FlushEvents();
}

void PhysicsSystem::Unregister(Rigidbody& b, bool deliver) {
  if (b._slot >= 0) SwapRemove(_bodies, b);
  std::erase(_disabledBodies, &b);
  // Its colliders stay in the world as static ones until they find their new body.
  if (b._id) _world.DestroyBody(b._id);
  b._id = {};
  b._system = nullptr;
  _attachmentsDirty = true;
  if (deliver) FlushEvents();
}

void PhysicsSystem::ResolveBody(Collider& c) {
  c._parentSeen = c.transform().parent();
  if (!c._id) return;
  Rigidbody* body = FindBody(c);
  const BodyId want = body ? body->_id : BodyId{};
  if (_world.ColliderBody(c._id) == want && c._body.Get() == body) return;
  c._body = body;
  c._pushedPose = PoseFor(c, body);
  _world.AttachCollider(c._id, want, c._pushedPose);
  _listenersDirty = true;
}

// ---- per step --------------------------------------------------------------------------

void PhysicsSystem::PushBody(Rigidbody& b) {
  BodyDesc& had = b._pushedSettings;
  const BodyId id = b._id;
  if (b.isKinematic != had.isKinematic) _world.SetKinematic(id, had.isKinematic = b.isKinematic);
  if (b.mass != had.mass) _world.SetMass(id, had.mass = b.mass);
  if (b.drag != had.drag) _world.SetDrag(id, had.drag = b.drag);
  if (b.angularDrag != had.angularDrag) _world.SetAngularDrag(id, had.angularDrag = b.angularDrag);
  if (b.useGravity != had.useGravity) _world.SetUseGravity(id, had.useGravity = b.useGravity);
  if (b.constraints != had.constraints) _world.SetConstraints(id, had.constraints = b.constraints);
  const PhysicsPose pose = WorldPose(b.transform());
  if (!SamePose(pose, b._pushedPose)) {
    _world.SetBodyPose(id, pose);
    b._pushedPose = pose;
  }
}

void PhysicsSystem::PushCollider(Collider& c) {
  if (!c._id) {
    CreateWorldCollider(c);
    return;
  }
  if (_attachmentsDirty || c._parentSeen != c.transform().parent()) ResolveBody(c);
  const ColliderId id = c._id;
  const ShapeDesc shape = c.Shape();
  if (!(shape == c._pushedShape) && _world.SetShape(id, shape)) c._pushedShape = shape;
  const Vec3 scale = c.transform().lossyScale();
  if (scale != c._pushedScale) _world.SetScale(id, c._pushedScale = scale);
  const int layer = c.gameObject().layer;
  if (layer != c._pushedLayer) _world.SetLayer(id, c._pushedLayer = layer);
  if (c.isTrigger != c._pushedTrigger) _world.SetTrigger(id, c._pushedTrigger = c.isTrigger);
  const PhysicsPose pose = PoseFor(c, c._body.Get());
  if (!SamePose(pose, c._pushedPose)) _world.SetColliderPose(id, c._pushedPose = pose);
}

void PhysicsSystem::SyncTransforms() {
  for (Rigidbody* b : _bodies) PushBody(*b);
  for (Collider* c : _colliders) PushCollider(*c);
  _attachmentsDirty = false;
  if (_listenersDirty || _listenersVersion != _scene.liveVersion()) RefreshTriggerListeners();
}

namespace {
bool HasTriggerListener(const GameObject& go) {
  for (const auto& c : go.components())
    if (c->Type().hasTriggerCallbacks) return true;
  return false;
}
}  // namespace

// Only when components came or went, or a collider changed hands: listeners are a property
// of classes, so enabling or disabling one changes nothing here.
void PhysicsSystem::RefreshTriggerListeners() {
  auto update = [&](Collider& c) {
    if (!c._id) return;
    const Rigidbody* body = c._body.Get();
    const bool hears = HasTriggerListener(c.gameObject()) ||
                       (body && HasTriggerListener(body->gameObject()));
    if (hears != c._pushedHears) _world.SetHearsTriggers(c._id, c._pushedHears = hears);
  };
  for (Collider* c : _colliders) update(*c);
  for (Collider* c : _disabled) update(*c);
  _listenersDirty = false;
  _listenersVersion = _scene.liveVersion();
}

void PhysicsSystem::WriteBack() {
  for (Rigidbody* b : _bodies) {
    if (b->isKinematic || _world.IsSleeping(b->_id)) continue;
    const PhysicsPose pose = _world.BodyPose(b->_id);
    Transform& t = b->transform();
    t.SetPositionAndRotation(pose.position, pose.rotation);
    // What the transform holds after the round trip through its parent, so the next sync
    // sees no move.
    b->_pushedPose = WorldPose(t);
  }
}

void PhysicsSystem::FixedStep(float dt) {
  SyncTransforms();
  _world.Step(dt);
  WriteBack();
}

void PhysicsSystem::Present() {
  if (!_debugDraw) return;
  _debugLines.Clear();
  _world.DrawDebug(_debugLines);
}

// ---- trigger callbacks -----------------------------------------------------------------

void PhysicsSystem::Deliver(const TriggerEvent& e) {
  auto* a = static_cast<Collider*>(_world.ColliderUser(e.trigger));
  auto* b = static_cast<Collider*>(_world.ColliderUser(e.other));
  if (!a || !b) return;
  // A pair that a callback of this pass already ended stays ended; its Exit is queued.
  if (e.phase == TriggerPhase::Stay && !_world.AreTouching(e.trigger, e.other)) return;
  const Ref<Collider> ra(a), rb(b);
  // The collider's own object hears it, and so does its body's object when that is another.
  auto sendBoth = [&](Collider& self, Collider& other) {
    Rigidbody* body = self._body.Get();
    GameObject* bodyObject = body && &body->gameObject() != &self.gameObject() ? &body->gameObject()
                                                                               : nullptr;
    const Ref<GameObject> bodyRef(bodyObject);
    Send(self.gameObject(), e.phase, other);
    if (bodyRef && ra && rb) Send(*bodyRef.Get(), e.phase, other);
  };
  sendBoth(*a, *b);
  if (ra && rb) sendBoth(*b, *a);
}

void PhysicsSystem::PullEvents() {
  for (const TriggerEvent& e : _world.events()) _queue.push_back(e);
  _world.ClearEvents();
}

void PhysicsSystem::DeliverTriggerEvents() {
  if (_delivering) return;
  _delivering = true;
  PullEvents();
  // By index: callbacks that disable colliders add their leaves, delivered in this pass.
  for (_cursor = 0; _cursor < _queue.size(); ++_cursor) {
    const TriggerEvent e = _queue[_cursor];
    Deliver(e);
    PullEvents();
  }
  _queue.clear();
  _delivering = false;
}

// A collider destroyed by a callback: what is still queued about it goes out now.
void PhysicsSystem::DeliverNowFor(ColliderId id) {
  PullEvents();
  for (size_t j = _cursor + 1; j < _queue.size(); ++j) {
    if (!(_queue[j].trigger == id) && !(_queue[j].other == id)) continue;
    const TriggerEvent e = _queue[j];
    _queue[j].trigger = {};  // delivered; the main pass skips it
    Deliver(e);
    PullEvents();
  }
}

void PhysicsSystem::FlushEvents() { DeliverTriggerEvents(); }

// ---- queries ---------------------------------------------------------------------------

RaycastHit PhysicsSystem::MakeHit(const WorldHit& h) const {
  RaycastHit r;
  r.point = h.point;
  r.normal = h.normal;
  r.distance = h.distance;
  r.collider = static_cast<Collider*>(h.colliderUser);
  r.rigidbody = h.body ? static_cast<Rigidbody*>(_world.BodyUser(h.body)) : nullptr;
  r.transform = r.rigidbody ? &r.rigidbody->transform() : &r.collider->transform();
  return r;
}

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                            float maxDistance, std::uint32_t layerMask) {
  WorldHit h;
  if (!_world.Raycast(origin, direction, maxDistance, layerMask, h)) return false;
  hit = MakeHit(h);
  return true;
}

int PhysicsSystem::RaycastAll(const Vec3& origin, const Vec3& direction,
                              std::vector<RaycastHit>& hits, float maxDistance,
                              std::uint32_t layerMask) {
  hits.clear();
  _world.RaycastAll(origin, direction, maxDistance, layerMask, _hitScratch);
  for (const WorldHit& h : _hitScratch) hits.push_back(MakeHit(h));
  return static_cast<int>(hits.size());
}

int PhysicsSystem::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                 std::uint32_t layerMask) {
  out.clear();
  _world.OverlapSphere(center, radius, layerMask, _overlapScratch);
  for (ColliderId id : _overlapScratch) out.push_back(static_cast<Collider*>(_world.ColliderUser(id)));
  return static_cast<int>(out.size());
}

}  // namespace df
