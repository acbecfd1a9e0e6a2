#pragma once
// The game's command line.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool fullscreen = false;
  bool vsync = true;
  bool gles = false;      // an OpenGL ES 3.0 context only, as on a phone
  std::string dataDir;    // empty: the default persistent data folder
  std::string assetsDir;  // empty: the build's assets folder
  std::string server;     // HOST:PORT of the room server; empty: the configured one
  std::string room;       // join (or create and start) this room's game; empty: the menu
  int frames = -1;        // frames to run before quitting; -1: until the game quits
  int scene = 0;          // build index to start in
  bool sceneGiven = false;
  std::string screenshot;   // after the last frame, the window's picture goes to this PNG file
  std::string inputScript;  // scripted keys and screenshots (see InputScript.h)
  int width = 1280;         // window size
  int height = 720;
};

// Parses argv; on a malformed command line returns nothing and sets error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

}  // namespace app
