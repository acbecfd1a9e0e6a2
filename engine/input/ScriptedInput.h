#pragma once
// Scripted play: a timeline of input changes, each due at a frame number (the runtime's
// Time::frameCount of the frame it comes before). Tests and demo runs build one, then either
// call Apply before each frame themselves or let the engine play it (Engine::Play):
//
//   ScriptedInput script;
//   script.Press(0, "pageup", 3).Axis(10, "Vertical", 1.f).ClearAxis(40, "Vertical");
//   engine.Play(script, 60);
#include <string>
#include <vector>

namespace engine {

class Input;

class ScriptedInput {
 public:
  ScriptedInput& Key(long long frame, std::string key, bool held);
  // Holds a key from frame for `frames` frames (at least one), then lets it go.
  ScriptedInput& Press(long long frame, std::string key, int frames = 1);
  ScriptedInput& GamepadAxis(long long frame, std::string axis, float value);
  ScriptedInput& GamepadButton(long long frame, std::string button, bool held);
  // Overrides a named axis from frame on (Input::OverrideAxis), until ClearAxis.
  ScriptedInput& Axis(long long frame, std::string axis, float value);
  ScriptedInput& ClearAxis(long long frame, std::string axis);

  // Applies, in frame order and then in the order they were added, every step due at or
  // before frame that has not been applied yet. Errors of Input (an undefined axis, say)
  // pass to the caller.
  void Apply(Input& input, long long frame);

  bool done() const { return next_ == steps_.size(); }
  // The frame of the last step, or -1 for an empty script.
  long long lastFrame() const { return steps_.empty() ? -1 : steps_.back().frame; }

 private:
  enum class Kind { Key, GamepadAxis, GamepadButton, Axis, ClearAxis };
  struct Step {
    long long frame;
    Kind kind;
    std::string name;
    float value;
  };
  ScriptedInput& Add(Step step);

  std::vector<Step> steps_;  // sorted by frame; those before next_ are applied
  size_t next_ = 0;
};

}  // namespace engine
