#include "engine/physics/backend/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/physics/backend/BulletClearance.h"
#include "engine/runtime/ComponentCast.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine {

using bullet::BodyEntry;
using bullet::ColliderEntry;
using bullet::ObjectTag;
using bullet::Pose;
using bullet::Role;
using bullet::ToBt;
using bullet::ToQuat;
using bullet::ToVec;

namespace {

constexpr float kMinMass = 1e-4f;
// Contacts closer than this count as touching when a pair first meets.
constexpr btScalar kTouchSlop = 0.005f;
// Motion per step above which a dynamic body sweeps its parts ahead.
constexpr btScalar kSweepMin = 0.01f;
// A sweep's hit whose normal leans from the motion by more than this (normal · direction
// above it) only grazes or moves away, and does not stop the body.
constexpr btScalar kGrazing = -0.1f;
// How far into the first obstacle a swept body is let go.
constexpr btScalar kSweepDepth = 0.02f;
// Around what moves, how far static colliders are brought into the simulation, and for how
// many steps they stay once nothing is near.
constexpr btScalar kStreamMargin = 2.f;
constexpr long long kStreamLinger = 25;
constexpr float kMaxRayLength = 1e7f;
// Grows the bounds a swept part is matched with the tree's leaves by, well past rounding.
constexpr btScalar kBoundsSlack = 0.01f;

// The world the transform hook reports to: the most recently made one still alive, as with
// the runtime itself.
PhysicsWorld::Impl* gActive = nullptr;

void OnWatchedTransformChanged(Transform& t) {
  if (gActive != nullptr) gActive->moved.emplace_back(&t.gameObject());
}

const ObjectTag* TagOf(const btCollisionObject* o) {
  return o != nullptr ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

const ObjectTag* TagOf(const btBroadphaseProxy* p) {
  return TagOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// The collider a contact or hit on o stands for: o's own, or the compound child at index.
ColliderEntry* ColliderOf(const ObjectTag& tag, int index) {
  if (tag.collider != nullptr) return tag.collider;
  if (tag.body == nullptr || tag.body->compound == nullptr) return nullptr;
  const btCompoundShape& compound = *tag.body->compound;
  if (index < 0 || index >= compound.getNumChildShapes()) return nullptr;
  return static_cast<ColliderEntry*>(compound.getChildShape(index)->getUserPointer());
}

// Compound children on layers that ignore each other do not meet, though their bodies may.
bool ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
  const auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
  const auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
  if (ea == nullptr || eb == nullptr) return true;
  return ea->world->settings().Collides(ea->layer, eb->layer);
}

// Which pairs the simulation looks at: layers that meet, at least one side moving, a body's
// own parts never against each other, and something to report (a dynamic body or a trigger).
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
      return false;
    const ObjectTag* a = TagOf(p0);
    const ObjectTag* b = TagOf(p1);
    if (a == nullptr || b == nullptr) return false;
    if (!a->moving && !b->moving) return false;
    if (a->body != nullptr && a->body == b->body) return false;
    return a->dynamic || b->dynamic || a->trigger || b->trigger;
  }
};

int AsFilter(uint32_t bits) {
  return static_cast<int>(bits);
}

uint64_t ChainStamp(const GameObject& obj) {
  uint64_t s = 0;
  for (const GameObject* o = &obj; o != nullptr; o = o->parent())
    s = std::max(s, o->transform().changeStamp());
  return s;
}

// The newest stamp from obj up to, not including, top.
uint64_t StampBelow(const GameObject& obj, const GameObject& top) {
  uint64_t s = 0;
  for (const GameObject* o = &obj; o != nullptr && o != &top; o = o->parent())
    s = std::max(s, o->transform().changeStamp());
  return s;
}

void Watch(GameObject& obj) {
  for (GameObject* o = &obj; o != nullptr; o = o->parent()) o->transform().SetWatched(true);
}

float MaxComponent(const Vec3& v) {
  return std::max(v.x, std::max(v.y, v.z));
}

// Ray hits: the nearest collider on the mask, triggers never.
struct RayCallback : btCollisionWorld::RayResultCallback {
  RayCallback(uint32_t mask, const BodyEntry* ignore, bool skipStatic)
      : layerMask(mask), ignore(ignore), skipStatic(skipStatic) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectTag* tag = TagOf(proxy);
    if (tag == nullptr || tag->trigger) return false;
    if (skipStatic && !tag->moving) return false;
    if (ignore != nullptr && tag->body == ignore) return false;
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const ObjectTag* tag = TagOf(r.m_collisionObject);
    if (tag == nullptr) return m_closestHitFraction;
    const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* c = ColliderOf(*tag, index);
    if (c == nullptr || c->trigger || (layerMask & (1u << c->layer)) == 0) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    collider = c;
    return r.m_hitFraction;
  }

  uint32_t layerMask;
  const BodyEntry* ignore;
  bool skipStatic;
  btVector3 normal{0.f, 1.f, 0.f};
  ColliderEntry* collider = nullptr;
};

// Where a ray from outside a box enters it, in closed form (Bullet's general ray cast against
// a convex shape closes in on the surface step by step). A ray from inside meets nothing, as
// with Bullet's cast.
bool RayEntersBox(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
  const btVector3 half = box.getHalfExtentsWithMargin();
  const btVector3 a = pose.invXform(from);
  const btVector3 d = pose.invXform(to) - a;
  btScalar enter = 0.f;
  btScalar exit = 1.f;
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.f) {
      if (std::abs(a[i]) > half[i]) return false;
      continue;
    }
    const btScalar near = (-std::copysign(half[i], d[i]) - a[i]) / d[i];
    const btScalar far = (std::copysign(half[i], d[i]) - a[i]) / d[i];
    if (near > enter) {
      enter = near;
      face = i;
    }
    exit = std::min(exit, far);
    if (enter > exit) return false;
  }
  if (face < 0) return false;  // from inside
  btVector3 local(0.f, 0.f, 0.f);
  local[face] = d[face] > 0.f ? -1.f : 1.f;
  fraction = enter;
  normal = pose.getBasis() * local;
  return true;
}

// A ray through one world's broadphase: boxes answered in closed form, every other shape by
// Bullet's own test, into the same result callback.
struct RayWalk : btBroadphaseRayCallback {
  RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
      : from(from), to(to), result(result) {
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.f ? BT_LARGE_FLOAT : 1.f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.f ? 1 : 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == 0.f) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
      btTransform fromPose = btTransform::getIdentity();
      btTransform toPose = btTransform::getIdentity();
      fromPose.setOrigin(from);
      toPose.setOrigin(to);
      btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, object->getWorldTransform(), result);
      return true;
    }
    btScalar fraction = 1.f;
    btVector3 normal;
    if (RayEntersBox(*static_cast<const btBoxShape*>(shape), object->getWorldTransform(), from, to, fraction,
                     normal) &&
        fraction < result.m_closestHitFraction) {
      btCollisionWorld::LocalRayResult hit(object, nullptr, normal, fraction);
      result.addSingleResult(hit, true);
    }
    return true;
  }

  btVector3 from;
  btVector3 to;
  btCollisionWorld::RayResultCallback& result;
};

// A part swept along its body's motion: the first obstacle it would run into, leaving out
// what it only grazes and, when its own velocity moves it (the solver then deals with
// contacts it has), what it already touches.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(const BodyEntry& self, const ColliderEntry& part, const btVector3& dir, btScalar length,
                bool skipTouching, const btTransform& from, const btTransform& to)
      : self(self), part(part), dir(dir), length(length), skipTouching(skipTouching), from(from), to(to) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ObjectTag* tag = TagOf(proxy);
    if (tag == nullptr || tag->trigger || tag->body == &self) return false;
    const PhysicsSettings& s = part.world->settings();
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & s.CollisionMask(part.layer)) == 0 ||
        (static_cast<uint32_t>(proxy->m_collisionFilterMask) & (1u << part.layer)) == 0)
      return false;
    // No cast where it can only find nothing to keep: a box the part provably stays clear of
    // (the ground under a plane, mostly), or only grazes (a wheel's sphere rolling on it).
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
    const auto& box = static_cast<const btBoxShape&>(*shape);
    const btTransform& pose = object->getWorldTransform();
    if (bullet::SweepClearsBox(static_cast<const btConvexShape&>(*part.shape), from, to, box, pose))
      return false;
    return part.shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE ||
           !bullet::SweepOnlyMeetsBoxFace(static_cast<const btSphereShape&>(*part.shape), from, to, box, pose,
                                          dir, kGrazing);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const ObjectTag* tag = TagOf(r.m_hitCollisionObject);
    if (tag == nullptr) return m_closestHitFraction;
    const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderEntry* c = ColliderOf(*tag, index);
    if (c == nullptr || c->trigger || !part.world->settings().Collides(part.layer, c->layer))
      return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace
                            ? r.m_hitNormalLocal
                            : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) > kGrazing) return m_closestHitFraction;  // grazing or moving away
    if (skipTouching && r.m_hitFraction * length < 2 * kTouchSlop) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      normal = n.normalized();
    }
    return m_closestHitFraction;
  }

  btVector3 normal{0.f, 1.f, 0.f};  // of the closest hit, pointing back at the swept part
  const BodyEntry& self;
  const ColliderEntry& part;
  btVector3 dir;
  btScalar length;
  bool skipTouching;
  btTransform from;  // the part's poses at the ends of the sweep
  btTransform to;
};

// Moment of inertia of a shape, taking concave ones (which Bullet does not compute) as their
// bounding box.
btVector3 ShapeInertia(const btCollisionShape& shape, btScalar mass) {
  btVector3 inertia(0.f, 0.f, 0.f);
  if (shape.isConvex()) {
    shape.calculateLocalInertia(mass, inertia);
    return inertia;
  }
  btVector3 lo;
  btVector3 hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 e = hi - lo;
  return btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                   e.x() * e.x() + e.y() * e.y()) *
         (mass / 12.f);
}

}  // namespace

// ---------------------------------------------------------------- the world

void bullet::SimWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!getForceUpdateAllAabbs() && !o->isActive()) continue;
    if (o->isStaticOrKinematicObject())
      if (const ObjectTag* tag = TagOf(o);
          tag != nullptr && tag->boundsStep == stepIndex_ && tag->boundsPose == o->getWorldTransform())
        continue;
    updateSingleAabb(o);
  }
}

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : owner(owner) {
  filter = std::make_unique<PairFilter>();
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
  sim = std::make_unique<bullet::SimWorld>(&dispatcher, &broadphase, &solver, &config, stepIndex);
  sim->setGravity(ToBt(owner.settings().gravity));
  // Overlaps are pushed apart by position alone, never by adding speed: resting and stopped
  // bodies stay put, and a contact's impulse is just what stopped the bodies.
  sim->getSolverInfo().m_splitImpulse = 1;
  sim->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.f;
  // Static objects are placed by hand when they move; only what moves is refreshed each step.
  sim->setForceUpdateAllAabbs(false);
  gCompoundChildShapePairCallback = &ChildShapesMeet;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMeet;
  Transform::SetChangeHook(&OnWatchedTransformChanged);
  previous = gActive;
  gActive = this;
}

PhysicsWorld::Impl::~Impl() {
  if (gActive == this) gActive = previous;
  for (auto& c : colliders) {
    if (c->simObject != nullptr) sim->removeCollisionObject(c->simObject.get());
    if (c->queryObject != nullptr) IndexOf(*c).world.removeCollisionObject(c->queryObject.get());
    if (Collider* live = c->ref.get()) live->handle_ = nullptr;
  }
  for (auto& b : bodies) {
    sim->removeRigidBody(b->body.get());
    if (Rigidbody* live = b->ref.get()) live->handle_ = nullptr;
  }
  sim.reset();
}

PhysicsWorld::Impl::StaticIndex::StaticIndex(btCollisionDispatcher& dispatcher,
                                             btCollisionConfiguration& config)
    : world(&dispatcher, &broadphase, &config) {
  world.setForceUpdateAllAabbs(false);
  // The index never pairs its objects (their masks are empty), so a collider placed or moved
  // need not be tested against the others there and then; nothing asks for the pairs later.
  broadphase.m_deferedcollide = true;
}

void PhysicsWorld::Impl::Add(Rigidbody& rb) {
  if (rb.handle_ != nullptr) return;
  auto entry = std::make_unique<BodyEntry>();
  BodyEntry& b = *entry;
  b.world = this;
  b.rb = &rb;
  b.ref = Ref<Rigidbody>(&rb);
  b.serial = nextSerial++;
  b.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.compound.get(), btVector3(1.f, 1.f, 1.f));
  b.body = std::make_unique<btRigidBody>(info);
  // Gravity per body (useGravity), no gyroscopic term (so a rotation asked for is met).
  b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
  b.body->setDamping(0.f, 0.f);  // drag is applied per step by the world
  b.tag.body = &b;
  b.tag.moving = true;
  b.body->setUserPointer(&b.tag);
  GameObject& obj = rb.gameObject();
  b.mass = std::max(rb.mass, kMinMass);
  b.useGravity = rb.useGravity;
  b.kinematic = rb.isKinematic;
  b.centerOfMass = rb.centerOfMass();
  b.scale = obj.transform().lossyScale();
  b.stamp = ChainStamp(obj);
  const btTransform w = ObjectPose(b);
  b.body->setWorldTransform(w);
  b.body->setInterpolationWorldTransform(w);
  UpdateFilter(b);
  ApplyMode(b);
  rb.handle_ = &b;
  b.listIndex = static_cast<int>(bodies.size());
  bodies.push_back(std::move(entry));
  // Colliders below may have been static or on a body further up: they move to this one.
  for (Collider* c : obj.GetComponentsInChildren<Collider>(true))
    if (auto* ce = static_cast<ColliderEntry*>(c->handle_); ce != nullptr && ce->world == this)
      MarkDirty(*ce);
  b.shapeDirty = true;
}

void PhysicsWorld::Impl::Remove(Rigidbody& rb) {
  auto* b = static_cast<BodyEntry*>(rb.handle_);
  if (b == nullptr || b->world != this) return;
  for (auto* list : {&b->parts, &b->riders, &b->wheels}) {
    const auto members = *list;
    for (ColliderEntry* c : members) {
      Detach(*c);
      MarkDirty(*c);
    }
  }
  sim->removeRigidBody(b->body.get());
  rb.handle_ = nullptr;
  const int index = b->listIndex;
  std::swap(bodies[static_cast<size_t>(index)], bodies.back());
  bodies[static_cast<size_t>(index)]->listIndex = index;
  bodies.pop_back();
}

void PhysicsWorld::Impl::Add(Collider& c) {
  if (c.handle_ != nullptr) return;
  auto entry = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *entry;
  e.world = this;
  e.collider = &c;
  e.ref = Ref<Collider>(&c);
  e.serial = nextSerial++;
  e.wheel = dynamic_cast<WheelCollider*>(&c) != nullptr;
  c.handle_ = &e;
  e.listIndex = static_cast<int>(colliders.size());
  colliders.push_back(std::move(entry));
  MarkDirty(e);
}

void PhysicsWorld::Impl::Remove(Collider& c) {
  auto* e = static_cast<ColliderEntry*>(c.handle_);
  if (e == nullptr || e->world != this) return;
  Detach(*e);
  EndPairsOf(*e);
  if (e->dirty) dirty.erase(std::remove(dirty.begin(), dirty.end(), e), dirty.end());
  c.handle_ = nullptr;
  const int index = e->listIndex;
  std::swap(colliders[static_cast<size_t>(index)], colliders.back());
  colliders[static_cast<size_t>(index)]->listIndex = index;
  colliders.pop_back();
}

BodyEntry* PhysicsWorld::Impl::FindBody(const GameObject& obj) const {
  for (const GameObject* o = &obj; o != nullptr; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* rb = component_cast::To<Rigidbody>(comp.get()); rb != nullptr && !rb->IsDestroyed())
        if (auto* b = static_cast<BodyEntry*>(rb->handle_); b != nullptr && b->world == this) return b;
  return nullptr;
}

btTransform PhysicsWorld::Impl::ObjectPose(const BodyEntry& b) const {
  const Transform& t = b.rb->transform();
  return Pose(t.position(), t.rotation()) * b.frame;
}

btTransform PhysicsWorld::Impl::ShapePose(const ColliderEntry& c) const {
  const Transform& t = c.collider->transform();
  return Pose(t.TransformPoint(c.collider->center + c.shapeCentre), t.rotation());
}

// ---------------------------------------------------------------- keeping in step

void PhysicsWorld::Impl::MarkDirty(ColliderEntry& c) {
  if (c.dirty) return;
  c.dirty = true;
  dirty.push_back(&c);
}

void PhysicsWorld::Impl::Sync() {
  ProcessMoved();
  for (auto& b : bodies) SyncBody(*b);
  std::vector<ColliderEntry*>& batch = scratch.refreshing;
  while (!dirty.empty()) {
    batch.swap(dirty);  // refreshing may mark more
    for (ColliderEntry* c : batch) Refresh(*c);
    batch.clear();
  }
  for (auto& b : bodies)
    if (b->shapeDirty) Reshape(*b);
}

void PhysicsWorld::Impl::ProcessMoved() {
  if (moved.empty()) return;
  std::vector<Ref<GameObject>>& list = scratch.moved;
  list.swap(moved);
  for (const Ref<GameObject>& ref : list) {
    GameObject* root = ref.get();
    if (root == nullptr) continue;
    // The static colliders at and below a moved transform follow it (or join a body it was
    // moved under).
    bool anyStatic = false;
    std::vector<GameObject*>& stack = scratch.objects;
    stack.assign(1, root);
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (const auto& comp : o->components())
        if (auto* col = component_cast::To<Collider>(comp.get()))
          if (auto* e = static_cast<ColliderEntry*>(col->handle_);
              e != nullptr && e->world == this && e->role == Role::Static) {
            anyStatic = true;
            MarkDirty(*e);
          }
      for (const auto& child : o->children()) stack.push_back(child.get());
    }
    // A body and what is under it move with the body: nothing there to hear about.
    if (!anyStatic && FindBody(*root) != nullptr) root->transform().SetWatched(false);
  }
  list.clear();
}

void PhysicsWorld::Impl::SyncBody(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  ApplyFields(b);
  if (rb.centerOfMass() != b.centerOfMass) {
    b.centerOfMass = rb.centerOfMass();
    b.shapeDirty = true;
  }
  GameObject& obj = rb.gameObject();
  if (const uint64_t s = ChainStamp(obj); s != b.stamp) {
    // The game placed the object (or something above it): the body follows, keeping its
    // velocity; a kinematic one is carried there by the step.
    b.stamp = s;
    if (const Vec3 scale = obj.transform().lossyScale(); scale != b.scale) {
      b.scale = scale;
      for (auto* list : {&b.parts, &b.riders}) {
        const auto members = *list;
        for (ColliderEntry* c : members) MarkDirty(*c);
      }
    }
    const btTransform w = ObjectPose(b);
    b.body->setWorldTransform(w);
    if (!b.kinematic) {
      b.body->setInterpolationWorldTransform(w);
      b.body->activate(true);
    }
    UpdateBounds(*b.body);
    b.teleported = true;
    UpdateRiders(b);
  }
  for (auto* list : {&b.parts, &b.riders, &b.wheels})
    for (ColliderEntry* c : *list) {
      const GameObject& co = c->collider->gameObject();
      if (StampBelow(co, obj) != c->relStamp || co.layer() != c->layer) MarkDirty(*c);
    }
}

void PhysicsWorld::Impl::ApplyFields(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  if (rb.isKinematic != b.kinematic) {
    b.kinematic = rb.isKinematic;
    ApplyMode(b);
  }
  const float mass = std::max(rb.mass, kMinMass);
  if (mass != b.mass || rb.useGravity != b.useGravity) {
    const bool massChanged = mass != b.mass;
    b.mass = mass;
    b.useGravity = rb.useGravity;
    if (massChanged) b.shapeDirty = true;  // the inertia scales with it
  }
}

void PhysicsWorld::Impl::ApplyMode(BodyEntry& b) {
  btRigidBody& body = *b.body;
  if (body.isInWorld()) sim->removeRigidBody(&body);
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.kinematic) {
    body.setMassProps(0.f, btVector3(0.f, 0.f, 0.f));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // setMassProps marked it static: it is not
    body.setCollisionFlags(flags);
    body.setLinearVelocity(btVector3(0.f, 0.f, 0.f));
    body.setAngularVelocity(btVector3(0.f, 0.f, 0.f));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags);
    body.setMassProps(b.mass, b.inertia);
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  body.updateInertiaTensor();
  b.tag.dynamic = !b.kinematic;
  body.setInterpolationWorldTransform(body.getWorldTransform());
  sim->addRigidBody(&body, b.group, b.mask);
}

void PhysicsWorld::Impl::UpdateFilter(BodyEntry& b) {
  uint32_t group = 0;
  uint32_t mask = 0;
  for (const ColliderEntry* c : b.parts) {
    group |= 1u << c->layer;
    mask |= settings().CollisionMask(c->layer);
  }
  if (b.parts.empty()) {
    const int layer = b.rb->gameObject().layer();
    group = 1u << layer;
    mask = settings().CollisionMask(layer);
  }
  const int g = AsFilter(group);
  const int m = AsFilter(mask);
  if (g == b.group && m == b.mask) return;
  b.group = g;
  b.mask = m;
  if (b.body->isInWorld()) {
    // Existing pairs were let through by the old filter: the body joins again under the new one.
    sim->removeRigidBody(b.body.get());
    sim->addRigidBody(b.body.get(), g, m);
  }
}

void PhysicsWorld::Impl::Reshape(BodyEntry& b) {
  b.shapeDirty = false;
  btCompoundShape& compound = *b.compound;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);

  // Mass shared among the parts by volume; the inertia tensor about the centre of mass, in
  // the object's frame, then turned to its principal axes (Bullet takes a diagonal one).
  const btScalar mass = b.mass;
  btScalar totalVolume = 0.f;
  for (const ColliderEntry* c : b.parts) totalVolume += c->volume;
  const btVector3 com = ToBt(b.centerOfMass);
  btScalar tensor[3][3] = {};
  for (const ColliderEntry* c : b.parts) {
    const btScalar m =
        totalVolume > 0.f ? mass * c->volume / totalVolume : mass / static_cast<btScalar>(b.parts.size());
    const btVector3 principal = ShapeInertia(*c->shape, m);
    const btMatrix3x3& r = c->local.getBasis();
    const btVector3 o = c->local.getOrigin() - com;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        btScalar v = 0.f;
        for (int k = 0; k < 3; ++k) v += r[i][k] * principal[k] * r[j][k];
        v += m * ((i == j ? o.dot(o) : 0.f) - o[i] * o[j]);
        tensor[i][j] += v;
      }
  }
  if (b.parts.empty())
    for (int i = 0; i < 3; ++i) tensor[i][i] = mass / 6.f;  // a unit cube's
  btMatrix3x3 t(tensor[0][0], tensor[0][1], tensor[0][2], tensor[1][0], tensor[1][1], tensor[1][2],
                tensor[2][0], tensor[2][1], tensor[2][2]);
  btMatrix3x3 axes;
  t.diagonalize(axes, 1e-5f, 20);
  const btScalar floor = mass * 1e-4f;
  b.inertia = btVector3(std::max(t[0][0], floor), std::max(t[1][1], floor), std::max(t[2][2], floor));
  b.frame = btTransform(axes, com);

  const btTransform toFrame = b.frame.inverse();
  for (ColliderEntry* c : b.parts) compound.addChildShape(toFrame * c->local, c->shape.get());
  compound.recalculateLocalAabb();

  btRigidBody& body = *b.body;
  if (!b.kinematic) {
    body.setMassProps(mass, b.inertia);
    body.updateInertiaTensor();
  }
  const btTransform w = ObjectPose(b);
  body.setWorldTransform(w);
  body.setInterpolationWorldTransform(w);
  UpdateFilter(b);
  if (body.isInWorld()) UpdateBounds(body);
  UpdateRiders(b);
}

void PhysicsWorld::Impl::UpdateRiders(BodyEntry& b) {
  if (b.riders.empty()) return;
  const btTransform objectPose = b.body->getWorldTransform() * b.frame.inverse();
  for (ColliderEntry* c : b.riders)
    if (c->simObject != nullptr) c->simObject->setWorldTransform(objectPose * c->local);
}

void PhysicsWorld::Impl::UpdateBounds(btCollisionObject& moving) {
  sim->updateSingleAabb(&moving);
  if (auto* tag = static_cast<ObjectTag*>(moving.getUserPointer())) {
    tag->boundsStep = stepIndex;
    tag->boundsPose = moving.getWorldTransform();
  }
}

void PhysicsWorld::Impl::Refresh(ColliderEntry& c) {
  c.dirty = false;
  GameObject& obj = c.collider->gameObject();
  // Read now rather than when enabled: code that adds a collider sets its fields after.
  const bool trigger = !c.wheel && c.collider->isTrigger;
  if (trigger != c.trigger) {
    Detach(c);
    c.trigger = trigger;
  }
  BodyEntry* body = FindBody(obj);
  const Role role = c.wheel           ? (body != nullptr ? Role::Wheel : Role::Idle)
                    : body != nullptr ? (c.trigger ? Role::Rider : Role::Part)
                                      : Role::Static;
  const Vec3 scale = obj.transform().lossyScale();
  const bool forBody = role == Role::Part;
  const bool reshape = !c.wheel && (c.shape == nullptr || scale != c.builtScale || obj.layer() != c.layer ||
                                    forBody != c.shapeForBody);
  if (role == c.role && body == c.body && !reshape) {
    // Same place in the world, new placement (or, for a wheel, a new layer to cast on).
    c.layer = obj.layer();
    switch (c.role) {
      case Role::Static:
        PlaceStatic(c);
        break;
      case Role::Part:
      case Role::Rider:
      case Role::Wheel: {
        const GameObject& top = body->rb->gameObject();
        c.relStamp = StampBelow(obj, top);
        const Transform& bt = top.transform();
        c.local = Pose(bt.position(), bt.rotation()).inverse() * ShapePose(c);
        if (c.role == Role::Part) body->shapeDirty = true;
        if (c.role == Role::Rider) UpdateRiders(*body);
        break;
      }
      default:
        break;
    }
    return;
  }
  Detach(c);
  c.layer = obj.layer();
  if (reshape) {
    if (!BuildShape(c, forBody)) {
      c.role = Role::Idle;
      return;
    }
    c.shape->getBoundingSphere(c.boundCentre, c.boundRadius);
  }
  Attach(c, role, body);
}

bool PhysicsWorld::Impl::BuildShape(ColliderEntry& c, bool forBody) {
  Collider& col = *c.collider;
  const Vec3 scale = glm::abs(col.transform().lossyScale());
  c.shape.reset();
  c.meshArray.reset();
  c.shapeCentre = Vec3(0.f);
  c.builtScale = col.transform().lossyScale();
  c.shapeForBody = forBody;
  const auto fail = [&](const std::string& why) {
    log::Error("{} on '{}' is left out of the physics: {}", col.TypeName(), col.gameObject().Path(), why);
    return false;
  };
  if (auto* box = dynamic_cast<BoxCollider*>(&col)) {
    const Vec3 half = 0.5f * glm::abs(box->size) * scale;
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    shape->setMargin(std::min(0.04f, 0.25f * std::min(half.x, std::min(half.y, half.z))));
    c.volume = 8.f * half.x * half.y * half.z;
    c.shape = std::move(shape);
  } else if (auto* sphere = dynamic_cast<SphereCollider*>(&col)) {
    const float r = std::abs(sphere->radius) * MaxComponent(scale);
    c.shape = std::make_unique<btSphereShape>(r);
    c.volume = 4.f / 3.f * SIMD_PI * r * r * r;
  } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&col)) {
    const int axis = std::clamp(capsule->direction, 0, 2);
    const float radial = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::abs(capsule->radius) * radial;
    const float h = std::max(0.f, std::abs(capsule->height) * scale[axis] - 2.f * r);
    if (axis == 0)
      c.shape = std::make_unique<btCapsuleShapeX>(r, h);
    else if (axis == 1)
      c.shape = std::make_unique<btCapsuleShape>(r, h);
    else
      c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
    c.volume = SIMD_PI * r * r * h + 4.f / 3.f * SIMD_PI * r * r * r;
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(&col)) {
    const size_t nv = mesh->vertices.size();
    if (nv < 3 || mesh->triangles.empty() || mesh->triangles.size() % 3 != 0)
      return fail("a mesh needs three vertices or more and triangles of three indices");
    for (int i : mesh->triangles)
      if (i < 0 || static_cast<size_t>(i) >= nv)
        return fail("triangle index " + std::to_string(i) + " is out of range");
    c.meshVertices.clear();
    for (const Vec3& v : mesh->vertices) {
      const Vec3 s = v * col.transform().lossyScale();
      c.meshVertices.insert(c.meshVertices.end(), {s.x, s.y, s.z});
    }
    if (forBody) {
      auto hull = std::make_unique<btConvexHullShape>(c.meshVertices.data(), static_cast<int>(nv),
                                                      3 * sizeof(btScalar));
      hull->setMargin(0.01f);
      c.shape = std::move(hull);
    } else {
      c.meshIndices = mesh->triangles;
      c.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(nv), c.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
      c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshArray.get(), true);
    }
    btVector3 lo;
    btVector3 hi;
    c.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    c.volume = e.x() * e.y() * e.z();
  } else if (auto* terrain = dynamic_cast<TerrainCollider*>(&col)) {
    if (terrain->rows < 2 || terrain->columns < 2)
      return fail("a terrain needs 2 rows and 2 columns or more");
    const size_t n = static_cast<size_t>(terrain->rows) * static_cast<size_t>(terrain->columns);
    if (terrain->heights.size() != n)
      return fail("a terrain of " + std::to_string(terrain->rows) + " x " + std::to_string(terrain->columns) +
                  " needs " + std::to_string(n) + " heights, not " + std::to_string(terrain->heights.size()));
    c.heights = terrain->heights;
    const auto [lo, hi] = std::minmax_element(c.heights.begin(), c.heights.end());
    const float minH = *lo;
    const float maxH = *hi;
    auto field = std::make_unique<btHeightfieldTerrainShape>(terrain->columns, terrain->rows,
                                                             c.heights.data(), minH, maxH, 1, false);
    const float dx = terrain->size.x / static_cast<float>(terrain->columns - 1);
    const float dz = terrain->size.z / static_cast<float>(terrain->rows - 1);
    field->setLocalScaling(btVector3(dx * scale.x, scale.y, dz * scale.z));
    // Bullet centres the field on its bounds; the object sits at its first sample.
    c.shapeCentre = Vec3(0.5f * terrain->size.x, 0.5f * (minH + maxH), 0.5f * terrain->size.z);
    c.volume = terrain->size.x * terrain->size.z * std::max(1.f, maxH - minH);
    c.shape = std::move(field);
  } else {
    return fail("no shape for this collider type");
  }
  c.shape->setUserPointer(&c);
  return true;
}

void PhysicsWorld::Impl::PlaceStatic(ColliderEntry& c) {
  c.pose = ShapePose(c);
  Watch(c.collider->gameObject());
  if (c.queryObject != nullptr) {
    c.queryObject->setWorldTransform(c.pose);
    IndexOf(c).world.updateSingleAabb(c.queryObject.get());
  }
  if (c.simObject != nullptr) {
    c.simObject->setWorldTransform(c.pose);
    sim->updateSingleAabb(c.simObject.get());
  }
}

void PhysicsWorld::Impl::Attach(ColliderEntry& c, Role role, BodyEntry* body) {
  c.role = role;
  c.body = body;
  c.tag = ObjectTag{};
  c.tag.trigger = c.trigger;
  const uint32_t bit = 1u << c.layer;
  switch (role) {
    case Role::Static: {
      c.tag.collider = &c;
      c.queryObject = std::make_unique<btCollisionObject>();
      c.queryObject->setCollisionShape(c.shape.get());
      c.queryObject->setUserPointer(&c.tag);
      c.queryObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                       (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
      c.pose = ShapePose(c);
      c.queryObject->setWorldTransform(c.pose);
      // The static index never pairs its objects: a mask of nothing.
      IndexOf(c).world.addCollisionObject(c.queryObject.get(), AsFilter(bit), 0);
      Watch(c.collider->gameObject());
      break;
    }
    case Role::Part:
    case Role::Rider:
    case Role::Wheel: {
      const GameObject& top = body->rb->gameObject();
      c.relStamp = StampBelow(c.collider->gameObject(), top);
      const Transform& bt = top.transform();
      c.local = Pose(bt.position(), bt.rotation()).inverse() * ShapePose(c);
      if (role == Role::Part) {
        c.motionDisc = c.shape->getAngularMotionDisc();
        body->parts.push_back(&c);
        body->shapeDirty = true;
      } else if (role == Role::Wheel) {
        body->wheels.push_back(&c);
      } else {
        body->riders.push_back(&c);
        c.tag.collider = &c;
        c.tag.body = body;
        c.tag.moving = true;
        c.simObject = std::make_unique<btCollisionObject>();
        c.simObject->setCollisionShape(c.shape.get());
        c.simObject->setUserPointer(&c.tag);
        c.simObject->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
        c.simObject->forceActivationState(DISABLE_DEACTIVATION);
        sim->addCollisionObject(c.simObject.get(), AsFilter(bit),
                                AsFilter(settings().CollisionMask(c.layer)));
        UpdateRiders(*body);
        UpdateBounds(*c.simObject);
      }
      break;
    }
    default:
      break;
  }
}

void PhysicsWorld::Impl::Detach(ColliderEntry& c) {
  if (c.simObject != nullptr) {
    if (c.role == Role::Static)
      StreamOut(c);
    else {
      sim->removeCollisionObject(c.simObject.get());
      c.simObject.reset();
    }
  }
  if (c.queryObject != nullptr) {
    IndexOf(c).world.removeCollisionObject(c.queryObject.get());
    c.queryObject.reset();
  }
  if (BodyEntry* b = c.body) {
    auto drop = [&c](std::vector<ColliderEntry*>& v) {
      v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    };
    drop(b->parts);
    drop(b->riders);
    drop(b->wheels);
    if (c.role == Role::Part) {
      // Out of the compound at once, so it never points at a shape that is gone.
      b->compound->removeChildShape(c.shape.get());
      b->shapeDirty = true;
    }
  }
  if (c.wheel) {
    auto& wheel = static_cast<WheelCollider&>(*c.collider);
    wheel.grounded_ = false;
  }
  c.role = Role::None;
  c.body = nullptr;
}

// ---------------------------------------------------------------- streaming statics

void PhysicsWorld::Impl::StreamIn(ColliderEntry& c) {
  c.simObject = std::make_unique<btCollisionObject>();
  c.simObject->setCollisionShape(c.shape.get());
  c.simObject->setUserPointer(&c.tag);
  c.simObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  c.simObject->setWorldTransform(c.pose);
  // Static objects sleep: the simulation neither refreshes their bounds nor pairs two of them.
  c.simObject->forceActivationState(ISLAND_SLEEPING);
  sim->addCollisionObject(c.simObject.get(), AsFilter(1u << c.layer),
                          AsFilter(settings().CollisionMask(c.layer)));
  c.streamedIndex = static_cast<int>(streamed.size());
  streamed.push_back(&c);
}

void PhysicsWorld::Impl::StreamOut(ColliderEntry& c) {
  sim->removeCollisionObject(c.simObject.get());
  c.simObject.reset();
  const int index = c.streamedIndex;
  std::swap(streamed[static_cast<size_t>(index)], streamed.back());
  streamed[static_cast<size_t>(index)]->streamedIndex = index;
  streamed.pop_back();
  c.streamedIndex = -1;
}

void PhysicsWorld::Impl::Stream() {
  std::vector<ColliderEntry*>& near = scratch.near;
  near.clear();
  // The static colliders whose bounds meet a box, in the order of Bullet's own tree test.
  const auto gather = [&](const StaticIndex& index, const btVector3& lo, const btVector3& hi) {
    GatherLeaves(index.broadphase, lo, hi);
    for (const btDbvtProxy* proxy : scratch.leaves)
      if (const ObjectTag* tag = TagOf(proxy); tag != nullptr && tag->collider != nullptr)
        near.push_back(tag->collider);
  };
  // Around a dynamic body or a trigger, every static collider it could meet; around a
  // kinematic body's solid parts, only the static triggers (nothing else reports with them).
  const auto around = [&](const btCollisionShape& shape, const btTransform& pose, const btVector3& motion,
                          bool solids) {
    btVector3 lo;
    btVector3 hi;
    shape.getAabb(pose, lo, hi);
    lo.setMin(lo + motion);
    hi.setMax(hi + motion);
    const btVector3 margin(kStreamMargin, kStreamMargin, kStreamMargin);
    if (solids) gather(staticSolids, lo - margin, hi + margin);
    gather(staticTriggers, lo - margin, hi + margin);
  };
  for (auto& b : bodies) {
    if (!b->parts.empty()) around(*b->compound, b->body->getWorldTransform(), b->predicted, !b->kinematic);
    for (ColliderEntry* r : b->riders)
      if (r->simObject != nullptr) around(*r->shape, r->simObject->getWorldTransform(), b->predicted, true);
  }
  for (ColliderEntry* c : near) {
    c->nearStep = stepIndex;
    if (c->simObject == nullptr && c->role == Role::Static) StreamIn(*c);
  }
  for (size_t i = streamed.size(); i-- > 0;)
    if (streamed[i]->nearStep < stepIndex - kStreamLinger) StreamOut(*streamed[i]);
}

// ---------------------------------------------------------------- one step

void PhysicsWorld::Impl::Step(float dt) {
  if (!(dt > 0.f)) return;
  ++stepIndex;
  Sync();
  stepping = true;
  for (auto& b : bodies) DriveWheels(*b, dt);
  for (auto& b : bodies) Prepare(*b, dt);
  Stream();
  for (auto& b : bodies) Move(*b, dt);
  for (auto& b : bodies) Sweep(*b);
  dispatcher.triggerContacts.clear();
  sim->stepSimulation(dt, 0, dt);
  for (auto& b : bodies) Finish(*b);
  stepping = false;
  // Reports are gathered first and delivered after: a callback may destroy objects, change
  // the time scale or move things, none of which may happen half-way through the list.
  std::vector<Event> events;
  events.swap(scratch.events);  // a handler that steps the world again gets a list of its own
  events.clear();
  std::move(pendingExits.begin(), pendingExits.end(), std::back_inserter(events));
  pendingExits.clear();
  Collect(events);
  Deliver(events);
  events.clear();
  scratch.events.swap(events);
}

void PhysicsWorld::Impl::DriveWheels(BodyEntry& b, float dt) {
  if (b.wheels.empty()) return;
  btRigidBody& body = *b.body;
  const btVector3 centre = body.getCenterOfMassPosition();
  // The body's world placement, once for the wheels right under its object.
  const Transform& top = b.rb->transform();
  const Transform::World topWorld = top.world();
  const Vec3 forward = topWorld.rotation * vec3::forward;
  const float share = b.mass / static_cast<float>(b.wheels.size());
  // The wheels' rays, and the solid statics near any of them, found once for all of them.
  std::vector<WheelRay>& rays = scratch.wheelRays;
  rays.clear();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 hi = -lo;
  for (ColliderEntry* c : b.wheels) {
    auto& wheel = static_cast<WheelCollider&>(*c->collider);
    const Transform& t = wheel.transform();
    const Transform::World w = t.parent() == &top ? t.WorldUnder(topWorld) : t.world();
    WheelRay& ray = rays.emplace_back();
    ray.origin = w.TransformPoint(wheel.center);
    ray.up = w.rotation * vec3::up;
    ray.reach = std::max(0.f, wheel.suspensionDistance) + std::max(0.f, wheel.radius);
    const btScalar around = ray.reach + kBoundsSlack;
    lo.setMin(ToBt(ray.origin) - btVector3(around, around, around));
    hi.setMax(ToBt(ray.origin) + btVector3(around, around, around));
  }
  GatherLeaves(staticSolids.broadphase, lo, hi);
  for (size_t i = 0; i < b.wheels.size(); ++i) {
    ColliderEntry* c = b.wheels[i];
    auto& wheel = static_cast<WheelCollider&>(*c->collider);
    const Vec3& up = rays[i].up;
    RaycastHit hit;
    wheel.grounded_ =
        rays[i].reach > 0.f && Raycast(rays[i].origin, -up, rays[i].reach, settings().CollisionMask(c->layer),
                                       &hit, &b, false, true);
    wheel.groundHit_ = wheel.grounded_ ? hit : RaycastHit{};
    if (!wheel.grounded_ || b.kinematic) continue;
    const btVector3 at = ToBt(hit.point);
    const btVector3 rel = at - centre;
    const btVector3 pointVelocity = body.getLinearVelocity() + body.getAngularVelocity().cross(rel);
    // Suspension: compression past the target, and how fast it compresses.
    const float extension = std::clamp(hit.distance - wheel.radius, 0.f, wheel.suspensionDistance);
    const float compression = wheel.suspensionDistance - extension;
    const float rate = -pointVelocity.dot(ToBt(up));
    const JointSpring& spring = wheel.suspensionSpring;
    // The damper never more than stops the wheel's share of the body in one step (a stiff one
    // would otherwise throw it back).
    const float damp =
        std::clamp(spring.damper * rate, -std::abs(rate) * share / dt, std::abs(rate) * share / dt);
    const float push =
        spring.spring * (compression - wheel.suspensionDistance * spring.targetPosition) + damp;
    btVector3 f(0.f, 0.f, 0.f);
    if (push > 0.f) f += ToBt(up) * push;
    // Drive and brake along the body's forward, laid on the ground.
    Vec3 along = forward - hit.normal * glm::dot(forward, hit.normal);
    if (glm::length(along) > 1e-4f && wheel.radius > 0.f) {
      along = glm::normalize(along);
      f += ToBt(along) * (wheel.motorTorque / wheel.radius);
      if (wheel.brakeTorque > 0.f) {
        const float speed = pointVelocity.dot(ToBt(along));
        const float most = wheel.brakeTorque / wheel.radius;
        const float stop = std::abs(speed) * share / dt;  // no more than halts it
        f -= ToBt(along) * (std::copysign(std::min(most, stop), speed));
      }
    }
    if (f.length2() > 0.f) {
      b.force += f;
      b.torque += rel.cross(f);
    }
  }
}

void PhysicsWorld::Impl::Prepare(BodyEntry& b, float dt) {
  btRigidBody& body = *b.body;
  b.clamped = false;
  b.moving = false;
  b.injected = 0.f;
  const Transform& t = b.rb->transform();
  const btTransform w = body.getWorldTransform();
  const bool move = b.movePosition || b.moveRotation;
  const btTransform target = move ? Pose(b.movePosition ? *b.movePosition : t.position(),
                                         b.moveRotation ? *b.moveRotation : t.rotation()) *
                                        b.frame
                                  : w;
  if (b.kinematic) {
    if (move) body.setWorldTransform(target);  // the step carries it there, pushing what is in the way
    b.predicted = body.getWorldTransform().getOrigin() - body.getInterpolationWorldTransform().getOrigin();
    b.ownPredicted.setZero();
    b.force = b.torque = b.deltaV = b.deltaW = btVector3(0.f, 0.f, 0.f);
    return;
  }
  // The body's own motion: velocity, impulses, drag, forces and gravity, all of which go on
  // acting while the game moves it (a plane moved along its nose each step still falls).
  btVector3 v = body.getLinearVelocity() + b.deltaV;
  btVector3 omega = body.getAngularVelocity() + b.deltaW;
  v *= std::clamp(1.f - b.rb->drag * dt, 0.f, 1.f);
  omega *= std::clamp(1.f - b.rb->angularDrag * dt, 0.f, 1.f);
  const bool pushed =
      !b.force.fuzzyZero() || !b.torque.fuzzyZero() || !b.deltaV.fuzzyZero() || !b.deltaW.fuzzyZero();
  if (!b.force.fuzzyZero()) body.applyCentralForce(b.force);
  if (!b.torque.fuzzyZero()) body.applyTorque(b.torque);
  const btVector3 gravity = b.useGravity ? ToBt(settings().gravity) : btVector3(0.f, 0.f, 0.f);
  body.setGravity(gravity);
  body.setLinearVelocity(v);
  body.setAngularVelocity(omega);
  if (pushed || move || b.teleported) body.activate(true);
  b.ownPredicted =
      body.isActive() ? (v + (b.force * body.getInvMass() + gravity) * dt) * dt : btVector3(0.f, 0.f, 0.f);
  // The move, done in Move once the statics on its way are in.
  if (move) {
    b.moving = true;
    b.moveTarget = target;
  }
  b.predicted = b.ownPredicted + (move ? target.getOrigin() - w.getOrigin() : btVector3(0.f, 0.f, 0.f));
  b.preLinear = v;
  b.preAngular = omega;
  b.force = b.torque = b.deltaV = b.deltaW = btVector3(0.f, 0.f, 0.f);
}

void PhysicsWorld::Impl::GatherLeaves(const btDbvtBroadphase& tree, const btVector3& lo,
                                      const btVector3& hi) const {
  // Depth first, second child first, the dynamic set before the fixed one: the order in which
  // Bullet's own tree walks visit them.
  std::vector<const btDbvtProxy*>& leaves = scratch.leaves;
  std::vector<const btDbvtNode*>& stack = scratch.nodes;
  leaves.clear();
  const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
  for (const btDbvt& set : tree.m_sets) {
    if (set.m_root == nullptr) continue;
    stack.assign(1, set.m_root);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      if (!Intersect(node->volume, box)) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
      } else {
        leaves.push_back(static_cast<const btDbvtProxy*>(node->data));
      }
    }
  }
}

btScalar PhysicsWorld::Impl::SweepParts(const BodyEntry& b, const btTransform& from, const btTransform& to,
                                        btVector3* normal, bool skipTouching) const {
  const btVector3 motion = to.getOrigin() - from.getOrigin();
  const btScalar length = motion.length();
  if (length < kSweepMin) return 1.f;
  const btVector3 dir = motion / length;
  // Each part as Bullet's convex sweep would take it, and the leaves of the simulation's tree
  // that meet the bounds of any of them, found once for all the parts. A leaf clear of a
  // part's bounds can give that part no hit, so testing each part against the leaves meeting
  // its bounds, in the tree's order, finds what a sweep of its own through the tree would.
  // The parts turn with the body, so the turn is the body's: its angle, once, grows each
  // part's bounds by as much as Bullet's temporal bounds would (up to rounding, which the
  // slack covers: the bounds only pick the leaves to cast against).
  const btCompoundShape& compound = *b.compound;
  const int count = compound.getNumChildShapes();
  std::vector<ChildSweep>& sweeps = scratch.sweeps;
  sweeps.clear();
  btVector3 linear;
  btVector3 angular;
  btTransformUtil::calculateVelocity(from, to, 1.f, linear, angular);
  const btScalar turnAngle = angular.length();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
  btVector3 hi = -lo;
  for (int i = 0; i < count; ++i) {
    const btCollisionShape* shape = compound.getChildShape(i);
    const auto* part = static_cast<const ColliderEntry*>(shape->getUserPointer());
    if (part == nullptr || !shape->isConvex()) continue;
    const btTransform& child = compound.getChildTransform(i);
    ChildSweep& s = sweeps.emplace_back();
    s.shape = static_cast<const btConvexShape*>(shape);
    s.part = part;
    s.from = from * child;
    s.to = to * child;
    const btTransform turn(s.from.getBasis());
    btVector3 castLo;
    btVector3 castHi;
    s.shape->getAabb(turn, castLo, castHi);
    const btScalar swing = turnAngle * part->motionDisc;
    castLo -= btVector3(swing, swing, swing);
    castHi += btVector3(swing, swing, swing);
    s.lo = s.from.getOrigin();
    s.lo.setMin(s.to.getOrigin());
    s.hi = s.from.getOrigin();
    s.hi.setMax(s.to.getOrigin());
    const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    s.lo += castLo - slack;
    s.hi += castHi + slack;
    lo.setMin(s.lo);
    hi.setMax(s.hi);
  }
  if (sweeps.empty()) return 1.f;
  GatherLeaves(broadphase, lo, hi);
  btScalar first = 1.f;
  for (const ChildSweep& s : sweeps) {
    SweepCallback callback(b, *s.part, dir, length, skipTouching, s.from, s.to);
    for (const btDbvtProxy* proxy : scratch.leaves) {
      if (callback.m_closestHitFraction == 0.f) break;
      const btDbvtVolume& volume = proxy->leaf->volume;
      if (!TestAabbAgainstAabb2(s.lo, s.hi, volume.Mins(), volume.Maxs())) continue;
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!callback.needsCollision(object->getBroadphaseHandle())) continue;
      btCollisionWorld::objectQuerySingle(s.shape, s.from, s.to, object, object->getCollisionShape(),
                                          object->getWorldTransform(), callback, 0.f);
    }
    if (callback.m_closestHitFraction < first) {
      first = callback.m_closestHitFraction;
      if (normal != nullptr) *normal = callback.normal;
    }
  }
  return first;
}

void PhysicsWorld::Impl::Move(BodyEntry& b, float dt) {
  if (!b.moving) return;
  btRigidBody& body = *b.body;
  const btTransform from = body.getWorldTransform();
  const btVector3 motion = b.moveTarget.getOrigin() - from.getOrigin();
  // Carried there before the step, like a teleport that minds what it meets: up to a little
  // way into the first obstacle, then on along its surface for what is left (so a body slides
  // along ground and walls and stops head-on).
  btTransform at = from;
  btVector3 left = motion;
  bool blocked = false;
  for (int pass = 0; pass < 3 && !b.parts.empty(); ++pass) {
    const btScalar length = left.length();
    if (length < kSweepMin) break;
    btTransform to = b.moveTarget;
    to.setOrigin(at.getOrigin() + left);
    btVector3 normal(0.f, 1.f, 0.f);
    const btScalar first = SweepParts(b, at, to, &normal, false);
    if (first >= 1.f) break;
    // Into it by a little, unless it is there already (then not deeper).
    const btScalar free = first * length;
    const btVector3 advance =
        left * std::min<btScalar>(1.f, (free > kSweepDepth ? free + kSweepDepth : free) / length);
    at.setOrigin(at.getOrigin() + advance);
    at.setBasis(b.moveTarget.getBasis());
    left -= advance;
    left -= normal * left.dot(normal);
    if (!blocked && free > kSweepDepth) {
      // The body meets the obstacle at the speed it was moved at, so the solver stops it
      // there in this step, with the impulse that takes (once: pressing on against something
      // it already touches adds nothing).
      blocked = true;
      const btScalar approach = -(motion / dt).dot(normal);
      if (approach > 0.f) {
        body.setLinearVelocity(body.getLinearVelocity() - normal * approach);
        b.preLinear = body.getLinearVelocity();
        b.injected = approach;
        b.injectedNormal = normal;
      }
    }
  }
  at.setOrigin(at.getOrigin() + left);
  at.setBasis(b.moveTarget.getBasis());
  body.setWorldTransform(at);
  body.setInterpolationWorldTransform(at);
  UpdateBounds(body);
  UpdateRiders(b);
}

void PhysicsWorld::Impl::Sweep(BodyEntry& b) {
  if (b.kinematic || b.parts.empty()) return;
  const btTransform w = b.body->getWorldTransform();
  btTransform to = w;
  to.setOrigin(w.getOrigin() + b.ownPredicted);
  const btScalar first = SweepParts(b, w, to, nullptr, true);
  b.preCentre = w.getOrigin();
  if (first >= 1.f) return;
  const btScalar length = b.ownPredicted.length();
  b.clamped = true;
  b.sweepStart = w.getOrigin();
  b.sweepDir = b.ownPredicted / length;
  // A little way into the obstacle, so the next step meets a real overlap (a full face of
  // contact points) rather than a graze.
  b.sweepLimit = first * length + kSweepDepth;
}

void PhysicsWorld::Impl::Finish(BodyEntry& b) {
  btRigidBody& body = *b.body;
  Transform& t = b.rb->transform();
  bool write = false;
  if (b.kinematic) {
    write = b.movePosition || b.moveRotation;
  } else {
    if (b.clamped) {
      // Stop where the sweep met the obstacle; the velocity stays, so the contact there is
      // solved (and reported) with it at the next step.
      btTransform w = body.getWorldTransform();
      const btScalar along = (w.getOrigin() - b.sweepStart).dot(b.sweepDir);
      if (along > b.sweepLimit) {
        w.setOrigin(w.getOrigin() - b.sweepDir * (along - b.sweepLimit));
        body.setWorldTransform(w);
        body.setInterpolationWorldTransform(w);
      }
    }
    if (b.injected > 0.f) {
      // What the contact did not take of the speed a move gave it, the body does not keep.
      const btVector3 v = body.getLinearVelocity();
      const btScalar left = std::clamp(-v.dot(b.injectedNormal), 0.f, b.injected);
      body.setLinearVelocity(v + b.injectedNormal * left);
    }
    write = body.isActive() || b.teleported || b.moving;
  }
  if (write) {
    const btTransform pose = body.getWorldTransform() * b.frame.inverse();
    t.SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
  }
  b.movePosition.reset();
  b.moveRotation.reset();
  b.teleported = false;
  b.moving = false;
  UpdateRiders(b);
  b.stamp = ChainStamp(b.rb->gameObject());
}

// ---------------------------------------------------------------- contacts

btVector3 PhysicsWorld::Impl::VelocityAt(const ColliderEntry& c, const btVector3& point) const {
  const BodyEntry* b = c.body;
  if (b == nullptr) return btVector3(0.f, 0.f, 0.f);
  if (b->kinematic) {
    const btRigidBody& body = *b->body;
    return body.getLinearVelocity() + body.getAngularVelocity().cross(point - body.getCenterOfMassPosition());
  }
  return b->preLinear + b->preAngular.cross(point - b->preCentre);
}

void PhysicsWorld::Impl::AddTargets(const ColliderEntry& c, Event e, std::vector<Event>& events) const {
  GameObject& own = c.collider->gameObject();
  e.target = Ref<GameObject>(&own);
  events.push_back(e);
  if (c.body != nullptr)
    if (GameObject& bodyObject = c.body->rb->gameObject(); &bodyObject != &own) {
      e.target = Ref<GameObject>(&bodyObject);
      events.push_back(e);
    }
}

namespace {

using KeyedPair = PhysicsWorld::Impl::KeyedPair;

bool Holds(const std::vector<KeyedPair>& sorted, const PhysicsWorld::Impl::Key& key) {
  const auto it =
      std::lower_bound(sorted.begin(), sorted.end(), key,
                       [](const KeyedPair& p, const PhysicsWorld::Impl::Key& k) { return p.key < k; });
  return it != sorted.end() && it->key == key;
}

// Calls f, in order, for each pair of sorted whose key other does not hold (both by key).
template <class F>
void ForEachNotIn(const std::vector<KeyedPair>& sorted, const std::vector<KeyedPair>& other, F f) {
  auto it = other.begin();
  for (const KeyedPair& p : sorted) {
    while (it != other.end() && it->key < p.key) ++it;
    if (it == other.end() || it->key != p.key) f(p);
  }
}

}  // namespace

void PhysicsWorld::Impl::GatherPoints() {
  std::vector<ContactPoint>& points = scratch.points;
  points.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const ObjectTag* t0 = TagOf(m->getBody0());
    const ObjectTag* t1 = TagOf(m->getBody1());
    if (t0 == nullptr || t1 == nullptr) continue;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ColliderEntry* c0 = ColliderOf(*t0, p.m_index0);
      ColliderEntry* c1 = ColliderOf(*t1, p.m_index1);
      if (c0 == nullptr || c1 == nullptr || c0 == c1) continue;
      const bool flip = c1->serial < c0->serial;
      ContactPoint& point = points.emplace_back();
      point.pair = flip ? Pair{c1, c0} : Pair{c0, c1};
      point.key = Key{point.pair.a->serial, point.pair.b->serial};
      point.order = points.size();
      point.trigger = c0->trigger || c1->trigger;
      if (point.trigger) {
        point.real = p.getDistance() < 0.f;
        continue;
      }
      // The impulse on body 0 is along the normal on body 1, which points at body 0.
      const btVector3 onFirst = p.m_normalWorldOnB * p.getAppliedImpulse();
      point.impulseOnA = flip ? -onFirst : onFirst;
      point.point = 0.5f * (p.getPositionWorldOnA() + p.getPositionWorldOnB());
      point.real = p.getDistance() <= kTouchSlop || p.getAppliedImpulse() > 0.f;
    }
  }
  for (const bullet::TriggerContact& c : dispatcher.triggerContacts) {
    const bool flip = c.b->serial < c.a->serial;
    ContactPoint& point = points.emplace_back();
    point.pair = flip ? Pair{c.b, c.a} : Pair{c.a, c.b};
    point.key = Key{point.pair.a->serial, point.pair.b->serial};
    point.order = points.size();
    point.trigger = true;
    point.real = c.distance < 0.f;
  }
  // One entry per pair, in key order: impulses summed in the order the points came, the
  // first point kept, real when any point is.
  std::sort(points.begin(), points.end(), [](const ContactPoint& x, const ContactPoint& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });
  size_t kept = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (kept > 0 && points[kept - 1].key == points[i].key) {
      ContactPoint& into = points[kept - 1];
      into.impulseOnA += points[i].impulseOnA;
      into.real = into.real || points[i].real;
      continue;
    }
    points[kept++] = points[i];
  }
  points.resize(kept);
}

void PhysicsWorld::Impl::Collect(std::vector<Event>& events) {
  GatherPoints();
  const std::vector<ContactPoint>& points = scratch.points;
  std::vector<KeyedPair>& now = scratch.pairs;

  // Solid pairs: a pair counts from the first step it really touches until its contact
  // points are all gone.
  now.clear();
  for (const ContactPoint& touch : points) {
    if (touch.trigger) continue;
    const bool was = Holds(touching, touch.key);
    if (!was && !touch.real) continue;
    now.push_back(KeyedPair{touch.key, touch.pair});
    if (was) continue;
    const ColliderEntry& a = *touch.pair.a;
    const ColliderEntry& b = *touch.pair.b;
    const btVector3 va = VelocityAt(a, touch.point);
    const btVector3 vb = VelocityAt(b, touch.point);
    const auto side = [&](const ColliderEntry& self, const ColliderEntry& other, const btVector3& impulse,
                          const btVector3& relative) {
      Event e;
      e.kind = Event::Kind::CollisionEnter;
      e.other = Ref<Collider>(other.collider);
      e.otherObject = Ref<GameObject>(other.body != nullptr ? &other.body->rb->gameObject()
                                                            : &other.collider->gameObject());
      e.otherBody = Ref<Rigidbody>(other.body != nullptr ? other.body->rb : nullptr);
      e.impulse = ToVec(impulse);
      e.relativeVelocity = ToVec(relative);
      e.point = ToVec(touch.point);
      AddTargets(self, e, events);
    };
    side(a, b, touch.impulseOnA, vb - va);
    side(b, a, -touch.impulseOnA, va - vb);
  }
  touching.swap(now);

  // Trigger overlaps: from the first step the shapes really overlap until they are out of
  // touching reach; exits are delivered before enters.
  now.clear();
  for (const ContactPoint& o : points)
    if (o.trigger && (o.real || Holds(overlapping, o.key))) now.push_back(KeyedPair{o.key, o.pair});
  const auto both = [&](Event::Kind kind, const Pair& pair) {
    Event e;
    e.kind = kind;
    e.other = Ref<Collider>(pair.b->collider);
    AddTargets(*pair.a, e, events);
    e.other = Ref<Collider>(pair.a->collider);
    AddTargets(*pair.b, e, events);
  };
  ForEachNotIn(overlapping, now, [&](const KeyedPair& p) { both(Event::Kind::TriggerExit, p.pair); });
  ForEachNotIn(now, overlapping, [&](const KeyedPair& p) { both(Event::Kind::TriggerEnter, p.pair); });
  overlapping.swap(now);
}

void PhysicsWorld::Impl::EndPairsOf(ColliderEntry& c) {
  const auto involves = [&c](const KeyedPair& p) { return p.pair.a == &c || p.pair.b == &c; };
  std::erase_if(touching, involves);
  for (const KeyedPair& p : overlapping) {
    if (!involves(p)) continue;
    // The side still in the world hears that the overlap ended, at the next step, as long as
    // the one leaving still exists then.
    const ColliderEntry& other = p.pair.a == &c ? *p.pair.b : *p.pair.a;
    Event e;
    e.kind = Event::Kind::TriggerExit;
    e.other = Ref<Collider>(c.collider);
    AddTargets(other, e, pendingExits);
  }
  std::erase_if(overlapping, involves);
}

void PhysicsWorld::Impl::Deliver(std::vector<Event>& events) {
  Runtime* rt = Runtime::CurrentOrNull();
  if (rt == nullptr) return;
  for (const Event& e : events) {
    GameObject* target = e.target.get();
    Collider* other = e.other.get();
    if (target == nullptr || other == nullptr) continue;
    switch (e.kind) {
      case Event::Kind::CollisionEnter: {
        Collision collision;
        collision.collider = other;
        GameObject* otherObject = e.otherObject.get();
        collision.gameObject = otherObject != nullptr ? otherObject : &other->gameObject();
        collision.rigidbody = e.otherBody.get();
        collision.layer = collision.gameObject->layer();
        collision.impulse = e.impulse;
        collision.relativeVelocity = e.relativeVelocity;
        collision.point = e.point;
        rt->SendToComponents(*target, "OnCollisionEnter",
                             [&](Component& c) { c.OnCollisionEnter(collision); });
        break;
      }
      case Event::Kind::TriggerEnter:
        rt->SendToComponents(*target, "OnTriggerEnter", [other](Component& c) { c.OnTriggerEnter(*other); });
        break;
      case Event::Kind::TriggerExit:
        rt->SendToComponents(*target, "OnTriggerExit", [other](Component& c) { c.OnTriggerExit(*other); });
        break;
    }
  }
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Impl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 uint32_t layerMask, RaycastHit* hit, const BodyEntry* ignore, bool sync,
                                 bool gathered) {
  const float length = glm::length(direction);
  if (!(length > 1e-12f) || !(maxDistance > 0.f)) return false;
  if (sync && !stepping) Sync();
  const float reach = std::min(maxDistance, kMaxRayLength);
  const Vec3 dir = direction / length;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + dir * reach);
  // Bodies (and the statics streamed in beside them, left out here) from the simulation; the
  // solid statics from their index (triggers never stop a ray).
  RayCallback moving(layerMask, ignore, true);
  RayWalk simWalk(from, to, moving);
  if (AnyBodyNear(from, to, ignore)) broadphase.rayTest(from, to, simWalk);
  RayCallback still(layerMask, ignore, false);
  still.m_closestHitFraction = moving.m_closestHitFraction;
  RayWalk queryWalk(from, to, still);
  if (gathered) {
    // The leaves a walk of the tree would give the ray, in its order, among those gathered
    // (a leaf clear of the ray's bounds holds nothing it could hit).
    btVector3 lo = from;
    btVector3 hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btVector3 slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    lo -= slack;
    hi += slack;
    for (const btDbvtProxy* proxy : scratch.leaves)
      if (TestAabbAgainstAabb2(lo, hi, proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()))
        queryWalk.process(proxy);
  } else {
    staticSolids.broadphase.rayTest(from, to, queryWalk);
  }
  const RayCallback& best = still.collider != nullptr ? still : moving;
  if (best.collider == nullptr) return false;
  if (hit != nullptr) {
    hit->distance = best.m_closestHitFraction * reach;
    hit->point = origin + dir * hit->distance;
    hit->normal = glm::normalize(ToVec(best.normal));
    hit->collider = best.collider->collider;
  }
  return true;
}

bool PhysicsWorld::Impl::AnyBodyNear(const btVector3& from, const btVector3& to,
                                     const BodyEntry* ignore) const {
  // The bounds the simulation's tree keeps for each body, against the ray's box grown well past
  // any rounding of the tree's own ray test.
  const btScalar grow = 1e-3f * (1.f + std::max(from.length(), to.length()));
  btVector3 lo = from;
  btVector3 hi = from;
  lo.setMin(to);
  hi.setMax(to);
  lo -= btVector3(grow, grow, grow);
  hi += btVector3(grow, grow, grow);
  for (const auto& b : bodies) {
    if (b.get() == ignore) continue;
    const auto* proxy = static_cast<const btDbvtProxy*>(b->body->getBroadphaseHandle());
    if (proxy == nullptr || proxy->leaf == nullptr) continue;
    if (TestAabbAgainstAabb2(lo, hi, proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs())) return true;
  }
  return false;
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld* PhysicsWorld::current_ = nullptr;

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : previous_(current_), settings_(std::move(settings)), impl_(std::make_unique<Impl>(*this)) {
  current_ = this;
}

PhysicsWorld::~PhysicsWorld() {
  impl_.reset();
  current_ = previous_;
}

PhysicsWorld& PhysicsWorld::Current() {
  if (current_ == nullptr) throw std::logic_error("no physics world is running");
  return *current_;
}

PhysicsWorld* PhysicsWorld::CurrentOrNull() {
  return current_;
}

void PhysicsWorld::Step(float dt) {
  impl_->Step(dt);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit* hit) const {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, hit, nullptr, true);
}

void PhysicsWorld::Add(Rigidbody& body) {
  impl_->Add(body);
}
void PhysicsWorld::Remove(Rigidbody& body) {
  impl_->Remove(body);
}
void PhysicsWorld::Add(Collider& collider) {
  impl_->Add(collider);
}
void PhysicsWorld::Remove(Collider& collider) {
  impl_->Remove(collider);
}

size_t PhysicsWorld::bodyCount() const {
  return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
  return impl_->colliders.size();
}
size_t PhysicsWorld::simulatedCount() const {
  return static_cast<size_t>(impl_->sim->getNumCollisionObjects());
}
size_t PhysicsWorld::touchingCount() const {
  return impl_->touching.size();
}

}  // namespace engine
