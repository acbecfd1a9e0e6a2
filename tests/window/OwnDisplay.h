#pragma once
// A window test that needs a screen of its own size runs itself again, alone, in a process
// under xvfb-run; that copy finds the variable set and runs the test's body.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TestRuntime.h"
#include "tests/window/Xvfb.h"

namespace window_tests {

inline constexpr const char* kInsideOwnDisplay = "KESTROVA_WINDOW_TEST_INSIDE_XVFB";

inline bool InsideOwnDisplay() {
  return std::getenv(kInsideOwnDisplay) != nullptr;
}

// Runs the current test again under a width x height screen and expects it to pass there.
inline void RunInOwnDisplay(int width, int height) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed: the window tests need a display";
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  testing_support::TempFolder temp;
  const auto out = temp.path() / "inner.txt";
  const std::string command = std::string(kInsideOwnDisplay) + "=1 " +
                              OnOwnScreen(std::to_string(width) + "x" + std::to_string(height)) + "/proc/" +
                              std::to_string(getpid()) + "/exe --gtest_filter=" + test->test_suite_name() +
                              "." + test->name() + " > " + out.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(out);
  const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The whole of such a test: runs body() when inside its own screen, else the test again there.
inline void InOwnDisplay(int width, int height, void (*body)()) {
  if (InsideOwnDisplay()) {
    body();
    return;
  }
  RunInOwnDisplay(width, height);
}

}  // namespace window_tests
