#pragma once
// The on-screen joystick: a knob dragged inside a ring. Horizontal and vertical read -1..1
// (the knob's offset over the ring's radius, kept inside the circle) and return to 0 when
// released. The window backend feeds drags; tests call SetInput.
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class TypeRegistry;

class Joystick : public Component {
 public:
  float radius = 120.f;  // reference pixels of the ring
  float deadZone = 0.f;  // values below it read as 0

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vec2 Direction() const { return value_; }
  bool held() const { return held_; }

  void SetInput(const Vec2& v);            // clamped to the unit circle
  void Drag(const Vec2& offsetPixels);     // from the ring's centre
  void Release();

  static void Register(TypeRegistry& types);

 private:
  Vec2 value_{0.f, 0.f};
  bool held_ = false;
};

}  // namespace engine
