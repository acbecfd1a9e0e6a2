#include "engine/runtime/Random.h"

namespace engine {

Random::Random() : engine_(std::random_device{}()) {}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::uniform_int_distribution<int> d(min, maxExclusive - 1);
  return d(engine_);
}

float Random::value() {
  // Built from a 32-bit draw over its full range so that both 0 and 1 can come out.
  return static_cast<float>(static_cast<double>(engine_()) / static_cast<double>(std::mt19937::max()));
}

float Random::Range(float min, float maxInclusive) {
  const float v = min + (maxInclusive - min) * value();
  return v > maxInclusive ? maxInclusive : v;
}

}  // namespace engine
