// The circuit with untimed input in a real window under Xvfb: the same script and checks as the
// headless flight, with the scene drawn as it flies (every few frames, so the test stays short)
// and a picture of the level leg and of the plane at rest on the runway. The test runs this
// inside xvfb-run, in a copy of this test program.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/app/backend/Window.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/CircuitFlight.h"
#include "tests/window/FlightProfile.h"
#include "tests/window/OwnDisplay.h"
#include "tests/window/TestWindow.h"

namespace window_tests {
namespace {

// Frames of game time per frame drawn, and a small window: Mesa draws in software on CI, and
// the flight is two minutes of game time.
constexpr int kDrawEvery = 20;
constexpr int kWidth = 640, kHeight = 360;
constexpr int kLevelLegFrame = 50 * circuit::kFps;

// How many different colours a picture holds: a drawn scene has many, a blank one few.
size_t DistinctColours(const std::filesystem::path& file) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 3);
  if (pixels == nullptr) return 0;
  std::set<int> colours;
  for (int i = 0; i < w * h; i += 7)
    colours.insert(pixels[3 * i] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2]);
  stbi_image_free(pixels);
  return colours.size();
}

void CircuitInAWindow() {
  testing_support::TestRuntime t;
  std::string error;
  auto window = OpenTestWindow(t.engine(), error, kWidth, kHeight);
  if (!window) GTEST_SKIP() << "no display: " << error;
  WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  const auto levelLeg = t.dataFolder() / "level-leg.png", landed = t.dataFolder() / "landed.png";
  const auto draw = [&](const std::filesystem::path* shot) {
    window->PumpEvents();
    window->Draw(static_cast<float>(kDrawEvery) / circuit::kFps);
    if (shot != nullptr) {
      std::string e;
      EXPECT_TRUE(window->SaveScreenshot(*shot, e)) << e;
    }
    window->Present();
  };
  const circuit::Log log = circuit::Fly(t.engine(), circuit::Circuit(), [&](int frame) {
    if (frame % kDrawEvery == 0) draw(frame == kLevelLegFrame ? &levelLeg : nullptr);
  });
  draw(&landed);
  circuit::ExpectCircuitFlown(log);
  EXPECT_GT(DistinctColours(levelLeg), 64u) << "a blank picture in flight";
  EXPECT_GT(DistinctColours(landed), 64u) << "a blank picture on the runway";
  for (const auto& shot : {levelLeg, landed}) KeepScreenshot(shot, "circuit-" + shot.filename().string());
}

TEST(CircuitWindow, TakesOffHoldsItsHeightAndLandsOnTheRunwayItLeft) {
  InOwnDisplay(kWidth, kHeight, CircuitInAWindow);
}

}  // namespace
}  // namespace window_tests
