#pragma once
// The Bullet side of the physics world: what it keeps per body and per collider, and the
// world itself. Only the files of this folder include it.
//
// The simulation (a btDiscreteDynamicsWorld on a btDbvtBroadphase) holds the rigid bodies,
// the triggers riding them and the static colliders near them; two query worlds (the static
// index) hold every static collider, solid ones and triggers apart, for ray casts and for
// finding what is near a body. A static collider joins the simulation while something that
// could meet it comes close and leaves it some steps after, so the cost of a step does not
// grow with the size of the world.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/backend/BulletSolver.h"
#include "engine/physics/backend/BulletSphereBox.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

namespace engine::bullet {

struct BodyEntry;
struct ColliderEntry;

// What a Bullet collision object stands for, behind its user pointer.
struct ObjectTag {
  ColliderEntry* collider = nullptr;  // the one collider of a static object or a trigger
  BodyEntry* body = nullptr;          // the body a compound, or a trigger riding it, moves with
  bool moving = false;                // on a rigid body
  bool dynamic = false;               // a dynamic (not kinematic) body's compound
  bool trigger = false;
  // A moving object's bounds as last refreshed by the world itself: in which step, at which
  // pose (the simulation need not refresh them again at that pose in that step).
  long long boundsStep = -1;
  btTransform boundsPose = btTransform::getIdentity();
};

// How a collider takes part: a static object; a solid part of a body's compound; a trigger
// riding a body; a wheel of a body; or nothing (a wheel without a body, a shape that cannot
// be built).
enum class Role { None, Static, Part, Rider, Wheel, Idle };

struct ColliderEntry {
  PhysicsWorld::Impl* world = nullptr;
  Collider* collider = nullptr;
  Ref<Collider> ref;
  uint64_t serial = 0;  // order of joining: keys contact pairs in a stable order
  bool trigger = false;
  bool wheel = false;

  Role role = Role::None;
  BodyEntry* body = nullptr;
  bool dirty = false;  // to be (re)placed at the next sync
  int layer = 0;

  // The shape, built for the role it has (a mesh is a hull on a body, a tree when static).
  std::unique_ptr<btCollisionShape> shape;
  bool shapeForBody = false;
  Vec3 builtScale{1.f};
  Vec3 shapeCentre{0.f};  // where the shape's own origin sits in the collider's frame (terrains)
  float volume = 0.f;     // shares the body's mass among its parts
  // The shape's bounding sphere about its own origin (Bullet's getBoundingSphere).
  btVector3 boundCentre{0.f, 0.f, 0.f};
  btScalar boundRadius = 0.f;
  btScalar motionDisc = 0.f;  // a part's reach from its origin as it turns (Bullet's angular motion disc)
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<float> heights;

  // Parts, riders, wheels: placement relative to the body's object (unscaled frames), and the
  // newest change stamp on the way up to it when that was taken.
  btTransform local = btTransform::getIdentity();
  uint64_t relStamp = 0;
  // Statics: placement in the world.
  btTransform pose = btTransform::getIdentity();

  ObjectTag tag;
  std::unique_ptr<btCollisionObject> queryObject;  // statics, in their static index
  std::unique_ptr<btCollisionObject> simObject;    // statics while streamed in; riders
  long long nearStep = -1;
  int streamedIndex = -1;
  int listIndex = -1;  // in the world's collider list
};

struct BodyEntry {
  PhysicsWorld::Impl* world = nullptr;
  Rigidbody* rb = nullptr;
  Ref<Rigidbody> ref;
  uint64_t serial = 0;
  int listIndex = -1;

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  ObjectTag tag;
  std::vector<ColliderEntry*> parts;
  std::vector<ColliderEntry*> riders;
  std::vector<ColliderEntry*> wheels;
  bool shapeDirty = true;
  // The body's frame in its object's: centre of mass and principal axes of inertia.
  btTransform frame = btTransform::getIdentity();
  btVector3 inertia{1.f, 1.f, 1.f};
  int group = 0;
  int mask = 0;

  // The component's fields as last applied.
  float mass = 0.f;
  bool useGravity = true;
  bool kinematic = false;
  Vec3 centerOfMass{0.f};
  Vec3 scale{1.f};
  uint64_t stamp = 0;  // newest change stamp on the object's chain when last in step

  // Gathered for the coming step.
  btVector3 force{0.f, 0.f, 0.f};
  btVector3 torque{0.f, 0.f, 0.f};
  btVector3 deltaV{0.f, 0.f, 0.f};
  btVector3 deltaW{0.f, 0.f, 0.f};
  std::optional<Vec3> movePosition;
  std::optional<Quat> moveRotation;
  bool teleported = false;

  // This step: motion expected (all of it, for streaming; the body's own, for the sweep), the
  // pose a move takes it to and the speed a blocked move meets the obstacle with, velocities
  // before it, and how far the sweep lets the centre of mass go along the motion.
  btVector3 predicted{0.f, 0.f, 0.f};
  btVector3 ownPredicted{0.f, 0.f, 0.f};
  bool moving = false;
  btTransform moveTarget = btTransform::getIdentity();
  btVector3 injectedNormal{0.f, 1.f, 0.f};
  btScalar injected = 0.f;
  btVector3 preLinear{0.f, 0.f, 0.f};
  btVector3 preAngular{0.f, 0.f, 0.f};
  btVector3 preCentre{0.f, 0.f, 0.f};
  bool clamped = false;
  btVector3 sweepStart{0.f, 0.f, 0.f};
  btVector3 sweepDir{0.f, 0.f, 0.f};
  btScalar sweepLimit = 0.f;
};

// A pair of leaf colliders, one of them a trigger, within touching reach of each other this
// step; distance is negative while they overlap.
struct TriggerContact {
  ColliderEntry* a = nullptr;
  ColliderEntry* b = nullptr;
  btScalar distance = 0.f;
};

// The simulation world, refreshing at the start of its step only the bounds that may have
// changed: a kinematic object's were refreshed by the world already when it was placed in
// this step and has not moved since.
class SimWorld : public btDiscreteDynamicsWorld {
 public:
  SimWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
           btCollisionConfiguration* config, const long long& stepIndex)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), stepIndex_(stepIndex) {}
  void updateAabbs() override;

 private:
  const long long& stepIndex_;
};

// The simulation's dispatcher: solid pairs get Bullet's contact points (a sphere and a box
// in closed form, BulletSphereBox.h), while pairs with a trigger are only measured
// (BulletOverlap.h), at the same point of the step.
class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, const PhysicsSettings& settings);
  std::vector<TriggerContact> triggerContacts;  // this step's, cleared before each

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  const PhysicsSettings& settings_;
  SphereBoxAlgorithm::CreateFunc sphereBox_;
  SphereBoxAlgorithm::CreateFunc boxSphere_;
};

inline btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Pose(const Vec3& p, const Quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

}  // namespace engine::bullet

namespace engine {

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  using Key = std::pair<uint64_t, uint64_t>;  // serials of a pair, lower first
  struct Pair {
    bullet::ColliderEntry* a = nullptr;
    bullet::ColliderEntry* b = nullptr;
  };
  // A pair in the lists of pairs in contact, which are kept sorted by key.
  struct KeyedPair {
    Key key;
    Pair pair;
  };
  // One contact point of this step, or one trigger pair's measure; Collect sorts them by key
  // (then by the order they came in) and folds each key's run into one.
  struct ContactPoint {
    Key key;
    size_t order = 0;
    Pair pair;
    btVector3 impulseOnA{0.f, 0.f, 0.f};
    btVector3 point{0.f, 0.f, 0.f};
    bool trigger = false;
    bool real = false;
  };
  struct Event {
    enum class Kind { CollisionEnter, TriggerExit, TriggerEnter } kind = Kind::CollisionEnter;
    Ref<GameObject> target;
    Ref<Collider> other;
    Ref<GameObject> otherObject;
    Ref<Rigidbody> otherBody;
    Vec3 impulse{0.f};
    Vec3 relativeVelocity{0.f};
    Vec3 point{0.f};
  };

  // PhysicsWorld's operations.
  void Step(float dt);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
               RaycastHit* hit, const bullet::BodyEntry* ignore, bool sync, bool gathered = false);
  // Whether a body other than ignore may meet the ray from from to to: the simulation holds
  // nothing else a ray can hit.
  bool AnyBodyNear(const btVector3& from, const btVector3& to, const bullet::BodyEntry* ignore) const;
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void Add(Collider& c);
  void Remove(Collider& c);

  // For the components.
  void ApplyFields(bullet::BodyEntry& b);  // mass, gravity, kinematic from the component
  void Reshape(bullet::BodyEntry& b);      // compound, centre of mass and inertia
  bullet::BodyEntry* FindBody(const GameObject& obj) const;
  const PhysicsSettings& settings() const { return owner.settings(); }

  // Bringing Bullet in step with the objects.
  void Sync();
  void ProcessMoved();
  void SyncBody(bullet::BodyEntry& b);
  void MarkDirty(bullet::ColliderEntry& c);
  void Refresh(bullet::ColliderEntry& c);
  bool BuildShape(bullet::ColliderEntry& c, bool forBody);
  void Attach(bullet::ColliderEntry& c, bullet::Role role, bullet::BodyEntry* body);
  void Detach(bullet::ColliderEntry& c);
  void PlaceStatic(bullet::ColliderEntry& c);
  void ApplyMode(bullet::BodyEntry& b);
  void UpdateFilter(bullet::BodyEntry& b);
  void UpdateRiders(bullet::BodyEntry& b);
  void UpdateBounds(btCollisionObject& moving);  // in the simulation's tree, noting when and where
  btTransform ShapePose(const bullet::ColliderEntry& c) const;
  btTransform ObjectPose(const bullet::BodyEntry& b) const;

  // One step.
  void DriveWheels(bullet::BodyEntry& b, float dt);
  void Prepare(bullet::BodyEntry& b, float dt);
  void Stream();
  void StreamIn(bullet::ColliderEntry& c);
  void StreamOut(bullet::ColliderEntry& c);
  void Move(bullet::BodyEntry& b, float dt);
  void Sweep(bullet::BodyEntry& b);
  // The leaves of a tree meeting a box, into scratch.leaves, in the order Bullet's walks of the
  // tree visit them.
  void GatherLeaves(const btDbvtBroadphase& tree, const btVector3& lo, const btVector3& hi) const;
  btScalar SweepParts(const bullet::BodyEntry& b, const btTransform& from, const btTransform& to,
                      btVector3* normal, bool skipTouching) const;
  void Finish(bullet::BodyEntry& b);
  void GatherPoints();  // this step's contact points and trigger measures, one per pair
  void Collect(std::vector<Event>& events);
  void AddTargets(const bullet::ColliderEntry& c, Event e, std::vector<Event>& events) const;
  btVector3 VelocityAt(const bullet::ColliderEntry& c, const btVector3& point) const;
  void Deliver(std::vector<Event>& events);
  void EndPairsOf(bullet::ColliderEntry& c);

  PhysicsWorld& owner;
  Impl* previous = nullptr;  // the world the transform hook reported to before this one

  btDefaultCollisionConfiguration config;
  bullet::Dispatcher dispatcher{&config, owner.settings()};
  btDbvtBroadphase broadphase;
  bullet::Solver solver;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<bullet::SimWorld> sim;
  // The static colliders, solid ones and triggers apart: rays look only at the solid ones,
  // and a kinematic body (which meets no solid static collider) only at the triggers.
  struct StaticIndex {
    explicit StaticIndex(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
  };
  btCollisionDispatcher queryDispatcher{&config};
  StaticIndex staticSolids{queryDispatcher, config};
  StaticIndex staticTriggers{queryDispatcher, config};
  StaticIndex& IndexOf(const bullet::ColliderEntry& c) { return c.trigger ? staticTriggers : staticSolids; }

  std::vector<std::unique_ptr<bullet::BodyEntry>> bodies;
  std::vector<std::unique_ptr<bullet::ColliderEntry>> colliders;
  std::vector<bullet::ColliderEntry*> dirty;
  std::vector<bullet::ColliderEntry*> streamed;
  std::vector<Ref<GameObject>> moved;  // watched transforms that changed since the last sync
  std::vector<KeyedPair> touching;     // solid pairs in contact, by key
  std::vector<KeyedPair> overlapping;  // trigger pairs overlapping, by key
  std::vector<Event> pendingExits;
  // A part of a body as Bullet's convex sweep takes it: its poses at the ends, and its bounds
  // along the way (its turn included).
  struct ChildSweep {
    const btConvexShape* shape = nullptr;
    const bullet::ColliderEntry* part = nullptr;
    btTransform from;
    btTransform to;
    btVector3 lo;
    btVector3 hi;
  };
  // A wheel's ray this step.
  struct WheelRay {
    Vec3 origin{0.f};
    Vec3 up{0.f};
    float reach = 0.f;
  };
  // Kept from step to step, so that a steady step allocates nothing.
  struct Scratch {
    std::vector<ContactPoint> points;
    std::vector<KeyedPair> pairs;
    std::vector<Event> events;
    std::vector<bullet::ColliderEntry*> near;
    std::vector<bullet::ColliderEntry*> refreshing;
    std::vector<Ref<GameObject>> moved;
    std::vector<GameObject*> objects;
    std::vector<const btDbvtProxy*> leaves;
    std::vector<const btDbvtNode*> nodes;
    std::vector<ChildSweep> sweeps;
    std::vector<WheelRay> wheelRays;
  };
  mutable Scratch scratch;
  uint64_t nextSerial = 1;
  long long stepIndex = 0;
  bool stepping = false;
};

}  // namespace engine
