// The sun's shadows in a real window under Xvfb: the shadow map keeps its picture while nothing
// moves, and a box or a model part that moves takes its shadow along while the other's stays.
// The test runs this inside xvfb-run, in a copy of this test program.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/backend/Window.h"
#include "tests/window/OwnDisplay.h"
#include "tests/window/TestWindow.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 480, kHeight = 270;
constexpr const char* kModel = "models/planes/Wrenlet.gltf";

// The shadowed ground in each half of a picture: how many of its pixels, and their mean place.
struct Shade {
  long count = 0;
  double x = 0, y = 0;
};
struct Halves {
  Shade left, right;
};

// The ground is light grey: shadow leaves its grey darker, where the casters are coloured.
Halves FindShade(const fs::path& file) {
  int w = 0, h = 0, n = 0;
  unsigned char* p = stbi_load(file.string().c_str(), &w, &h, &n, 3);
  Halves out;
  if (p == nullptr) {
    out.left.count = -1;
    return out;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* c = p + 3 * (y * w + x);
      const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
      if (hi - lo > 40 || hi > 150 || hi < 40) continue;
      Shade& s = x < w / 2 ? out.left : out.right;
      ++s.count;
      s.x += x;
      s.y += y;
    }
  stbi_image_free(p);
  for (Shade* s : {&out.left, &out.right})
    if (s->count > 0) s->x /= static_cast<double>(s->count), s->y /= static_cast<double>(s->count);
  return out;
}

void ShadowsInAWindow() {
  // Looking down at 45 degrees on a grey ground: the view's middle, 16 m ahead, is what the
  // shadows are drawn around. A red box floats on the left, a green plane on the right.
  const json grey = {0.8, 0.8, 0.8, 1}, red = {1, 0.1, 0.1, 1}, green = {0.1, 1, 0.1, 1};
  json parts = json::array();
  for (const char* node : {"Body", "Rudder", "Elevator"})
    parts.push_back(
        Object(node, {Component("MeshRenderer", {{"mesh", kModel}, {"meshNode", node}, {"color", green}})}));
  OneScene s(json::array(
      {Object("Eye", {Component("Camera", {{"fieldOfView", 60}})},
              {{"position", {0, 11.3, -11.3}}, {"rotation", {45, 0, 0}}}),
       Object("Ground",
              {Component("MeshRenderer", {{"primitive", "box"}, {"size", {200, 1, 200}}, {"color", grey}})},
              {{"position", {0, -0.5, 0}}}),
       Object("Box", {Component("MeshRenderer", {{"primitive", "box"}, {"size", {2, 2, 2}}, {"color", red}})},
              {{"position", {-5, 3, 0}}}),
       Object("Plane", json::array(), {{"position", {5, 3, 0}}, {"scale", 4}, {"children", parts}})}));
  s.CopyShippedModel(kModel);
  std::string error;
  auto window = OpenTestWindow(s.engine(), error, kWidth, kHeight);
  if (!window) GTEST_SKIP() << "no display: " << error;
  s.Load();
  const auto shot = [&](const std::string& name) {
    const fs::path file = s.test().dataFolder() / name;
    FrameToScreenshot(*window, s.engine(), file);
    KeepScreenshot(file, "shadows-" + name);
    return FindShade(file);
  };

  const Halves first = shot("first.png");
  ASSERT_GE(first.left.count, 0) << "no screenshot";
  EXPECT_GT(first.left.count, 100) << "the box casts no shadow";
  EXPECT_GT(first.right.count, 100) << "the plane casts no shadow";

  // Nothing moved: the kept shadow map shows the same shadows.
  const Halves still = shot("still.png");
  EXPECT_EQ(still.left.count, first.left.count);
  EXPECT_EQ(still.right.count, first.right.count);

  // The box moves towards the camera (down the picture): its shadow follows, the plane's stays.
  s.Obj("Box").transform().SetPosition({-5.f, 3.f, -3.f});
  const Halves boxMoved = shot("box-moved.png");
  EXPECT_GT(boxMoved.left.y, first.left.y + 10) << "the box's shadow stayed where the box was";
  EXPECT_NEAR(boxMoved.right.y, first.right.y, 1.0) << "the plane's shadow moved with the box";
  EXPECT_NEAR(boxMoved.right.count, first.right.count, first.right.count * 0.02);

  // One part of the plane, its body, moves the same way: its shadow follows.
  s.Obj("Plane/Body").transform().SetLocalPosition({0.f, 0.f, -0.75f});
  const Halves bodyMoved = shot("body-moved.png");
  EXPECT_GT(bodyMoved.right.y, boxMoved.right.y + 10) << "the body's shadow stayed where the body was";
  EXPECT_NEAR(bodyMoved.left.y, boxMoved.left.y, 1.0) << "the box's shadow moved with the plane";
}

TEST(ShadowWindow, TheShadowMapIsKeptWhileNothingMovesAndFollowsWhatMoves) {
  InOwnDisplay(kWidth, kHeight, ShadowsInAWindow);
}

}  // namespace
}  // namespace window_tests
