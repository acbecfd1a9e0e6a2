#pragma once
// Drives the two landing-gear animations of a plane with the triggers "Opened" (the flight
// starts with the gear down), "Open" and "Close".
#include <vector>

#include "engine/render/Presentation.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace game {

class AnimatorSetup : public engine::Component {
 public:
  engine::Ref<engine::Animator> frontWheelsAnimator;
  engine::Ref<engine::Animator> backWheelsAnimator;
  std::vector<engine::Ref<engine::Animator>> components;

  // Collects the animators below (first = front gear, second = main gear) and tells both
  // the gear starts extended.
  void SetAnimator();
  void OpenWheels();
  void CloseWheels();

  static void Register(engine::TypeRegistry& types);

 private:
  void Fire(const char* trigger);
};

}  // namespace game
