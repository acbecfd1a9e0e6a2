// The physics components' side of the backend: what a Rigidbody, a Collider or a wheel asks
// of the Bullet body or shape behind it. Without one (not yet, or no longer, in a world) a
// body has no velocity and ignores forces and moves.
#include <algorithm>

#include "engine/physics/backend/BulletWorld.h"

namespace engine {

using bullet::BodyEntry;
using bullet::ColliderEntry;
using bullet::ToBt;
using bullet::ToVec;

namespace {

// The components hold their entry as an untyped pointer; it is null while no world has them, and
// the cast keeps it null, so callers test the result before using it.
BodyEntry* Entry(void* handle) {
  return static_cast<BodyEntry*>(handle);
}

// The mass as the component has it now (the world takes a changed one at the next step).
float MassOf(const Rigidbody& rb) {
  // The floor keeps the division in AddForce finite: with a mass of 0, an impulse of 1 gives a
  // velocity change of 10000, not infinity.
  return std::max(rb.mass, 1e-4f);
}

}  // namespace

// ---------------------------------------------------------------- Rigidbody

void Rigidbody::OnEnable() {
  PhysicsWorld::Current().Add(*this);
}

void Rigidbody::OnDisable() {
  // Leaves through the world that holds the entry, not through Current(), which may by now be a
  // world made later.
  if (BodyEntry* b = Entry(handle_)) b->world->owner.Remove(*this);
}

Vec3 Rigidbody::velocity() const {
  const BodyEntry* b = Entry(handle_);
  return b != nullptr ? ToVec(b->body->getLinearVelocity()) : Vec3(0.f);
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (BodyEntry* b = Entry(handle_); b != nullptr && !b->kinematic) {
    b->body->setLinearVelocity(ToBt(v));
    // A sleeping body is not integrated, so without waking it the new velocity would have no
    // effect.
    b->body->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  const BodyEntry* b = Entry(handle_);
  return b != nullptr ? ToVec(b->body->getAngularVelocity()) : Vec3(0.f);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (BodyEntry* b = Entry(handle_); b != nullptr && !b->kinematic) {
    b->body->setAngularVelocity(ToBt(w));
    b->body->activate(true);
  }
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  // Kept in the component even with no entry; with one, the entry's copy has to be set before
  // Reshape runs.
  centerOfMass_ = local;
  if (BodyEntry* b = Entry(handle_)) {
    b->centerOfMass = local;
    b->world->Reshape(*b);
  }
}

void Rigidbody::SetMass(float m) {
  mass = m;
  if (BodyEntry* b = Entry(handle_)) {
    b->world->ApplyFields(*b);
    // Tested only after ApplyFields has returned, so a shape left dirty by then is rebuilt now
    // with the new mass already in the field.
    if (b->shapeDirty) b->world->Reshape(*b);
  }
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity = on;
  if (BodyEntry* b = Entry(handle_)) b->world->ApplyFields(*b);
}

void Rigidbody::SetKinematic(bool on) {
  isKinematic = on;
  // SetVelocity, AddForce and AddTorque test the entry's kinematic flag, not the component's
  // field, so setting the field alone would not change what they do.
  if (BodyEntry* b = Entry(handle_)) b->world->ApplyFields(*b);
}

Vec3 Rigidbody::position() const {
  // Read from the object's transform, not from the Bullet body, so it also works without an entry
  // and is not the centre of mass.
  return transform().position();
}

Quat Rigidbody::rotation() const {
  return transform().rotation();
}

void Rigidbody::AddForce(const Vec3& worldForce, ForceMode mode) {
  BodyEntry* b = Entry(handle_);
  // A force on a kinematic body is dropped, not kept for when it becomes dynamic.
  if (b == nullptr || b->kinematic) return;
  const btVector3 f = ToBt(worldForce);
  // Force and Acceleration add to a force that still has to act over time; Impulse and
  // VelocityChange add to a change of velocity. With mass 2 and an input of 10, the four cases add
  // 20 for Acceleration and 10 for Force to force, and 5 for Impulse and 10 for VelocityChange to
  // deltaV. Calls add up, and velocity() shows none of it on return, as the Bullet body is not
  // touched here.
  switch (mode) {
    case ForceMode::Force:
      b->force += f;
      break;
    case ForceMode::Acceleration:
      b->force += f * MassOf(*this);
      break;
    case ForceMode::Impulse:
      b->deltaV += f / MassOf(*this);
      break;
    case ForceMode::VelocityChange:
      b->deltaV += f;
      break;
  }
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
  AddForce(transform().rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vec3& worldTorque, ForceMode mode) {
  BodyEntry* b = Entry(handle_);
  if (b == nullptr || b->kinematic) return;
  const btVector3 t = ToBt(worldTorque);
  const btMatrix3x3& inverseInertia = b->body->getInvInertiaTensorWorld();
  switch (mode) {
    case ForceMode::Force:
      b->torque += t;
      break;
    case ForceMode::Acceleration:
      // Bullet keeps the inverse tensor, so it is inverted back to turn an angular acceleration
      // into a torque.
      b->torque += inverseInertia.inverse() * t;
      break;
    case ForceMode::Impulse:
      // The inverse tensor in world axes turns an angular impulse into a change of angular
      // velocity; it can point along another axis than the impulse.
      b->deltaW += inverseInertia * t;
      break;
    case ForceMode::VelocityChange:
      b->deltaW += t;
      break;
  }
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
  AddTorque(transform().rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& worldForce, const Vec3& worldPoint, ForceMode mode) {
  BodyEntry* b = Entry(handle_);
  if (b == nullptr || b->kinematic) return;
  // As a force (or an impulse) through the centre of mass and the torque of its lever arm.
  const bool instant = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  const bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  // The lever arm needs a real force or impulse, so the modes that ignore mass are multiplied by
  // it first. With mass 2, a VelocityChange of 3 becomes an Impulse of 6, which AddForce divides
  // back to 3.
  const Vec3 f = perMass ? worldForce * MassOf(*this) : worldForce;
  const ForceMode as = instant ? ForceMode::Impulse : ForceMode::Force;
  // Measured from Bullet's centre of mass, not the object's position: an arm of (1, 0, 0) with f
  // of (0, 6, 0) gives a torque of (0, 0, 6), and a force through the centre gives none.
  const Vec3 arm = worldPoint - ToVec(b->body->getCenterOfMassPosition());
  AddForce(f, as);
  AddTorque(glm::cross(arm, f), as);
}

void Rigidbody::MovePosition(const Vec3& worldPosition) {
  // Only notes the target, for kinematic and dynamic bodies alike; a second call before it is used
  // replaces the first.
  if (BodyEntry* b = Entry(handle_)) b->movePosition = worldPosition;
}

void Rigidbody::MoveRotation(const Quat& worldRotation) {
  if (BodyEntry* b = Entry(handle_)) b->moveRotation = glm::normalize(worldRotation);
}

void Rigidbody::ResetInertiaTensor() {
  if (BodyEntry* b = Entry(handle_)) b->world->Reshape(*b);
}

// ---------------------------------------------------------------- colliders

void Collider::OnEnable() {
  PhysicsWorld::Current().Add(*this);
}

void Collider::OnDisable() {
  if (auto* e = static_cast<ColliderEntry*>(handle_)) e->world->owner.Remove(*this);
}

void Collider::SetCenter(const Vec3& offset) {
  center = offset;
  if (auto* e = static_cast<ColliderEntry*>(handle_)) e->world->MarkDirty(*e);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (const auto* e = static_cast<const ColliderEntry*>(handle_)) {
    // Asks the world by game object at each call, so no pointer to the body is kept here that
    // could go stale.
    const BodyEntry* b = e->world->FindBody(gameObject());
    return b != nullptr ? b->rb : nullptr;
  }
  // Not in a world: the nearest body that would take it.
  for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent())
    if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb != nullptr && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

bool WheelCollider::GetGroundHit(RaycastHit& hit) const {
  // On false, hit keeps whatever the caller had in it.
  if (!grounded_) return false;
  hit = groundHit_;
  return true;
}

}  // namespace engine
