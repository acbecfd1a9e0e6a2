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
  std::string dataDir;    // empty: the default persistent data folder
  std::string assetsDir;  // empty: the build's assets folder
  int frames = -1;        // frames to run before quitting; -1: until the game quits
  int scene = 0;          // build index to start in
};

// Parses argv; on a malformed command line returns nothing and sets error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

}  // namespace app
