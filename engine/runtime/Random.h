#pragma once
// The one shared random generator. Integer draws include the lower and exclude the upper
// bound; float draws include both. Tests may seed it; the game never does.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  Random();  // seeded from the device's entropy
  void Seed(uint32_t seed) { engine_.seed(seed); }
  // min <= result < max; returns min when max <= min.
  int Range(int min, int maxExclusive);
  // min <= result <= max.
  float Range(float min, float maxInclusive);
  // 0 <= result <= 1.
  float value();

 private:
  std::mt19937 engine_;
};

}  // namespace engine
