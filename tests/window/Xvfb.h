#pragma once
// Running a program on a screen of its own under xvfb-run.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace window_tests {

inline bool HaveXvfbRun() {
  return std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

// The start of a shell command that runs what follows on a screen of size ("1280x720") of its
// own. xvfb-run -a takes the first free display number from one common start, so two started
// at the same moment can pick the same number, and the loser's program then reaches the
// winner's screen without its key. Each command here searches from a number of its own, from
// the process id and a count, and SDL is held to X so a screen it cannot open fails loudly
// instead of drawing off screen.
inline std::string OnOwnScreen(const std::string& size) {
  static std::atomic<int> count{0};
  const int first = 100 + (static_cast<int>(getpid()) * 8 + count++ % 8) % 30000;
  return "SDL_VIDEODRIVER=x11 xvfb-run -a -n " + std::to_string(first) + " -s \"-screen 0 " + size + "x24\" ";
}

}  // namespace window_tests
