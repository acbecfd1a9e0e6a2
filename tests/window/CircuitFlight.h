#pragma once
// A circuit flown with untimed input: keys held for whole seconds and the trim set once, in
// the real flight scene of the career at Alderport. The same script runs headless and in a
// window; the log it leaves says whether the flight kept its height and landed where it left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "game/flight/FlightController.h"
#include "game/flight/PilotInput.h"
#include "game/hud/InGameUIHandler.h"

namespace circuit {

constexpr int kFps = 60;

// One held key: from a whole second of the flight, for whole seconds.
struct Hold {
  int at;
  const char* key;
  int seconds;
};

// The circuit at Alderport, whose runway runs along +z from z = -200 to 200 (the start at
// z = -170), flown at half throttle (15 units a second): rotate with two seconds of nose up,
// set the trim once as the climb flattens (sixteen steps hold the nose level at this power),
// then two half circles to the left of nine seconds each by yaw (twenty degrees a second),
// which bring the plane back over the runway's line heading along it; a second of nose down,
// a second of nose up six seconds later to round out over the threshold, and the throttle
// closed to roll out.
struct Plan {
  std::vector<Hold> holds;
  int trimAt;     // the second the trim is set, by a tap every other frame
  int trimSteps;  // nose up
  int seconds;    // the whole flight
};

inline Plan Circuit() {
  return {{{1, "pageup", 1},       // half throttle
           {10, "down", 2},        // rotate: nose up
           {24, "q", 9},           // crosswind and downwind: a half circle to the left
           {74, "q", 9},           // base and final
           {96, "up", 1},          // the descent
           {102, "down", 1},       // round out
           {104, "pagedown", 1}},  // throttle closed
          19,
          16,
          120};
}

// Where the flight is level: from the first turn for a minute, to the final approach.
inline constexpr double kLevelFrom = 24.0;
inline constexpr double kLevelFor = 60.0;

inline engine::ScriptedInput Script(const Plan& plan) {
  engine::ScriptedInput s;
  for (const Hold& h : plan.holds) s.Press(static_cast<long long>(h.at) * kFps, h.key, h.seconds * kFps);
  for (int k = 0; k < plan.trimSteps; ++k)
    s.Press(static_cast<long long>(plan.trimAt) * kFps + 2 * k, "end", 1);
  return s;
}

struct Sample {
  double seconds;
  float heightFeet;  // as the HUD shows it
  engine::Vec3 position;
  bool grounded;
  float pitchDegrees;  // of the nose, up positive
};

struct Log {
  std::vector<Sample> samples;  // one a frame
  bool crashed = false;
  double crashAt = 0.0;
  bool jobBoardShown = false;
  // The height band of the seconds [from, from + length): lowest and highest, in feet.
  std::pair<float, float> Band(double from, double length) const {
    float lo = 1e9f, hi = -1e9f;
    for (const Sample& s : samples)
      if (s.seconds >= from && s.seconds < from + length) {
        lo = std::min(lo, s.heightFeet);
        hi = std::max(hi, s.heightFeet);
      }
    return {lo, hi};
  }
};

// Flies the plan in the loaded flight scene; afterFrame runs after every frame (a window
// draws there).
inline Log Fly(engine::Engine& engine, const Plan& plan, const std::function<void(int)>& afterFrame = {}) {
  engine::ScriptedInput script = Script(plan);
  engine::GameObject* planeObject = engine.runtime().FindObject("Plane");
  auto* fc = planeObject != nullptr ? planeObject->GetComponent<game::FlightController>() : nullptr;
  Log log;
  if (fc == nullptr) return log;
  const long long start = engine.runtime().time().frameCount;
  for (int frame = 0; frame < plan.seconds * kFps; ++frame) {
    script.Apply(engine.input(), engine.runtime().time().frameCount - start);
    engine.Frame(1.0 / kFps);
    if (afterFrame) afterFrame(frame);
    const engine::Vec3 at = fc->planeEngine->transform().position();
    const engine::Vec3 nose = fc->planeEngine->transform().forward();
    log.samples.push_back({(frame + 1) / static_cast<double>(kFps), at.y * 5.f, at, fc->isGrounded,
                           glm::degrees(std::asin(std::clamp(nose.y, -1.f, 1.f)))});
    if (fc->uIHandler->JobSelection->activeSelf()) log.jobBoardShown = true;
    if (fc->uIHandler->Failure->activeSelf() && !log.crashed) {
      log.crashed = true;
      log.crashAt = log.samples.back().seconds;
    }
  }
  return log;
}

// Alderport's runway, in world units.
inline bool OnTheRunway(const engine::Vec3& at) {
  return std::abs(at.x) <= 12.f && std::abs(at.z) <= 200.f;
}

// The flight kept its height for the minute, touched down on the runway it left and came to
// rest there, without a crash; the take-off roll passed the job station by.
inline void ExpectCircuitFlown(const Log& log) {
  ASSERT_FALSE(log.samples.empty()) << "no flight scene";
  EXPECT_FALSE(log.crashed) << "crashed at " << log.crashAt << " s";
  EXPECT_FALSE(log.jobBoardShown) << "the take-off roll ran into the job station";
  const float level = [&] {
    for (const Sample& s : log.samples)
      if (s.seconds >= kLevelFrom) return s.heightFeet;
    return 0.f;
  }();
  const auto [lo, hi] = log.Band(kLevelFrom, kLevelFor);
  EXPECT_GT(level, 50.f) << "not in the air at " << kLevelFrom << " s";
  EXPECT_GE(lo, level - 50.f) << "sank below the circuit's height";
  EXPECT_LE(hi, level + 50.f) << "climbed above the circuit's height";
  // A circuit: out over the left of the runway and back.
  float leftmost = 0.f;
  for (const Sample& s : log.samples) leftmost = std::min(leftmost, s.position.x);
  EXPECT_LT(leftmost, -60.f) << "no downwind leg";
  // The first touch of the ground after the circuit, and where the plane came to rest.
  const Sample* touchdown = nullptr;
  for (const Sample& s : log.samples)
    if (s.seconds > kLevelFrom + kLevelFor && s.grounded) {
      touchdown = &s;
      break;
    }
  ASSERT_NE(touchdown, nullptr) << "never landed";
  EXPECT_TRUE(OnTheRunway(touchdown->position))
      << "touched down at " << touchdown->position.x << ", " << touchdown->position.z;
  const Sample& last = log.samples.back();
  const Sample& secondBefore = log.samples[log.samples.size() - 1 - kFps];
  EXPECT_TRUE(last.grounded);
  EXPECT_TRUE(OnTheRunway(last.position)) << "rolled off the runway";
  EXPECT_LT(glm::length(last.position - secondBefore.position), 0.5f) << "still rolling";
}

}  // namespace circuit
