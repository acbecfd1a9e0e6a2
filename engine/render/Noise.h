#pragma once
// Smooth value noise for the world's scenery: the same numbers on every machine (integer
// hashing, no library generator), so a coastline or a forest is where the content put it.
#include <cmath>
#include <cstdint>

namespace engine::noise {

// 0..1 from a lattice point and a seed.
inline float Hash(int32_t x, int32_t z, uint32_t seed = 0) {
  uint32_t h =
      static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffffu);
}

// 0..1, smooth between lattice points one unit apart.
inline float Value(float x, float z, uint32_t seed = 0) {
  const float fx = std::floor(x), fz = std::floor(z);
  const auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
  const float tx = x - fx, tz = z - fz;
  const float sx = tx * tx * (3.f - 2.f * tx), sz = tz * tz * (3.f - 2.f * tz);
  const float a = Hash(ix, iz, seed), b = Hash(ix + 1, iz, seed);
  const float c = Hash(ix, iz + 1, seed), d = Hash(ix + 1, iz + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz;
}

// 0..1, octaves of Value halving in size and strength.
inline float Fractal(float x, float z, int octaves, uint32_t seed = 0) {
  float sum = 0.f, amplitude = 0.5f, total = 0.f;
  for (int o = 0; o < octaves; ++o) {
    sum += Value(x, z, seed + static_cast<uint32_t>(o)) * amplitude;
    total += amplitude;
    x *= 2.03f;
    z *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum / total;
}

}  // namespace engine::noise
