// SDL's keys and controllers as the engine's Input reads them. SDL's names come through the
// backend's own header, as this tests the backend.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/backend/SdlInput.h"

namespace window_tests {
namespace {

using engine::input_backend::AxisName;
using engine::input_backend::AxisValue;
using engine::input_backend::ButtonName;
using engine::input_backend::KeyName;

// 1 when the key has a name, which must be one scripts may use.
int CheckedName(SDL_Keycode key) {
  const std::string_view name = KeyName(key);
  if (name.empty()) return 0;
  EXPECT_TRUE(engine::IsKeyName(name)) << name;
  return 1;
}

TEST(KeyName, NamesTheKeysOfTheInputConfig) {
  EXPECT_EQ(KeyName(SDLK_a), "a");
  EXPECT_EQ(KeyName(SDLK_z), "z");
  EXPECT_EQ(KeyName(SDLK_7), "7");
  EXPECT_EQ(KeyName(SDLK_LEFT), "left");
  EXPECT_EQ(KeyName(SDLK_RIGHT), "right");
  EXPECT_EQ(KeyName(SDLK_UP), "up");
  EXPECT_EQ(KeyName(SDLK_DOWN), "down");
  EXPECT_EQ(KeyName(SDLK_PAGEUP), "pageup");
  EXPECT_EQ(KeyName(SDLK_PAGEDOWN), "pagedown");
  EXPECT_EQ(KeyName(SDLK_SPACE), "space");
  EXPECT_EQ(KeyName(SDLK_ESCAPE), "escape");
  EXPECT_EQ(KeyName(SDLK_F12), "f12");
  EXPECT_EQ(KeyName(SDLK_LSHIFT), "leftshift");
}

// Scripts are checked against the engine's list of key names: every key the keyboard
// backend names is on it, and nothing it never reports.
TEST(KeyName, EveryNameTheKeyboardGivesIsAKeyNameScriptsMayUse) {
  int named = 0;
  for (SDL_Keycode key = 0; key < 0x80; ++key) named += CheckedName(key);
  for (SDL_Keycode key = SDLK_CAPSLOCK; key <= SDLK_APP2; ++key) named += CheckedName(key);
  EXPECT_GT(named, 26 + 10 + 12 + 10);  // letters, digits, F1-F12 and the rest of the table
  EXPECT_FALSE(engine::IsKeyName("shift"));
  EXPECT_FALSE(engine::IsKeyName("A"));
  EXPECT_FALSE(engine::IsKeyName(""));
}

TEST(KeyName, PlusAndMinusOnTheMainRowAndTheKeypadAlike) {
  EXPECT_EQ(KeyName(SDLK_PLUS), "plus");
  EXPECT_EQ(KeyName(SDLK_EQUALS), "plus");  // the "+" of most layouts needs shift on this key
  EXPECT_EQ(KeyName(SDLK_KP_PLUS), "plus");
  EXPECT_EQ(KeyName(SDLK_MINUS), "minus");
  EXPECT_EQ(KeyName(SDLK_KP_MINUS), "minus");
  EXPECT_EQ(KeyName(SDLK_KP_5), "5");
}

TEST(KeyName, KeysTheGameDoesNotNameHaveNoName) {
  EXPECT_TRUE(KeyName(SDLK_CAPSLOCK).empty());
  EXPECT_TRUE(KeyName(SDLK_PRINTSCREEN).empty());
}

TEST(ControllerNames, AreTheInputConfigsNames) {
  EXPECT_EQ(AxisName(SDL_CONTROLLER_AXIS_LEFTX), "leftx");
  EXPECT_EQ(AxisName(SDL_CONTROLLER_AXIS_RIGHTY), "righty");
  EXPECT_EQ(AxisName(SDL_CONTROLLER_AXIS_TRIGGERLEFT), "triggerleft");
  EXPECT_EQ(AxisName(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), "triggerright");
  EXPECT_EQ(ButtonName(SDL_CONTROLLER_BUTTON_A), "a");
  EXPECT_EQ(ButtonName(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "leftshoulder");
  EXPECT_EQ(ButtonName(SDL_CONTROLLER_BUTTON_DPAD_UP), "dpup");
  EXPECT_EQ(ButtonName(SDL_CONTROLLER_BUTTON_START), "start");
  // Every button SDL knows is one Input accepts.
  engine::Input input;
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    EXPECT_NO_THROW(input.SetGamepadButton(ButtonName(static_cast<SDL_GameControllerButton>(b)), false)) << b;
  for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
    EXPECT_NO_THROW(input.SetGamepadAxis(AxisName(static_cast<SDL_GameControllerAxis>(a)), 0.f)) << a;
}

TEST(AxisValue, SticksReadMinusOneToOneAndTriggersZeroToOne) {
  EXPECT_FLOAT_EQ(AxisValue(SDL_CONTROLLER_AXIS_LEFTX, 32767), 1.f);
  EXPECT_FLOAT_EQ(AxisValue(SDL_CONTROLLER_AXIS_LEFTX, -32768), -1.f);
  EXPECT_NEAR(AxisValue(SDL_CONTROLLER_AXIS_LEFTY, 16384), 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(AxisValue(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 1.f);
  EXPECT_FLOAT_EQ(AxisValue(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -5), 0.f);
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat;
  return e;
}

TEST(SdlInput, KeyEventsHoldAndReleaseTheNamedKeys) {
  engine::Input input;
  engine::input_backend::SdlInput sdl;
  EXPECT_TRUE(sdl.Handle(Key(SDL_KEYDOWN, SDLK_g), input));
  input.BeginFrame(1.f / 60.f);
  EXPECT_TRUE(input.GetKey("g"));
  EXPECT_TRUE(input.GetKeyDown("g"));
  // Held down, the keyboard repeats the key: that is not a new press.
  sdl.Handle(Key(SDL_KEYDOWN, SDLK_g, 1), input);
  input.BeginFrame(1.f / 60.f);
  EXPECT_FALSE(input.GetKeyDown("g"));
  EXPECT_TRUE(input.GetKey("g"));
  sdl.Handle(Key(SDL_KEYUP, SDLK_g), input);
  input.BeginFrame(1.f / 60.f);
  EXPECT_FALSE(input.GetKey("g"));
  EXPECT_TRUE(input.GetKeyUp("g"));
}

TEST(SdlInput, ControllerEventsDriveTheConfiguredAxesAndButtons) {
  engine::Input input;
  input.DefineAxis({"Yaw", {}, {}, "triggerright", "triggerleft", false, 0.f, 3.f, 3.f, true});
  input.DefineButton({"ThrottleUp", {}, "rightshoulder"});
  engine::input_backend::SdlInput sdl;
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
  axis.caxis.value = 32767;
  EXPECT_TRUE(sdl.Handle(axis, input));
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
  EXPECT_TRUE(sdl.Handle(button, input));
  input.BeginFrame(1.f / 60.f);
  EXPECT_FLOAT_EQ(input.GetAxis("Yaw"), -1.f);
  EXPECT_TRUE(input.GetButtonDown("ThrottleUp"));
}

TEST(SdlInput, OtherEventsAreNotInputs) {
  engine::Input input;
  engine::input_backend::SdlInput sdl;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  EXPECT_FALSE(sdl.Handle(e, input));
}

}  // namespace
}  // namespace window_tests
