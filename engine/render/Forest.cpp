#include "engine/render/Forest.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Noise.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {

std::vector<Forest::Tree> Forest::Trees() const {
  std::vector<Tree> out;
  const int n = std::clamp(count, 0, 100000);
  out.reserve(static_cast<size_t>(n));
  const Vec3 origin = transform().position();
  const auto s = static_cast<uint32_t>(seed);
  // Each tree draws its numbers from its own index; trees thin out towards the edge and in
  // glades where a broad noise is low, so a wood has an uneven outline.
  for (int i = 0, tries = 0; static_cast<int>(out.size()) < n && tries < n * 4; ++tries, ++i) {
    const float a = noise::Hash(i, 1, s) * 6.2831853f;
    const float d = std::sqrt(noise::Hash(i, 2, s)) * radius;
    const float x = origin.x + std::cos(a) * d, z = origin.z + std::sin(a) * d;
    const float edge = d / std::max(radius, 1.f);
    const float glade = noise::Value(x / 45.f, z / 45.f, s);
    if (glade + 0.35f * (1.f - edge * edge) < 0.45f) continue;
    Tree t;
    t.position = {x, origin.y, z};
    t.height = treeHeight * (0.67f + 0.66f * noise::Hash(i, 3, s));
    t.conifer = noise::Hash(i, 4, s) < conifers;
    t.width = t.height * (t.conifer ? 0.38f : 0.62f) * (0.85f + 0.3f * noise::Hash(i, 5, s));
    t.tint = noise::Hash(i, 6, s);
    out.push_back(t);
  }
  return out;
}

void Forest::Register(TypeRegistry& types) {
  types.Component<Forest>("Forest")
      .Field("radius", &Forest::radius)
      .Field("count", &Forest::count)
      .Field("seed", &Forest::seed)
      .Field("treeHeight", &Forest::treeHeight)
      .Field("conifers", &Forest::conifers);
}

}  // namespace engine
