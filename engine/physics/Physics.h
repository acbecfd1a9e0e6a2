#pragma once
// Rigid-body physics as the game sees it: bodies, colliders (any of them can be a trigger
// volume), wheels, ray casts and the contact reports the runtime delivers after each step.
//
// The world steps inside the runtime's fixed step, after FixedUpdate. Contacts are then
// delivered, in the engine's way, to the components of both objects concerned: the
// collider's own object and, when the collider belongs to a rigid body on another object,
// that body's object too.
//   OnTriggerEnter/OnTriggerExit(Collider& other)   once when an overlap with a trigger begins
//                                                   and ends (a trigger never pushes)
//   OnCollisionEnter(const Collision&)              once when two solid colliders start to touch
// Layers 0..31 carry names (config/layers) and a layer-to-layer collision matrix
// (config/physics): pairs of layers that ignore each other neither collide nor trigger.
// A pair with no rigid body on either side (two static colliders) never reports, nor does a
// kinematic body against a static or kinematic one unless a trigger is involved.
//
// A collider reads its fields (size, radius, center, isTrigger, ...) and its object's scale
// when it joins the world, at the first step or query after it is enabled; to change them
// later, disable and enable it. Static colliders follow their object when it moves (cheaply:
// their transforms report changes, nothing polls them); colliders on a body follow its object
// and their own placement under it.
//
// When a collider leaves the world (disabled, deactivated or destroyed) its trigger overlaps
// end: at the next step the other side of each gets OnTriggerExit, but only while the one that
// left still exists (disabled or deactivated); a destroyed collider ends them silently, since
// there is nothing left to hand over.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/FieldCodec.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"

namespace engine {

class GameObject;
class Collider;
class Rigidbody;
class TypeRegistry;

// What a collision report says about the other side.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // its rigid body's object, or its own object without one
  Rigidbody* rigidbody = nullptr;    // the other rigid body, or none
  int layer = 0;                     // layer of gameObject
  Vec3 impulse{0.f};                 // total impulse the solver applied at the contact, as
                                     // received by this side (N s; pushes it away from the other)
  Vec3 relativeVelocity{0.f};        // the other side's velocity relative to this one's at the
                                     // contact, just before the step
  Vec3 point{0.f};                   // first contact point, world space
};

struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f};
  float distance = 0.f;
  Collider* collider = nullptr;
};

namespace layers {
// Bit mask of the named layers (unknown names add nothing).
uint32_t GetMask(std::initializer_list<std::string_view> names);
inline constexpr uint32_t kAll = 0xffffffffu;
}  // namespace layers

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class PhysicsWorld;

// ---------------------------------------------------------------- bodies

class Rigidbody : public Component {
 public:
  // The fields may be set directly; the world picks them up at the next step.
  float mass = 1.f;
  float drag = 0.f;  // linear damping per second
  float angularDrag = 0.05f;
  bool useGravity = true;    // the world's gravity, (0, -9.81, 0)
  bool isKinematic = false;  // moved only by its transform and MovePosition/MoveRotation

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second, world space
  void SetAngularVelocity(const Vec3& w);
  // Local to the body's object, unscaled; the object's origin unless set.
  Vec3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(const Vec3& local);
  void SetMass(float m);
  void SetUseGravity(bool on);
  void SetKinematic(bool on);

  Vec3 position() const;  // the body's world position (its object's)
  Quat rotation() const;

  // Continuous force or torque for the coming step (cleared after each step).
  void AddForce(const Vec3& worldForce, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& worldTorque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
  // A force applied at a world point: it pushes the centre of mass and turns the body about it.
  void AddForceAtPosition(const Vec3& worldForce, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Moves the body to position during the next step, sweeping through the world (contacts on
  // the way are reported), unlike setting the transform, which teleports. A kinematic body is
  // carried there, pushing what is in the way. A dynamic one is taken there and stops a little
  // way into the first obstacle on its way, meeting it at the speed of the move (so the
  // contact is solved and reported with a real impulse); its own motion (velocity, gravity,
  // forces, contacts) goes on on top of the move, so a body moved along every step still
  // falls. Its velocity stays its own: the move does not show in it.
  void MovePosition(const Vec3& worldPosition);
  void MoveRotation(const Quat& worldRotation);
  // Recomputes the inertia tensor from the body's colliders.
  void ResetInertiaTensor();

  void OnEnable() override;
  void OnDisable() override;
  static void Register(TypeRegistry& types);

 private:
  friend class PhysicsWorld;
  Vec3 centerOfMass_{0.f};
  void* handle_ = nullptr;  // the backend's body
};

// ---------------------------------------------------------------- colliders

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.f};  // offset in the object's frame

  // The rigid body this collider moves with (on its object or an ancestor), or none.
  Rigidbody* attachedRigidbody() const;
  // Moves the collider within its object while it stays in the world: its trigger overlaps
  // carry on, with no exit and enter.
  void SetCenter(const Vec3& offset);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  friend class PhysicsWorld;
  void* handle_ = nullptr;  // the backend's shape or object
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.f, 1.f, 1.f};
  static void Register(TypeRegistry& types);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Register(TypeRegistry& types);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;  // axis of the capsule: 0 x, 1 y, 2 z
  static void Register(TypeRegistry& types);
};

// A static triangle mesh, given in content as vertices and triangle indices. On a rigid body
// it collides as the convex hull of its vertices.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three indices per triangle
  static void Register(TypeRegistry& types);
};

// A height field over the x/z plane: rows × columns samples spread over size.x by size.z,
// heights in world units, origin at the object's position (its first sample).
class TerrainCollider : public Collider {
 public:
  int rows = 2;
  int columns = 2;
  Vec3 size{100.f, 0.f, 100.f};
  std::vector<float> heights;  // rows × columns, row-major along z then x
  static void Register(TypeRegistry& types);
};

struct JointSpring {
  float spring = 0.f;
  float damper = 0.f;
  float targetPosition = 0.f;
};

// A wheel: a ray-cast suspension under its object, pushing its rigid body up and driving it.
// Each step a ray goes down (along the object's -y) from the wheel's centre, suspensionDistance
// + radius long. On a hit the suspension pushes the body up at the wheel with
// spring × (compression - suspensionDistance × targetPosition) + damper × compression speed
// (never pulling), motorTorque / radius drives it along the body's forward over the ground and
// brakeTorque / radius holds it back. With spring and damper 0 a wheel pushes nothing. Content
// sets the spring as "suspensionSpring": {"spring": s, "damper": d, "targetPosition": t}. A
// wheel without a rigid body does nothing.
class WheelCollider : public Collider {
 public:
  float mass = 20.f;
  float radius = 0.5f;
  float suspensionDistance = 0.3f;
  JointSpring suspensionSpring{35000.f, 4500.f, 0.5f};
  float motorTorque = 0.f;
  float brakeTorque = 0.f;

  bool isGrounded() const { return grounded_; }
  // Where the wheel touches the ground, when it does.
  bool GetGroundHit(RaycastHit& hit) const;
  static void Register(TypeRegistry& types);

 private:
  friend class PhysicsWorld;
  bool grounded_ = false;
  RaycastHit groundHit_;
};

// ---------------------------------------------------------------- queries

namespace physics {
// Casts a ray against the colliders on the layers of mask (triggers are ignored). On a hit
// fills hit (when given) with the nearest one.
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask = layers::kAll,
             RaycastHit* hit = nullptr);
// Registers the physics components with content.
void RegisterTypes(TypeRegistry& types);
}  // namespace physics

// A suspension spring in content: {"spring": s, "damper": d, "targetPosition": t}; keys left
// out keep their values.
template <>
struct FieldCodec<JointSpring> : PlainCopy<JointSpring> {
  static void Read(JointSpring& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object())
      ctx.Fail("expected {\"spring\": s, \"damper\": d, \"targetPosition\": t}, got " + j.dump());
    for (const auto& [key, value] : j.items()) {
      float* field = key == "spring"           ? &out.spring
                     : key == "damper"         ? &out.damper
                     : key == "targetPosition" ? &out.targetPosition
                                               : nullptr;
      if (field == nullptr) ctx.Fail("unknown key \"" + key + "\" in a suspension spring");
      if (!value.is_number()) ctx.Fail("expected a number for \"" + key + "\", got " + value.dump());
      *field = value.get<float>();
    }
  }
  static nlohmann::json Write(const JointSpring& v) {
    return {{"spring", v.spring}, {"damper", v.damper}, {"targetPosition", v.targetPosition}};
  }
};

}  // namespace engine
