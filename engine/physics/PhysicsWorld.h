#pragma once
// The physics world: owns the backend, keeps it in step with the objects' transforms, steps it
// and delivers the contact reports. One per engine; the components and the ray casts use the
// world made last and still alive (PhysicsWorld::Current), as game code uses the runtime.
//
// Rigid bodies are always simulated. Static colliders live in a query structure of their own
// (ray casts see all the solid ones) and join the simulation only while something that could
// report with them comes near: a dynamic body or a trigger riding a body brings in all of
// them, a kinematic body only the triggers (it never reports with a solid static collider);
// so a step costs what happens around the bodies, not the size of the world.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/Physics.h"

namespace engine {

struct PhysicsSettings {
  Vec3 gravity{0.f, -9.81f, 0.f};
  // ignores[a] has bit b set when layers a and b neither collide nor trigger.
  uint32_t ignores[32] = {};
  void SetIgnore(int a, int b, bool ignore);  // both ways; throws ArgumentError off 0..31
  bool Collides(int a, int b) const { return (ignores[a] & (1u << b)) == 0; }
  uint32_t CollisionMask(int layer) const { return ~ignores[layer]; }  // the layers it meets
  // The names of the layers by number (config/layers); "" for an unnamed layer.
  std::vector<std::string> layerNames;
  int LayerByName(std::string_view name) const;  // -1 when no layer has the name
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(PhysicsSettings settings);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world the components and ray casts use: the one made last and still alive.
  static PhysicsWorld& Current();
  static PhysicsWorld* CurrentOrNull();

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

  // Counts for tests and benchmarks: registered bodies and colliders (wheels included), the
  // objects taking part in the simulation now (bodies, triggers riding them, and the static
  // colliders near them), and the pairs of solid colliders in contact after the last step.
  size_t bodyCount() const;
  size_t colliderCount() const;
  size_t simulatedCount() const;
  size_t touchingCount() const;

  struct Impl;  // the backend's, opaque here

 private:
  static PhysicsWorld* current_;
  PhysicsWorld* previous_ = nullptr;
  PhysicsSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

namespace engine {
class Resources;
// The world's settings from content: config/physics ({"gravity": [x, y, z],
// "ignore": [["Plane", "UI"], ...]} with layer names or numbers, "*" for every layer);
// defaults when absent. A malformed file or an unknown layer name is a ContentError.
PhysicsSettings LoadPhysicsSettings(Resources& resources);
}  // namespace engine
