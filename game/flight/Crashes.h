#pragma once
// The crash detectors. Each reports a crash to the HUD of the plane concerned; none keeps
// state or ends the flight itself.
//   DamageHandler       on the plane's engine object: obstacles (layer 7) always crash,
//                       the landing surface (layer 8) crashes with the gear up.
//   CollisionDetection  on the plane's named body colliders: an impact harder than 10.
//   DamageControl       on scene objects: a body collider hitting it harder than 1.
#include <string_view>

#include "engine/physics/Physics.h"
#include "engine/runtime/Component.h"

namespace game {

namespace crash {
inline constexpr int kObstacleLayer = 7;
inline constexpr int kLandingLayer = 8;
inline constexpr float kBodyImpulseLimit = 10.f;
inline constexpr float kSceneImpulseLimit = 1.f;
// "BodyCollider1", "BodyCollider2", "BodyCollider3", "WingRight", "WingLeft".
bool IsBodyColliderName(std::string_view name);
}  // namespace crash

class DamageHandler : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
  static void Register(engine::TypeRegistry& types);
};

class CollisionDetection : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
  static void Register(engine::TypeRegistry& types);
};

class DamageControl : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
