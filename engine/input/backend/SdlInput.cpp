/*
 * Translates SDL keyboard and game controller events into calls on an Input. The free functions
 * turn SDL codes into names and raw axis readings into floats, and an empty name means the code is
 * ignored. SdlInput::Handle uses them on one event at a time and keeps controllers_, the open
 * handles, in step with devices coming and going. Controllers are not told apart towards Input:
 * each reports under the same axis and button names.
 */
#include "engine/input/backend/SdlInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/runtime/Log.h"

namespace engine::input_backend {

// The views returned point at string literals, so they stay valid for the whole run and need no
// owner.
std::string_view KeyName(SDL_Keycode key) {
  static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                         "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* const kFunction[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                          "f7", "f8", "f9", "f10", "f11", "f12"};
  // The range tests rely on SDL giving these keys consecutive codes: SDLK_c is two past SDLK_a, so
  // it picks index 2, "c".
  if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
  if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
  // SDL orders the keypad 1 to 9 and then 0, so the index is shifted by one (SDLK_KP_3 gives 2 +
  // 1, "3") and the keypad's 0 needs its own case below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return kDigits[key - SDLK_KP_1 + 1];
  if (key >= SDLK_F1 && key <= SDLK_F12) return kFunction[key - SDLK_F1];
  switch (key) {
    case SDLK_KP_0:
      return "0";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_PAGEUP:
      return "pageup";
    case SDLK_PAGEDOWN:
      return "pagedown";
    case SDLK_HOME:
      return "home";
    case SDLK_END:
      return "end";
    case SDLK_INSERT:
      return "insert";
    case SDLK_DELETE:
      return "delete";
    case SDLK_PLUS:
    case SDLK_EQUALS:  // "+" shares the "=" key on most layouts
    case SDLK_KP_PLUS:
      return "plus";
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return "minus";
    case SDLK_SPACE:
      return "space";
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "escape";  // a phone's back button
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "return";
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_TAB:
      return "tab";
    case SDLK_LSHIFT:
      return "leftshift";
    case SDLK_RSHIFT:
      return "rightshift";
    case SDLK_LCTRL:
      return "leftctrl";
    case SDLK_RCTRL:
      return "rightctrl";
    case SDLK_LALT:
      return "leftalt";
    case SDLK_RALT:
      return "rightalt";
    default:
      return {};
  }
}

// The default case also takes SDL's invalid axis value, so callers must test for an empty name
// before passing it on.
std::string_view AxisName(SDL_GameControllerAxis axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return "leftx";
    case SDL_CONTROLLER_AXIS_LEFTY:
      return "lefty";
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return "rightx";
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return "righty";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return "triggerleft";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return "triggerright";
    default:
      return {};
  }
}

// Some names, such as "a", are key names too; they do not clash because Handle sends buttons to
// SetGamepadButton and keys to SetKey.
std::string_view ButtonName(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "a";
    case SDL_CONTROLLER_BUTTON_B:
      return "b";
    case SDL_CONTROLLER_BUTTON_X:
      return "x";
    case SDL_CONTROLLER_BUTTON_Y:
      return "y";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "back";
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return "guide";
    case SDL_CONTROLLER_BUTTON_START:
      return "start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return "leftstick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return "rightstick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return "leftshoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return "rightshoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "dpup";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "dpdown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "dpleft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "dpright";
    case SDL_CONTROLLER_BUTTON_MISC1:
      return "misc1";
    case SDL_CONTROLLER_BUTTON_PADDLE1:
      return "paddle1";
    case SDL_CONTROLLER_BUTTON_PADDLE2:
      return "paddle2";
    case SDL_CONTROLLER_BUTTON_PADDLE3:
      return "paddle3";
    case SDL_CONTROLLER_BUTTON_PADDLE4:
      return "paddle4";
    case SDL_CONTROLLER_BUTTON_TOUCHPAD:
      return "touchpad";
    default:
      return {};
  }
}

float AxisValue(SDL_GameControllerAxis axis, Sint16 raw) {
  // Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, and the clamp
  // brings it back to -1. A raw 32767 gives exactly 1.
  const float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
  const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // Triggers have no negative side, so a reading below zero counts as released.
  return trigger ? std::max(v, 0.f) : v;
}

// Closes whatever is still open, so SDL's game-controller part must still be running here unless
// CloseControllers was called earlier and left the map empty.
SdlInput::~SdlInput() {
  CloseControllers();
}

void SdlInput::CloseControllers() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
  // Emptying the map keeps a later call, the destructor's included, from closing the same handles
  // again.
  controllers_.clear();
}

void SdlInput::OpenControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    // SDL_NumJoysticks also counts joysticks SDL has no controller mapping for; those are passed
    // over.
    if (!SDL_IsGameController(i)) continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
      // The loop's i is a device index, which can shift as devices come and go. The instance id
      // stays with the device while it is connected, and motion and removal events carry it, so it
      // is the key.
      controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
      // SDL may have no name for a controller and return null, hence the "?".
      log::Info("input: game controller \"{}\"", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
    }
  }
}

// The result tells the kind of event, not whether it had an effect: a key without a name still
// returns true, while false leaves the event to the caller.
bool SdlInput::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat != 0) return true;  // held keys are held, not pressed again
      const std::string_view name = KeyName(e.key.keysym.sym);
      if (!name.empty()) input.SetKey(name, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device, which is a device index, as SDL_GameControllerOpen expects; the
      // instance id can only be asked for once it is open.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (controllers_.count(id) == 0) {
          controllers_[id] = c;
          log::Info("input: game controller \"{}\" connected",
                    SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
        } else {
          // SDL counts opens per device, so this gives back the extra one while the handle in the
          // map stays open. It happens when SDL announces a controller that OpenControllers has
          // already opened.
          SDL_GameControllerClose(c);  // already open: SDL counted it twice
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // For a removed device, which is the instance id, so it can be looked up in the map
      // directly.
      auto it = controllers_.find(e.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
        log::Info("input: game controller disconnected");
      }
      // Whatever it held lets go, so a pulled cable does not keep a stick pushed.
      for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        if (auto n = AxisName(static_cast<SDL_GameControllerAxis>(a)); !n.empty())
          input.SetGamepadAxis(n, 0.f);
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (auto n = ButtonName(static_cast<SDL_GameControllerButton>(b)); !n.empty())
          input.SetGamepadButton(n, false);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto axis = static_cast<SDL_GameControllerAxis>(e.caxis.axis);
      if (auto n = AxisName(axis); !n.empty()) input.SetGamepadAxis(n, AxisValue(axis, e.caxis.value));
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (auto n = ButtonName(static_cast<SDL_GameControllerButton>(e.cbutton.button)); !n.empty())
        input.SetGamepadButton(n, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace engine::input_backend
