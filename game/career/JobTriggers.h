#pragma once
// The career's trigger volumes. Each reacts only to the player's plane colliders and finds
// the plane's components above the collider that touched it.
//   MissionTrigger          the job station: opens the job board, stops the plane, goes away
//   MissionCompleteTrigger  the delivery point: the job is delivered and paid out, goes away
//   TriggerNewLevel         around a city: leaving it offers fast travel, once per job
#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class MissionTrigger : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  static void Register(engine::TypeRegistry& types);
};

class MissionCompleteTrigger : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  static void Register(engine::TypeRegistry& types);
};

class TriggerNewLevel : public engine::Component {
 public:
  void OnTriggerExit(engine::Collider& other) override;
  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
