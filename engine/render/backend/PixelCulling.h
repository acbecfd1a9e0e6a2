#pragma once
// How large a pixel is in the world, for leaving out what would cover less than about one: the
// shapes and the models are culled alike.
#include <glm/geometric.hpp>

#include "engine/runtime/Math.h"

namespace engine::render_backend {

struct PixelCulling {
  static constexpr float kSmallestPixels = 0.6f;  // bounding spheres smaller are left out

  Vec3 eye{0.f};
  // World size of a pixel one unit away (perspective) or anywhere (orthographic); 0 keeps
  // the smallest too.
  float pixelAtUnit = 0.f;
  bool orthographic = false;

  // World size of a pixel at distance from the eye.
  float PixelAt(float distance) const { return pixelAtUnit * (orthographic ? 1.f : distance); }
  // Whether a bounding sphere is too small to be worth its triangles.
  bool TooSmall(const Vec3& center, float radius) const {
    return radius < kSmallestPixels * PixelAt(glm::length(center - eye));
  }
};

}  // namespace engine::render_backend
