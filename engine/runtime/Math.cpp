#include "engine/runtime/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float NormalizeDegrees(float d) {
  float r = std::fmod(d, 360.f);
  if (r < 0.f) r += 360.f;
  if (r >= 360.f - 1e-4f) r = 0.f;
  return r;
}

}  // namespace

Quat EulerToQuat(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, vec3::right);
  const Quat qy = glm::angleAxis(r.y, vec3::up);
  const Quat qz = glm::angleAxis(r.z, vec3::forward);
  return qy * qx * qz;
}

Vec3 QuatToEuler(const Quat& q) {
  // With R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = cos x sin y, R[2][2] = cos x cos y,
  // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float r12 = m[2][1];
  float x = std::asin(std::clamp(-r12, -1.f, 1.f));
  float y = 0.f;
  float z = 0.f;
  if (std::abs(r12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: the roll folds into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {NormalizeDegrees(glm::degrees(x)), NormalizeDegrees(glm::degrees(y)),
          NormalizeDegrees(glm::degrees(z))};
}

Quat LookRotation(const Vec3& direction, const Vec3& up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return IdentityQuat();
  const Vec3 f = direction / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? vec3::up : vec3::right, f);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

}  // namespace engine
