/*
 * Finds a plane's gear animators and sends every trigger to both, so front and main gear move
 * together. SetAnimator fills the two references that Fire uses unchecked, so it comes before
 * OpenWheels and CloseWheels; FlightController does this in its Start.
 */
#include "game/flight/AnimatorSetup.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {

void AnimatorSetup::SetAnimator() {
  components.clear();
  for (engine::Animator* a : gameObject().GetComponentsInChildren<engine::Animator>())
    components.emplace_back(a);
  if (components.size() < 2)
    throw engine::NullReferenceError("AnimatorSetup on '" + gameObject().Path() +
                                     "' needs two gear animators below it, found " +
                                     std::to_string(components.size()));
  // The search order alone tells front from main gear, so reordering the animators below this
  // object can swap them. A third animator is collected but gets no triggers.
  backWheelsAnimator = components[1];
  frontWheelsAnimator = components[0];
  Fire("Opened");
}

void AnimatorSetup::OpenWheels() {
  Fire("Open");
}

void AnimatorSetup::CloseWheels() {
  Fire("Close");
}

void AnimatorSetup::Fire(const char* trigger) {
  backWheelsAnimator->SetTrigger(trigger);
  frontWheelsAnimator->SetTrigger(trigger);
}

void AnimatorSetup::Register(engine::TypeRegistry& types) {
  types.Component<AnimatorSetup>("AnimatorSetup")
      .Field("frontWheelsAnimator", &AnimatorSetup::frontWheelsAnimator)
      .Field("backWheelsAnimator", &AnimatorSetup::backWheelsAnimator)
      .Operation("SetAnimator", &AnimatorSetup::SetAnimator)
      .Operation("OpenWheels", &AnimatorSetup::OpenWheels)
      .Operation("CloseWheels", &AnimatorSetup::CloseWheels);
}

}  // namespace game
