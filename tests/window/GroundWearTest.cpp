// Large flat tops (aprons, floors) drawn in a real window under Xvfb show their wear: along a
// row of the picture, at one distance from the camera and lit the same all over, a flat grey
// top is not one flat colour. The test runs this inside xvfb-run, in a copy of this test program.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/backend/Window.h"
#include "tests/window/OwnDisplay.h"
#include "tests/window/TestWindow.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 480, kHeight = 270;

// The median over rows y0..y1 of each row's spread of green (the brightest less the darkest)
// between columns x0 and x1.
int MedianRowSpread(const fs::path& file, int x0, int x1, int y0, int y1) {
  int w = 0, h = 0, n = 0;
  unsigned char* p = stbi_load(file.string().c_str(), &w, &h, &n, 3);
  if (p == nullptr) return -1;
  std::vector<int> spreads;
  for (int y = y0; y < y1; ++y) {
    int lo = 255, hi = 0;
    for (int x = x0; x < x1; ++x) {
      const int g = p[3 * (y * w + x) + 1];
      lo = std::min(lo, g);
      hi = std::max(hi, g);
    }
    spreads.push_back(hi - lo);
  }
  stbi_image_free(p);
  std::nth_element(spreads.begin(), spreads.begin() + static_cast<long>(spreads.size() / 2), spreads.end());
  return spreads[spreads.size() / 2];
}

void WearInAWindow() {
  // Looking down at 30 degrees on a grey floor.
  OneScene s(json::array(
      {Object("Eye", {Component("Camera", {{"fieldOfView", 50}})},
              {{"position", {0, 12, -40}}, {"rotation", {30, 0, 0}}}),
       Object("Floor",
              {Component("MeshRenderer",
                         {{"primitive", "box"}, {"size", {400, 1, 400}}, {"color", {0.5, 0.5, 0.52, 1}}})},
              {{"position", {0, -0.5, 0}}})}));
  std::string error;
  auto window = OpenTestWindow(s.engine(), error, kWidth, kHeight);
  if (!window) GTEST_SKIP() << "no display: " << error;
  s.Load();
  const fs::path file = s.test().dataFolder() / "wear.png";
  FrameToScreenshot(*window, s.engine(), file);
  KeepScreenshot(file, "ground-wear.png");

  const int floor = MedianRowSpread(file, kWidth / 5, kWidth * 4 / 5, kHeight / 2, kHeight * 19 / 20);
  ASSERT_GE(floor, 0) << "no screenshot";
  EXPECT_GE(floor, 6) << "the floor is one flat colour";
}

TEST(GroundWear, AFlatTopIsNotOneFlatColour) {
  InOwnDisplay(kWidth, kHeight, WearInAWindow);
}

}  // namespace
}  // namespace window_tests
