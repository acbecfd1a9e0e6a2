/*
 * Keeps a timeline of input changes and plays it into an Input as frames come due. The builder
 * methods turn their arguments into steps and pass them to Add, which returns the object so that
 * calls chain. Apply moves next_ forward over the due steps and nothing here moves it back, so a
 * script plays once.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <limits>

#include "engine/input/Input.h"

namespace engine {

ScriptedInput& ScriptedInput::Add(Step step) {
  // After every step of the same frame, and never before one already applied.
  auto at = std::upper_bound(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(), step.frame,
                             [](long long frame, const Step& s) { return frame < s.frame; });
  // A step added late, for a frame already played, lands at next_ and goes out with the next
  // Apply.
  steps_.insert(at, std::move(step));
  return *this;
}

ScriptedInput& ScriptedInput::Key(long long frame, std::string key, bool held) {
  return Add({frame, Kind::Key, std::move(key), held ? 1.f : 0.f});
}

// Press(10, "a", 3) adds a key down at frame 10 and a key up at frame 13.
ScriptedInput& ScriptedInput::Press(long long frame, std::string key, int frames) {
  Key(frame, key, true);
  // A press that would end past the last frame there can be ends there instead of wrapping.
  const long long length = std::max(1, frames);
  // Compared by subtraction, since frame + length could itself overflow, which is undefined for
  // signed numbers.
  const long long end = frame > std::numeric_limits<long long>::max() - length
                            ? std::numeric_limits<long long>::max()
                            : frame + length;
  return Key(end, std::move(key), false);
}

ScriptedInput& ScriptedInput::GamepadAxis(long long frame, std::string axis, float value) {
  return Add({frame, Kind::GamepadAxis, std::move(axis), value});
}

ScriptedInput& ScriptedInput::GamepadButton(long long frame, std::string button, bool held) {
  return Add({frame, Kind::GamepadButton, std::move(button), held ? 1.f : 0.f});
}

ScriptedInput& ScriptedInput::Axis(long long frame, std::string axis, float value) {
  return Add({frame, Kind::Axis, std::move(axis), value});
}

ScriptedInput& ScriptedInput::ClearAxis(long long frame, std::string axis) {
  return Add({frame, Kind::ClearAxis, std::move(axis), 0.f});
}

void ScriptedInput::Apply(Input& input, long long frame) {
  while (next_ < steps_.size() && steps_[next_].frame <= frame) {
    // next_ moves on before the call into Input, so a step that throws is not tried again by a
    // later Apply.
    const Step& s = steps_[next_++];
    switch (s.kind) {
      case Kind::Key:
        input.SetKey(s.name, s.value != 0.f);
        break;
      case Kind::GamepadAxis:
        input.SetGamepadAxis(s.name, s.value);
        break;
      case Kind::GamepadButton:
        input.SetGamepadButton(s.name, s.value != 0.f);
        break;
      case Kind::Axis:
        input.OverrideAxis(s.name, s.value);
        break;
      case Kind::ClearAxis:
        input.ClearOverride(s.name);
        break;
    }
  }
}

}  // namespace engine
