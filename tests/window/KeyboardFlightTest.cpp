// Keys steer the plane through the flight's own control operations, with the values the HUD's
// held buttons send, and leave alone what they did not change.
#include <gtest/gtest.h>

#include "game/flight/FlightController.h"
#include "game/flight/KeyboardFlight.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

class KeyboardFlightTest : public testing::Test {
 protected:
  KeyboardFlightTest()
      : scene_(
            json::array({
                Object("Throttle", {Component("Slider", {{"minValue", 0}, {"maxValue", 2.5}})}),
                // The flight model itself stays off: only its control operations are under test.
                Object("Plane", {{{"type", "FlightController"},
                                  {"enabled", false},
                                  {"fields", {{"slider", {{"ref", "Throttle"}, {"component", "Slider"}}}}}},
                                 Component("KeyboardFlight")}),
            }),
            {{"config/input", ShippedInputConfig()}}) {
    scene_.Load();
    fc_ = scene_.Obj("Plane").GetComponent<game::FlightController>();
  }
  void Hold(const char* key, int frames) {
    scene_.rt().input().SetKey(key, true);
    scene_.rt().RunFrames(frames);
  }
  void Release(const char* key, int frames = 60) {
    scene_.rt().input().SetKey(key, false);
    scene_.rt().RunFrames(frames);
  }
  float Throttle() { return scene_.Obj("Throttle").GetComponent<engine::Slider>()->value(); }

  OneScene scene_;
  game::FlightController* fc_ = nullptr;
};

TEST_F(KeyboardFlightTest, ArrowsRollAndPitchWithTheButtonsValues) {
  Hold("left", 60);
  EXPECT_FLOAT_EQ(fc_->A, 3.f);
  Release("left");
  EXPECT_FLOAT_EQ(fc_->A, 0.f);
  Hold("d", 60);
  EXPECT_FLOAT_EQ(fc_->D, -3.f);
  Release("d");
  Hold("up", 60);
  EXPECT_FLOAT_EQ(fc_->W, 3.f);  // pushing forward: nose down
  Release("up");
  Hold("s", 60);
  EXPECT_FLOAT_EQ(fc_->S, -3.f);  // pulling back: nose up
  Release("s");
  EXPECT_FLOAT_EQ(fc_->S, 0.f);
}

TEST_F(KeyboardFlightTest, QAndEYaw) {
  Hold("q", 60);
  EXPECT_FLOAT_EQ(fc_->Q, -1.f);
  Release("q");
  Hold("e", 60);
  EXPECT_FLOAT_EQ(fc_->E, 1.f);
  Release("e");
  EXPECT_FLOAT_EQ(fc_->E, 0.f);
}

TEST_F(KeyboardFlightTest, KeysLeftAloneDoNotUndoAnOnScreenButtonHeldDown) {
  fc_->OnLeftRoll(3.f);  // the HUD's "Roll L" held
  scene_.rt().RunFrames(30);
  EXPECT_FLOAT_EQ(fc_->A, 3.f);
}

TEST_F(KeyboardFlightTest, PlusAndMinusMoveTheThrottleAcrossItsRangeInTwoSeconds) {
  Hold("plus", 60);  // one second
  EXPECT_NEAR(Throttle(), 1.25f, 0.05f);
  Hold("plus", 120);
  EXPECT_FLOAT_EQ(Throttle(), 2.5f);
  Release("plus", 1);
  Hold("pagedown", 30);
  EXPECT_NEAR(Throttle(), 2.5f - 0.625f, 0.05f);
}

TEST_F(KeyboardFlightTest, BAndLToggleBrakesAndLights) {
  Hold("b", 1);
  EXPECT_TRUE(fc_->isBreaking);
  Hold("b", 30);  // still held: one press
  EXPECT_TRUE(fc_->isBreaking);
  Release("b", 1);
  Hold("b", 1);
  EXPECT_FALSE(fc_->isBreaking);
  Hold("l", 1);
  EXPECT_TRUE(fc_->isLightEnable);
}

TEST_F(KeyboardFlightTest, NothingSteersWhileTheGameIsPaused) {
  engine::time().timeScale = 0.f;
  Hold("left", 60);
  Hold("plus", 60);
  EXPECT_FLOAT_EQ(fc_->A, 0.f);
  EXPECT_FLOAT_EQ(Throttle(), 0.f);
  engine::time().timeScale = 1.f;
}

}  // namespace
}  // namespace window_tests
