// Planes of one model drawn together in a real window under Xvfb: each at its own place and in
// its own colour, and one that moves is drawn where it is now. The test runs this inside
// xvfb-run, in a copy of this test program.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/app/backend/Window.h"
#include "engine/render/MeshRenderer.h"
#include "tests/window/OwnDisplay.h"
#include "tests/window/TestWindow.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 480, kHeight = 270;
constexpr const char* kModel = "models/planes/Wrenlet.gltf";

// Where pixels of a colour lie in a picture: how many, and their mean place.
struct Spot {
  long count = 0;
  double x = 0, y = 0;
};

template <typename Pick>
Spot Find(const fs::path& file, Pick pick) {
  int w = 0, h = 0, n = 0;
  unsigned char* p = stbi_load(file.string().c_str(), &w, &h, &n, 3);
  Spot s;
  if (p == nullptr) return {-1, 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* c = p + 3 * (y * w + x);
      if (!pick(c[0], c[1], c[2])) continue;
      ++s.count;
      s.x += x;
      s.y += y;
    }
  stbi_image_free(p);
  if (s.count > 0) s.x /= s.count, s.y /= s.count;
  return s;
}

bool Reddish(int r, int g, int b) {
  return r > 60 && r > 2 * g && r > 2 * b;
}
bool Greenish(int r, int g, int b) {
  return g > 60 && g > 2 * r && g > 2 * b;
}

json Plane(const std::string& name, double x, const json& tint) {
  json parts = json::array();
  for (const char* node : {"Body", "Rudder", "Elevator"})
    parts.push_back(
        Object(node, {Component("MeshRenderer", {{"mesh", kModel}, {"meshNode", node}, {"color", tint}})}));
  return Object(name, json::array(), {{"position", {x, 0, 0}}, {"scale", 12}, {"children", parts}});
}

void PlanesInAWindow() {
  OneScene s(
      json::array({Object("Eye", {Component("Camera", {{"fieldOfView", 40}})}, {{"position", {0, 1, -20}}}),
                   Plane("Red", -4, {1, 0.1, 0.1, 1}), Plane("Green", 4, {0.1, 1, 0.1, 1})}));
  s.CopyShippedModel(kModel);
  std::string error;
  auto window = OpenTestWindow(s.engine(), error, kWidth, kHeight);
  if (!window) GTEST_SKIP() << "no display: " << error;
  s.Load();
  const auto shot = [&](const std::string& name) {
    const fs::path file = s.test().dataFolder() / name;
    FrameToScreenshot(*window, s.engine(), file);
    KeepScreenshot(file, "models-" + name);
    return file;
  };

  const fs::path before = shot("side-by-side.png");
  const Spot red = Find(before, Reddish), green = Find(before, Greenish);
  ASSERT_GE(red.count, 0) << "no screenshot";
  EXPECT_GT(red.count, 200) << "the red plane is not drawn";
  EXPECT_GT(green.count, 200) << "the green plane is not drawn";
  EXPECT_LT(red.x, kWidth * 0.45) << "the red plane stands on the left";
  EXPECT_GT(green.x, kWidth * 0.55) << "the green plane stands on the right";

  // One part of the green plane (its body, the largest) rises; the plane's other parts and the
  // red plane stay.
  s.Obj("Green/Body").transform().SetLocalPosition({0.f, 0.2f, 0.f});
  const fs::path after = shot("green-raised.png");
  const Spot red2 = Find(after, Reddish), green2 = Find(after, Greenish);
  EXPECT_LT(green2.y, green.y - 10) << "the green body is not drawn where it moved to";
  EXPECT_NEAR(red2.y, red.y, 2.0) << "the red plane moved with it";
  EXPECT_NEAR(red2.count, red.count, red.count * 0.05);
}

TEST(ModelWindow, PlanesOfOneModelShowEachAtItsOwnPlaceInItsOwnColour) {
  InOwnDisplay(kWidth, kHeight, PlanesInAWindow);
}

// A hangar lamp at the side, its glow off the picture.
json Lamp(const std::string& name, double x) {
  return Object(
      name,
      {Component("Light", {{"kind", 1}, {"color", {1, 0.95, 0.85, 1}}, {"intensity", 0.75}, {"range", 40}})},
      {{"position", {x, 8, 0}}});
}

// A white airliner seen from above under the open sky's sun and two hangar lamps beside it:
// its top, lit by all three, still shows its shading instead of a white patch, and stays bright.
void LitTopInAWindow() {
  constexpr const char* kWhite = "models/planes/Bluewing.gltf";
  json parts = json::array();
  for (const char* node : {"Body", "AileronLeft", "AileronRight", "Elevator", "Rudder"})
    parts.push_back(Object(node, {Component("MeshRenderer", {{"mesh", kWhite}, {"meshNode", node}})}));
  OneScene s(json::array(
      {Object("Eye", {Component("Camera", {{"fieldOfView", 40}})},
              {{"position", {0, 20, 0}}, {"rotation", {90, 0, 0}}}),
       Object("Sun", {Component("Light", {{"kind", 0}, {"intensity", 1.1}})}, {{"rotation", {50, -30, 0}}}),
       Lamp("LampLeft", -16), Lamp("LampRight", 16),
       Object("Ground",
              {Component("MeshRenderer",
                         {{"primitive", "box"}, {"size", {200, 1, 200}}, {"color", {0.2, 0.2, 0.22, 1}}})},
              {{"position", {0, -3, 0}}}),
       Object("Plane", json::array(), {{"scale", 12}, {"children", parts}})}));
  s.CopyShippedModel(kWhite);
  std::string error;
  auto window = OpenTestWindow(s.engine(), error, kWidth, kHeight);
  if (!window) GTEST_SKIP() << "no display: " << error;
  s.Load();
  const fs::path file = s.test().dataFolder() / "lit-top.png";
  FrameToScreenshot(*window, s.engine(), file);
  KeepScreenshot(file, "models-lit-top.png");

  const Spot skin = Find(file, [](int r, int g, int b) { return std::min({r, g, b}) > 130; });
  const Spot clipped = Find(file, [](int r, int g, int b) { return std::min({r, g, b}) >= 252; });
  long brightness = 0;
  Find(file, [&](int r, int g, int b) {
    if (std::min({r, g, b}) > 130) brightness += (r + g + b) / 3;
    return false;
  });
  ASSERT_GE(skin.count, 0) << "no screenshot";
  ASSERT_GT(skin.count, 4000) << "the plane is not drawn";
  EXPECT_LT(clipped.count, skin.count / 100) << "the lit top is clipped to white";
  EXPECT_GT(brightness / skin.count, 175) << "the lit top is drawn dim";
}

TEST(ModelWindow, ASkinLitBySunAndLampsTogetherKeepsItsShadingBelowWhite) {
  InOwnDisplay(kWidth, kHeight, LitTopInAWindow);
}

}  // namespace
}  // namespace window_tests
