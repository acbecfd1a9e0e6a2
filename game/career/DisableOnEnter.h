#pragma once
// A goal ring of a level course: the plane flying through it hides it and raises the HUD's
// goal counter by one. A hidden ring has been counted and never counts again.
#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class DisableOnEnter : public engine::Component {
 public:
  // The HUD is reached through the LevelHandler on the plane, its career and that one's HUD.
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
