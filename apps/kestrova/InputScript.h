#pragma once
// A scripted run (--input-script FILE): input changes and screenshots at given frames, for
// demo flights and tests of the window. One step per line, '#' starts a comment (outside quotes):
//   <frame> press <key> [frames]     hold a key for that many frames (default 1)
//   <frame> key <key> down|up        hold or let go of a key
//   <frame> axis <axis> <value>      hold a named axis of config/input at a value
//   <frame> clear <axis>             let the axis go
//   <frame> screenshot <file>        capture the screen drawn after that frame
//   <frame> touch <id> down|move|up <x> <y>
//                                    a finger (or the mouse, id -1) on the interface, at
//                                    canvas units (1080 high, y up from the bottom left);
//                                    without a window, on the --size screen
//   <frame> type "<text>"            type into the text field that has the keyboard focus (a
//                                    touch on the field gives it, that frame or before): \" is
//                                    a quote, \\ a backslash, \b backspace and \n return,
//                                    which ends the typing as the keyboard's return does
// Frames count from 0, the first frame the game runs. A scripted run steps the game 1/60 s
// each frame, in a window too, so a script plays alike however fast the screen is drawn.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace app {

struct InputScript {
  struct Touch {
    long long pointer;
    int phase;  // 0 down, 1 move, 2 up
    float x, y;
  };
  engine::ScriptedInput input;
  std::multimap<long long, std::string> screenshots;  // frame, file
  std::multimap<long long, Touch> touches;            // frame, touch; in file order
  std::multimap<long long, std::string> typing;       // frame, keys ('\b', '\n' as typed)

  std::vector<Touch> TouchesAt(long long frame) const;

  // Types this frame's keys into the focused text field, after the frame's touches; keys with
  // no field to go to are dropped. Returns how many steps found no field.
  int TypeAt(long long frame) const;

  // The files due after this frame.
  std::vector<std::string> ScreenshotsAt(long long frame) const;
};

// The last frame a step may name: a run lasts at most this many frames (--frames).
inline constexpr long long kLastScriptFrame = 2147483647;

// Reads a script; on a malformed one returns none with the line named in error. Every step is
// checked here rather than when it comes due: frames 0 to kLastScriptFrame, press lengths of
// one frame or more, key names the platform has, touch pointers and positions as numbers and,
// given the game's input definitions, axes that are defined.
std::optional<InputScript> LoadInputScript(const std::filesystem::path& file, std::string& error,
                                           const engine::Input* definitions = nullptr);

}  // namespace app
