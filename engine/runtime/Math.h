#pragma once
// Vector math in the engine's conventions: left-handed frames, x right, y up, z forward,
// angles in degrees, Euler rotations applied z first, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace vec3 {
inline constexpr Vec3 zero{0.f, 0.f, 0.f};
inline constexpr Vec3 one{1.f, 1.f, 1.f};
inline constexpr Vec3 right{1.f, 0.f, 0.f};
inline constexpr Vec3 up{0.f, 1.f, 0.f};
inline constexpr Vec3 forward{0.f, 0.f, 1.f};
}  // namespace vec3

inline Quat IdentityQuat() {
  return Quat(1.f, 0.f, 0.f, 0.f);
}

// Rotation from Euler angles in degrees: z, then x, then y (each about the fixed axes).
Quat EulerToQuat(const Vec3& degrees);
// The Euler angles (degrees, each in [0, 360)) that EulerToQuat turns back into q.
Vec3 QuatToEuler(const Quat& q);
// Rotation whose forward (+z) points along direction, with its up as close to up as possible.
Quat LookRotation(const Vec3& direction, const Vec3& up = vec3::up);

// Lerp with t clamped to 0..1.
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);

}  // namespace engine
