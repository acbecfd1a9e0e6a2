// Keys steer the plane through the flight's own control operations, with the values the HUD's
// held buttons send (checked against the flight scene's buttons), and leave alone what they
// did not change.
#include <gtest/gtest.h>

#include "game/flight/Cameras.h"
#include "game/flight/FlightController.h"
#include "game/flight/KeyboardFlight.h"
#include "game/hud/InGameUIHandler.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"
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
    scene_.engine().input().SetKey(key, true);
    scene_.engine().RunFrames(frames);
  }
  void Release(const char* key, int frames = 60) {
    scene_.engine().input().SetKey(key, false);
    scene_.engine().RunFrames(frames);
  }
  float Throttle() { return scene_.Obj("Throttle").GetComponent<engine::Slider>()->value(); }

  OneScene scene_;
  game::FlightController* fc_ = nullptr;
};

TEST_F(KeyboardFlightTest, ArrowsRollAndPitchWithTheButtonsValues) {
  using game::KeyboardFlight;
  Hold("left", 60);
  EXPECT_FLOAT_EQ(fc_->A, KeyboardFlight::kRoll);
  Release("left");
  EXPECT_FLOAT_EQ(fc_->A, 0.f);
  Hold("d", 60);
  EXPECT_FLOAT_EQ(fc_->D, -KeyboardFlight::kRoll);
  Release("d");
  Hold("up", 60);
  EXPECT_FLOAT_EQ(fc_->W, KeyboardFlight::kPitch);  // pushing forward: nose down
  Release("up");
  Hold("s", 60);
  EXPECT_FLOAT_EQ(fc_->S, -KeyboardFlight::kPitch);  // pulling back: nose up
  Release("s");
  EXPECT_FLOAT_EQ(fc_->S, 0.f);
}

TEST_F(KeyboardFlightTest, QAndEYaw) {
  Hold("q", 60);
  EXPECT_FLOAT_EQ(fc_->Q, -game::KeyboardFlight::kYaw);
  Release("q");
  Hold("e", 60);
  EXPECT_FLOAT_EQ(fc_->E, game::KeyboardFlight::kYaw);
  Release("e");
  EXPECT_FLOAT_EQ(fc_->E, 0.f);
}

TEST_F(KeyboardFlightTest, KeysLeftAloneDoNotUndoAnOnScreenButtonHeldDown) {
  fc_->OnLeftRoll(game::KeyboardFlight::kRoll);  // the HUD's "Roll L" held
  scene_.engine().RunFrames(30);
  EXPECT_FLOAT_EQ(fc_->A, game::KeyboardFlight::kRoll);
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

// The flight scene's held buttons and the keys steer with the same values: a key steers
// exactly as hard as the button it stands for.
struct HeldControl {
  const char* button;  // under Canvas/HUD/Controls/ButtonInput
  const char* key;
  float game::FlightController::*target;
};

TEST(FlightSceneControls, HeldButtonsAndTheirKeysSendTheSameValues) {
  testing_support::TestRuntime t;
  WriteFlightProfile(t.engine());  // the on-screen buttons shown
  t.rt().LoadSceneNow(1);
  t.Frames(1);
  auto* fc = t.rt().FindObject("Plane")->GetComponent<game::FlightController>();
  ASSERT_NE(fc, nullptr);
  using F = game::FlightController;
  const HeldControl cases[] = {
      {"RollLeft", "left", &F::A}, {"RollRight", "right", &F::D}, {"PitchDown", "up", &F::W},
      {"PitchUp", "down", &F::S},  {"YawLeft", "q", &F::Q},       {"YawRight", "e", &F::E},
  };
  for (const HeldControl& c : cases) {
    SCOPED_TRACE(c.button);
    engine::GameObject* object =
        t.rt().FindObject(std::string("Canvas/HUD/Controls/ButtonInput/") + c.button);
    ASSERT_NE(object, nullptr);
    auto* button = object->GetComponent<engine::Button>();
    ASSERT_TRUE(button->PointerDown());
    const float fromButton = fc->*c.target;
    button->PointerUp();
    EXPECT_FLOAT_EQ(fc->*c.target, 0.f);
    t.engine().input().SetKey(c.key, true);
    t.Frames(30);
    const float fromKey = fc->*c.target;
    t.engine().input().SetKey(c.key, false);
    t.Frames(30);
    EXPECT_NE(fromButton, 0.f);
    EXPECT_FLOAT_EQ(fromKey, fromButton);
    EXPECT_FLOAT_EQ(fc->*c.target, 0.f);
  }
}

// The systems' toggles, the camera and pause, from the keyboard and from a game controller's
// buttons (config/input names both for each), in the flight scene: each press moves the state
// on, the key's first and the controller's after it (a toggle back, the next camera, resume).
struct SystemsControl {
  const char* name;
  const char* key;
  const char* pad;
  int (*state)(game::FlightController&);
};

TEST(FlightSceneControls, KeysAndControllerButtonsWorkTheSystemsAndPause) {
  testing_support::TestRuntime t;
  WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  t.Frames(1);
  auto* fc = t.rt().FindObject("Plane")->GetComponent<game::FlightController>();
  ASSERT_NE(fc, nullptr);
  // Up in the air: with the gear up on the runway the flight would end.
  fc->planeEngine->transform().SetPosition({0.f, 200.f, 0.f});
  const SystemsControl cases[] = {
      {"gear", "g", "y", [](game::FlightController& f) { return int{f.openWheels}; }},
      {"brakes", "b", "x", [](game::FlightController& f) { return int{f.isBreaking}; }},
      {"lights", "l", "dpup", [](game::FlightController& f) { return int{f.isLightEnable}; }},
      {"camera", "c", "b", [](game::FlightController& f) { return f.camController->index; }},
      {"pause", "escape", "start",
       [](game::FlightController& f) { return int{f.uIHandler->PausePanel->activeSelf()}; }},
  };
  engine::Input& in = t.engine().input();
  for (const SystemsControl& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(engine::time().timeScale, 1.f) << "the flight stopped";
    const int before = c.state(*fc);
    in.SetKey(c.key, true);
    t.Frames(2);
    in.SetKey(c.key, false);
    t.Frames(2);
    const int afterKey = c.state(*fc);
    EXPECT_NE(afterKey, before) << "the key did nothing";
    in.SetGamepadButton(c.pad, true);
    t.Frames(2);
    in.SetGamepadButton(c.pad, false);
    t.Frames(2);
    EXPECT_NE(c.state(*fc), afterKey) << "the controller's button did nothing";
  }
}

}  // namespace
}  // namespace window_tests
