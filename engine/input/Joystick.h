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
  bool IsInterface() const override { return true; }
  float radius = 120.f;  // reference pixels of the ring
  float deadZone = 0.f;  // values below it read as 0
  // A drag area instead of a stick: the ring's centre is wherever the pointer went down, so a
  // drag across it reads how far the finger has moved; nothing of it is drawn.
  bool floating = false;
  // Multiplies what Horizontal and Vertical read, per axis: a pilot's sensitivity, and a
  // negative factor for an inverted axis. Direction stays the knob's own offset.
  Vec2 outputScale{1.f, 1.f};

  float Horizontal() const { return value_.x * outputScale.x; }
  float Vertical() const { return value_.y * outputScale.y; }
  Vec2 Direction() const { return value_; }
  bool held() const { return held_; }

  // Touches the knob: the value is clamped to the unit circle, and one whose length is
  // below deadZone reads as 0. A value that is not a number reads as 0.
  void SetInput(const Vec2& v);
  // The knob dragged offsetPixels from the ring's centre: the offset over radius. A radius
  // that is not positive raises ArgumentError.
  void Drag(const Vec2& offsetPixels);
  void Release();
  // A hidden joystick lets go, so it cannot keep steering.
  void OnDisable() override { Release(); }

  static void Register(TypeRegistry& types);

 private:
  Vec2 value_{0.f, 0.f};
  bool held_ = false;
};

}  // namespace engine
