#pragma once
// The runtime's physics world: owns the backend, keeps it in step with the objects'
// transforms, steps it and delivers the contact reports. One per runtime.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {

class Runtime;

struct PhysicsSettings {
  Vec3 gravity{0.f, -9.81f, 0.f};
  // ignores[a] has bit b set when layers a and b neither collide nor trigger.
  uint32_t ignores[32] = {};
  void SetIgnore(int a, int b, bool ignore);
  bool Collides(int a, int b) const { return (ignores[a] & (1u << b)) == 0; }
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(PhysicsSettings settings);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsSettings& settings() const { return settings_; }

  // One step of dt seconds: picks up transforms the game moved, applies forces, steps,
  // writes the bodies' poses back to their objects, then delivers the contacts.
  void Step(float dt);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
               RaycastHit* hit) const;

  // Bookkeeping of the components (their OnEnable/OnDisable call these).
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(Collider& collider);
  void Remove(Collider& collider);

  // Counts for tests and benchmarks.
  size_t bodyCount() const;
  size_t colliderCount() const;

 private:
  struct Impl;
  PhysicsSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

namespace engine {
class Resources;
// The world's settings from content: config/physics ({"gravity": [x, y, z],
// "ignore": [["Plane", "UI"], ...]} with layer names or numbers); defaults when absent.
PhysicsSettings LoadPhysicsSettings(Resources& resources);
}  // namespace engine
