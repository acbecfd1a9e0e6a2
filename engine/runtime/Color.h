/*
 * A plain value of four floats, opaque white by default, with named constants; nothing here clamps
 * the components.
 */
#pragma once
// An RGBA colour with components in 0..1.
namespace engine {

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

  static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
  static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
  static constexpr Color Yellow() { return {1.f, 0.92f, 0.016f, 1.f}; }
  static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }

  // Compares floats exactly, so colours that went through arithmetic may differ by a rounding
  // error.
  bool operator==(const Color&) const = default;
};

}  // namespace engine
