#pragma once
// SDL's keyboard and game controllers into the engine's Input: keys by the lower-case names
// of config/input ("a".."z", "0".."9", "left", "pageup", "plus", "space", "escape", "f12",
// ...), controller sticks, triggers and buttons by SDL's game-controller names. Keys are
// named by the symbol on the key (so G is the gear whatever the layout); the "+" and "-"
// keys of the main row and of the keypad both read as "plus" and "minus".
#include <SDL.h>

#include <map>
#include <string_view>

namespace engine {
class Input;
}

namespace engine::input_backend {

// The engine's name of a key, or an empty view for keys the game has no name for.
std::string_view KeyName(SDL_Keycode key);
std::string_view AxisName(SDL_GameControllerAxis axis);
std::string_view ButtonName(SDL_GameControllerButton button);
// A raw axis reading as the engine reads it: sticks -1..1, triggers 0..1.
float AxisValue(SDL_GameControllerAxis axis, Sint16 raw);

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Opens the controllers already plugged in (SDL's game-controller part must be started).
  void OpenControllers();
  // Closes them, before SDL's game-controller part stops.
  void CloseControllers();
  // Feeds one event; returns whether it was a keyboard or controller event.
  bool Handle(const SDL_Event& event, Input& input);

 private:
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace engine::input_backend
