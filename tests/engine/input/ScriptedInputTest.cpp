// The runtime's input: loaded from the shipped config, advanced before the game's Update
// each frame, and driven by a script in scripted play.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Errors.h"
#include "tests/support/TestRuntime.h"

namespace {

using engine::ScriptedInput;
using testing_support::TestRuntime;

// What the game's Update saw of the throttle button and the pitch axis, frame by frame.
struct Seen {
  bool held;
  bool down;
  float vertical;
};

class Recorder : public engine::Component {
 public:
  std::vector<Seen> seen;
  void Update() override {
    auto& in = engine::input();
    seen.push_back({in.GetButton("ThrottleUp"), in.GetButtonDown("ThrottleUp"), in.GetAxis("Vertical")});
  }
};

class RuntimeInput : public ::testing::Test {
 protected:
  RuntimeInput() : recorder_(engine::GameObject::Create("Recorder").AddComponent<Recorder>()) {}
  TestRuntime t_;
  Recorder& recorder_;
};

TEST_F(RuntimeInput, TheGameSeesThisFramesEdgesAndEasedAxesInUpdate) {
  EXPECT_EQ(&engine::input(), &t_.engine().input());
  t_.engine().input().SetKey("pageup", true);
  t_.engine().input().SetKey("up", true);
  t_.Frames(2, 0.1);
  ASSERT_EQ(recorder_.seen.size(), 2u);
  EXPECT_TRUE(recorder_.seen[0].held && recorder_.seen[0].down);
  EXPECT_TRUE(recorder_.seen[1].held && !recorder_.seen[1].down);
  EXPECT_NEAR(recorder_.seen[0].vertical, 0.3f, 1e-5f);  // the shipped rate 3 over 0.1 s
  EXPECT_NEAR(recorder_.seen[1].vertical, 0.6f, 1e-5f);
}

TEST_F(RuntimeInput, AScriptAppliesItsStepsBeforeTheFramesTheyAreDueInInFrameOrder) {
  ScriptedInput script;
  // Added out of order on purpose: the script sorts by frame.
  script.Key(4, "s", true).ClearAxis(3, "Vertical").Press(1, "pageup", 2).Axis(0, "Vertical", 0.5f);
  EXPECT_EQ(script.lastFrame(), 4);
  t_.engine().Play(script, 5, 0.1);
  EXPECT_TRUE(script.done());
  const std::vector<Seen> expected = {
      {false, false, 0.5f},                        // overridden
      {true, true, 0.5f},                          // pressed
      {true, false, 0.5f},   {false, false, 0.f},  // released, override cleared
      {false, false, -0.3f},                       // "s" eases in
  };
  ASSERT_EQ(recorder_.seen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(recorder_.seen[i].held, expected[i].held) << "frame " << i;
    EXPECT_EQ(recorder_.seen[i].down, expected[i].down) << "frame " << i;
    EXPECT_NEAR(recorder_.seen[i].vertical, expected[i].vertical, 1e-5f) << "frame " << i;
  }
}

TEST(ScriptedInputSteps, ApplyCatchesUpOnEveryDueStepAndStepsOfOneFrameKeepTheirOrder) {
  engine::Input in;
  ScriptedInput script;
  script.Key(2, "a", true).Key(2, "a", false).Key(2, "a", true).GamepadButton(5, "start", true);
  script.Apply(in, 1);
  EXPECT_FALSE(in.GetKey("a"));
  script.Apply(in, 7);
  EXPECT_TRUE(in.GetKey("a"));  // the last of frame 2's steps wins
  EXPECT_TRUE(script.done());
  // A step added for a frame already gone is applied at the next call.
  script.GamepadAxis(0, "leftx", 0.5f);
  EXPECT_FALSE(script.done());
  script.Apply(in, 8);
  EXPECT_TRUE(script.done());
}

TEST(ScriptedInputSteps, APressRunningPastTheLastFrameEndsThereInsteadOfWrapping) {
  constexpr long long kLast = std::numeric_limits<long long>::max();
  ScriptedInput script;
  script.Press(kLast - 1, "g", 5);
  EXPECT_EQ(script.lastFrame(), kLast);
  engine::Input input;
  script.Apply(input, kLast - 1);
  input.BeginFrame(1.f / 60.f);
  EXPECT_TRUE(input.GetKey("g"));
  script.Apply(input, kLast);
  input.BeginFrame(1.f / 60.f);
  EXPECT_FALSE(input.GetKey("g"));
  EXPECT_TRUE(script.done());
}

TEST(ScriptedInputSteps, AStepTheInputRefusesIsTheCallersError) {
  engine::Input in;
  ScriptedInput script;
  script.Axis(0, "Nope", 1.f);
  EXPECT_THROW(script.Apply(in, 0), engine::ArgumentError);
}

}  // namespace
