// The on-screen joystick: kept inside its ring, a dead zone at the centre, back to rest
// when let go or hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/runtime/Errors.h"
#include "tests/support/TestRuntime.h"

namespace {

using engine::Joystick;
using engine::Vec2;

// Checks how a joystick turns an offset into a direction no longer than 1. SetInput takes the
// vector as given and marks the stick held, while Drag divides by the radius first. Release, or
// switching the GameObject off, returns the direction to zero and clears held.
struct StickCase {
  const char* what;
  float deadZone;
  Vec2 input;
  Vec2 expected;
};

TEST(Joystick, InputIsKeptInsideTheUnitCircleAndSmallOnesReadAsRest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Length decides, not the single parts: (3, 4) has length 5 and becomes (0.6, 0.8), and (0.1,
  // 0.1) is about 0.14 long, inside 0.2. Past the dead zone nothing is rescaled, unlike an Input
  // axis.
  const std::vector<StickCase> cases = {
      {"inside stays", 0.f, {0.3f, -0.4f}, {0.3f, -0.4f}},
      {"outside comes back to the rim", 0.f, {3.f, 4.f}, {0.6f, 0.8f}},
      {"on one axis", 0.f, {0.f, -2.f}, {0.f, -1.f}},
      {"inside the dead zone", 0.2f, {0.1f, 0.1f}, {0.f, 0.f}},
      {"past the dead zone is unchanged", 0.2f, {0.3f, 0.f}, {0.3f, 0.f}},
      {"a length past the dead zone keeps its small part", 0.2f, {0.05f, 0.5f}, {0.05f, 0.5f}},
      {"not a number", 0.f, {nan, 0.5f}, {0.f, 0.f}},
  };
  for (const auto& c : cases) {
    Joystick j;
    j.deadZone = c.deadZone;
    j.SetInput(c.input);
    EXPECT_NEAR(j.Horizontal(), c.expected.x, 1e-6f) << c.what;
    EXPECT_NEAR(j.Vertical(), c.expected.y, 1e-6f) << c.what;
    EXPECT_TRUE(j.held()) << c.what;
  }
}

TEST(Joystick, DragIsTheOffsetOverTheRadiusAndReleaseReturnsToRest) {
  Joystick j;
  j.radius = 100.f;
  j.Drag({50.f, -25.f});
  EXPECT_EQ(j.Direction(), Vec2(0.5f, -0.25f));
  j.Drag({300.f, 400.f});
  EXPECT_NEAR(j.Horizontal(), 0.6f, 1e-6f);
  EXPECT_NEAR(j.Vertical(), 0.8f, 1e-6f);
  j.Release();
  EXPECT_EQ(j.Direction(), Vec2(0.f, 0.f));
  EXPECT_FALSE(j.held());
  j.radius = 0.f;
  // A radius of 0 can't be divided by, so it is refused.
  EXPECT_THROW(j.Drag({1.f, 0.f}), engine::ArgumentError);
}

TEST(Joystick, AHiddenJoystickLetsGo) {
  testing_support::TestRuntime t;
  auto& j = engine::GameObject::Create("Stick").AddComponent<Joystick>();
  j.SetInput({0.f, 1.f});
  j.gameObject().SetActive(false);
  EXPECT_EQ(j.Direction(), Vec2(0.f, 0.f));
  EXPECT_FALSE(j.held());
}

}  // namespace
