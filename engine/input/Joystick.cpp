/*
 * Turns drags into a knob value inside the unit circle: Drag divides pixels by the radius and
 * passes the result to SetInput, and Release resets it.
 */
#include "engine/input/Joystick.h"

#include <cmath>
#include <string>

#include "engine/runtime/Errors.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {

void Joystick::SetInput(const Vec2& v) {
  // Set before the checks, so a touch inside the dead zone still counts as held.
  held_ = true;
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    value_ = {0.f, 0.f};
    return;
  }
  const float length = glm::length(v);
  if (length < deadZone || length == 0.f) {
    value_ = {0.f, 0.f};
    return;
  }
  // Keeps the direction: (3, 4) has length 5 and becomes (0.6, 0.8).
  value_ = length > 1.f ? v / length : v;
}

void Joystick::Drag(const Vec2& offsetPixels) {
  // The negated test also catches a NaN radius.
  if (!(radius > 0.f)) throw ArgumentError("Joystick radius must be positive, got " + std::to_string(radius));
  SetInput(offsetPixels / radius);
}

void Joystick::Release() {
  value_ = {0.f, 0.f};
  held_ = false;
}

void Joystick::Register(TypeRegistry& types) {
  types.Component<Joystick>("Joystick")
      .Field("radius", &Joystick::radius)
      .Field("deadZone", &Joystick::deadZone)
      .Field("floating", &Joystick::floating)
      .Field("outputScale", &Joystick::outputScale);
}

}  // namespace engine
