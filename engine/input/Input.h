#pragma once
// The player's input as the game reads it: named axes and buttons (defined in
// config/input), raw keys, and edges (went down / came up this frame). The window backend
// and tests feed it key states, gamepad values and axis values; the runtime advances it once
// per frame, before the fixed steps.
//
// Key names are lower case: "a".."z", "0".."9", "space", "left", "right", "up", "down",
// "pageup", "pagedown", "plus", "minus", "escape", "f12", "leftshift", ...
// Gamepad names and value ranges are SDL's game-controller ones: sticks -1..1 with y growing
// downwards (stick pushed up reads negative), triggers 0..1.
//
// The shipped config/input: Horizontal (right/d, left/a; left stick x), Vertical (up/w,
// down/s; left stick y inverted, so pushed up is positive), Roll (x right, z left; right
// stick x), Yaw (e right, q left; right trigger minus left trigger), and the buttons
// ThrottleUp (pageup, plus; right shoulder) and ThrottleDown (pagedown, minus; left shoulder).
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whether the platform reports a key by this name (the names above; see the window's
// keyboard backend, which makes them).
bool IsKeyName(std::string_view name);

struct AxisDefinition {
  std::string name;
  std::vector<std::string> positiveKeys;
  std::vector<std::string> negativeKeys;
  std::string gamepadAxis;  // "leftx", "lefty", "rightx", "righty", "triggerleft", "triggerright"
  // Optional second gamepad axis subtracted from the first: two triggers make one axis.
  std::string gamepadNegativeAxis;
  bool invertGamepad = false;
  float deadZone = 0.f;     // gamepad magnitudes below it read as 0; the rest rescales to 0..1
  float sensitivity = 3.f;  // units per second a held key moves the value towards ±1; 0 = at once
  float gravity = 3.f;      // units per second the value falls back to 0 when released; 0 = at once
  bool snap = true;         // pressing the opposite way jumps through 0 at once
};

struct ButtonDefinition {
  std::string name;
  std::vector<std::string> keys;
  std::string gamepadButton;  // "a", "b", "x", "y", "leftshoulder", "rightshoulder", "start", ...
};

class Input {
 public:
  // Defining a name again replaces its definition. Unknown gamepad names, upper-case or
  // empty key names and negative rates raise ArgumentError.
  void DefineAxis(AxisDefinition axis);
  void DefineButton(ButtonDefinition button);
  bool HasAxis(std::string_view name) const;
  bool HasButton(std::string_view name) const;
  // Loads the definitions of a config file ({"axes": [...], "buttons": [...]}); throws
  // ContentError naming the file on a malformed one (unknown keys and repeated names too).
  void LoadDefinitions(const std::string& file);

  // The axis value in -1..1. An undefined axis raises ArgumentError ("Input Axis <name> is
  // not setup.").
  float GetAxis(std::string_view name) const;
  // Whether a button is held / went down / came up this frame. Undefined: ArgumentError.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  // Raw keys by name; an unknown name reads as not held. A key pressed and released between
  // two frames still reads down (and up) for the next one.
  bool GetKey(std::string_view key) const;
  bool GetKeyDown(std::string_view key) const;
  bool GetKeyUp(std::string_view key) const;

  // ---- Feeding (window backend, tests)
  void SetKey(std::string_view key, bool held);
  // Unknown gamepad names raise ArgumentError.
  void SetGamepadAxis(std::string_view axis, float value);
  void SetGamepadButton(std::string_view button, bool held);
  // Holds an axis at a value (clamped to -1..1), bypassing keys and gamepad, until cleared
  // (scripted play). The key easing goes on underneath. Undefined axis: ArgumentError.
  void OverrideAxis(std::string_view name, float value);
  void ClearOverride(std::string_view name);
  void ClearOverrides();
  // Everything up and at rest at once (focus lost, app paused): keys, gamepad and the eased
  // key values. Overrides stay; the next frame reports the keys and buttons that came up.
  void ReleaseAll();

  // Once per frame, with the frame's unscaled length: eases key-driven axes and works out
  // the edges since the previous frame.
  void BeginFrame(float unscaledSeconds);

 private:
  const AxisDefinition& RequireAxis(std::string_view name) const;
  const ButtonDefinition& RequireButton(std::string_view name) const;
  bool Held(const ButtonDefinition& b) const;
  float GamepadValue(const AxisDefinition& a) const;

  using Names = std::set<std::string, std::less<>>;
  std::map<std::string, AxisDefinition, std::less<>> axes_;
  std::map<std::string, ButtonDefinition, std::less<>> buttons_;
  std::map<std::string, bool, std::less<>> keys_;
  std::map<std::string, bool, std::less<>> gamepadButtons_;
  std::map<std::string, float, std::less<>> gamepadAxes_;
  // Changes fed since the last BeginFrame, so a tap shorter than a frame is not lost.
  Names keysPressed_, keysReleased_, padPressed_, padReleased_;
  // Edges of the current frame.
  Names keysDown_, keysUp_, buttonsDown_, buttonsUp_;
  Names buttonsLastFrame_;                                // named buttons held at the previous BeginFrame
  std::map<std::string, float, std::less<>> axisValues_;  // eased key values
  std::map<std::string, float, std::less<>> overrides_;
};

}  // namespace engine
