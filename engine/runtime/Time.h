#pragma once
// The runtime's clock. Scaled time drives the fixed steps, Update's deltaTime and routine
// waits; a time scale of 0 pauses all of them, while unscaled time keeps running.
namespace engine {

struct Time {
  static constexpr double kFixedDeltaTime = 0.02;
  // A long hitch is not replayed as dozens of fixed steps: a frame's scaled delta is capped.
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

  float timeScale = 1.f;
  float deltaTime = 0.f;  // scaled; reads the fixed step inside FixedUpdate
  float unscaledDeltaTime = 0.f;
  float fixedDeltaTime = static_cast<float>(kFixedDeltaTime);
  double time = 0.0;  // scaled seconds since start
  double unscaledTime = 0.0;
  double fixedTime = 0.0;  // scaled time of the last fixed step
  long long frameCount = 0;
  long long fixedStepCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
