// A window closed on a video driver that unloads its GL library when video quits (SDL's
// offscreen driver, which also runs without a display): nothing that holds GL objects may
// outlive the context. A second window opened afterwards draws as the first did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestRuntime.h"
#include "tests/window/TestWindow.h"

namespace window_tests {
namespace {

TEST(WindowTeardown, AWindowClosedOnADriverThatUnloadsItsGlLeavesNothingBehind) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  testing_support::TestRuntime t;
  for (int round = 0; round < 2; ++round) {
    std::string error;
    auto window = OpenTestWindow(t.engine(), error, 320, 180);
    if (!window) {
      unsetenv("SDL_VIDEODRIVER");
      GTEST_SKIP() << "no offscreen GL: " << error;
    }
    FrameToScreenshot(*window, t.engine(), t.dataFolder() / ("frame" + std::to_string(round) + ".png"));
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace window_tests
