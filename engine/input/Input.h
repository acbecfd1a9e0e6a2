#pragma once
// The player's input as the game reads it: named axes and buttons (defined in
// config/input), raw keys, and edges (went down / came up this frame). The window backend
// and tests feed it key states, gamepad values and axis values; the runtime advances it once
// per frame, before the fixed steps.
//
// Key names are lower case: "a".."z", "0".."9", "space", "left", "right", "up", "down",
// "pageup", "pagedown", "plus", "minus", "escape", "f12", "leftshift", ...
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AxisDefinition {
  std::string name;
  std::vector<std::string> positiveKeys;
  std::vector<std::string> negativeKeys;
  std::string gamepadAxis;     // "leftx", "lefty", "rightx", "righty", "triggerleft", "triggerright"
  bool invertGamepad = false;
  float sensitivity = 3.f;     // units per second a held key moves the value towards ±1
  float gravity = 3.f;         // units per second the value falls back to 0 when released
  bool snap = true;            // pressing the opposite way jumps through 0 at once
};

struct ButtonDefinition {
  std::string name;
  std::vector<std::string> keys;
  std::string gamepadButton;   // "a", "b", "x", "y", "leftshoulder", "rightshoulder", "start", ...
};

class Input {
 public:
  void DefineAxis(AxisDefinition axis);
  void DefineButton(ButtonDefinition button);
  bool HasAxis(std::string_view name) const;
  bool HasButton(std::string_view name) const;
  // Loads the definitions of a config file ({"axes": [...], "buttons": [...]}); throws
  // ContentError naming the file on a malformed one.
  void LoadDefinitions(const std::string& file);

  // The axis value in -1..1. An undefined axis raises ArgumentError ("Input Axis <name> is
  // not setup.").
  float GetAxis(std::string_view name) const;
  // Whether a button is held / went down this frame. Undefined: ArgumentError.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  // Raw keys by name; an unknown name reads as not held.
  bool GetKey(std::string_view key) const;
  bool GetKeyDown(std::string_view key) const;
  bool GetKeyUp(std::string_view key) const;

  // ---- Feeding (window backend, tests)
  void SetKey(std::string_view key, bool held);
  void SetGamepadAxis(std::string_view axis, float value);
  void SetGamepadButton(std::string_view button, bool held);
  // Holds an axis at a value, bypassing keys and gamepad, until cleared (scripted play).
  void OverrideAxis(std::string_view name, float value);
  void ClearOverrides();
  void ReleaseAll();

  // Once per frame, with the frame's unscaled length: eases key-driven axes and works out
  // the edges since the previous frame.
  void BeginFrame(float unscaledSeconds);

 private:
  // Implementation state; see Input.cpp.
  std::map<std::string, AxisDefinition, std::less<>> axes_;
  std::map<std::string, ButtonDefinition, std::less<>> buttons_;
  std::map<std::string, bool, std::less<>> keys_;
  std::map<std::string, bool, std::less<>> keysLastFrame_;
  std::map<std::string, bool, std::less<>> keysDown_;
  std::map<std::string, bool, std::less<>> keysUp_;
  std::map<std::string, float, std::less<>> gamepadAxes_;
  std::map<std::string, bool, std::less<>> gamepadButtons_;
  std::map<std::string, bool, std::less<>> gamepadButtonsLastFrame_;
  std::map<std::string, float, std::less<>> axisValues_;
  std::map<std::string, float, std::less<>> overrides_;
};

}  // namespace engine
