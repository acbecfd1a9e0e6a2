#pragma once
// A circuit flown with untimed input: keys held for whole seconds and the trim set once, in
// the real flight scene of the career at Alderport. The same script runs headless and in a
// window; the log it leaves says whether the flight kept its height and landed where it left.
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

// The circuit at Alderport (runway along +z from z = -200 to 200, the start at z = -170):
// full throttle, rotate for a second, trim once in the climb, level off with the opposite
// second, two 180-degree turns of nine seconds each by yaw (twenty degrees a second), then
// throttle back and let the nose sink onto the runway.
struct Plan {
  std::vector<Hold> holds;
  int trimAt;     // the frame the trim is set at, by a tap every other frame
  int trimSteps;  // nose up
  int seconds;    // the whole flight
};

inline Plan Circuit() {
  return {{{1, "pageup", 2},          // full throttle
           {12, "down", 1},           // rotate: nose up
           {22, "up", 1},             // level off
           {30, "e", 9},              // crosswind and downwind: a half circle to the right
           {62, "e", 9},              // base and final
           {86, "pagedown", 1}},      // half the power: the nose sinks towards the runway
          21, game::PilotInput::kTrimLimit > 8 ? 8 : 0, 130};
}

inline engine::ScriptedInput Script(const Plan& plan) {
  engine::ScriptedInput s;
  for (const Hold& h : plan.holds) s.Press(static_cast<long long>(h.at) * kFps, h.key, h.seconds * kFps);
  for (int k = 0; k < plan.trimSteps; ++k)
    s.Press(plan.trimAt + 2 * k, plan.trimSteps > 0 ? "end" : "home", 1);
  return s;
}

// The same script as the game's --input-script reads it.
inline std::string ScriptText(const Plan& plan) {
  std::string text;
  for (const Hold& h : plan.holds)
    text += std::to_string(h.at * kFps) + " press " + h.key + " " + std::to_string(h.seconds * kFps) + "\n";
  for (int k = 0; k < plan.trimSteps; ++k)
    text += std::to_string(plan.trimAt + 2 * k) + " press end\n";
  return text;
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
    if (fc->uIHandler->Failure->activeSelf() && !log.crashed) {
      log.crashed = true;
      log.crashAt = log.samples.back().seconds;
    }
  }
  return log;
}

}  // namespace circuit
