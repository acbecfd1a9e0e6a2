// Input: eased key axes, gamepad and overrides, button and key edges, definitions from
// config files (including the shipped one), and the runtime advancing it every frame.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/runtime/Errors.h"
#include "tests/support/TestRuntime.h"

namespace {

using engine::ArgumentError;
using engine::AxisDefinition;
using engine::ButtonDefinition;
using engine::ContentError;
using engine::Input;

// Plays the part of the frame loop for Input: key and gamepad state is set first, BeginFrame then
// eases the axes and settles the one-frame edges, and the getters are compared with values worked
// out by hand. Held buttons, gamepad axes and overrides are also read with no BeginFrame in
// between, because they take effect at once, while key easing needs the time step. Table tests
// give each row its own Input, so no key or eased value leaks into the next. The later tests get
// their definitions from JSON, first from temporary files and then from the shipped config.
constexpr float kStep = 0.1f;  // one frame of 0.1 s: the default rate 3 moves 0.3 a frame

// RunKeys presses "d" and "a" and reads "Steer", so these names must stay in step with it. With
// both rates at 3 and frames of 0.1 s, a change of 0.3 a frame is the base for the expected values
// below.
AxisDefinition Steer(bool snap = true, float sensitivity = 3.f, float gravity = 3.f) {
  AxisDefinition a;
  a.name = "Steer";
  a.positiveKeys = {"d", "right"};
  a.negativeKeys = {"a"};
  a.gamepadAxis = "leftx";
  a.sensitivity = sensitivity;
  a.gravity = gravity;
  a.snap = snap;
  return a;
}

// One character per frame: '+' positive key held, '-' negative, 'b' both, '.' none.
float RunKeys(Input& in, const std::string& frames) {
  // Both keys are set again for each character, so a key not named by it is released. An empty
  // string runs no frame at all and just reads the axis as it stands.
  for (char f : frames) {
    in.SetKey("d", f == '+' || f == 'b');
    in.SetKey("a", f == '-' || f == 'b');
    // Must come after the keys are set: the frame's own character has to count, so that "+"
    // already gives 0.3.
    in.BeginFrame(kStep);
  }
  return in.GetAxis("Steer");
}

struct EasingCase {
  const char* what;
  // Held whole, so that a row can carry its own rates and snap setting.
  AxisDefinition axis;
  std::string frames;
  float expected;
};

TEST(InputAxes, KeysEaseTowardsTheirSideAndBackAtTheConfiguredRates) {
  // Worked rows: "+++++" would reach 1.5 but stops at 1, and two released frames then take off
  // 0.6, leaving 0.4. With gravity 1, 0.9 loses only 0.1 in a frame. For "++-", snap drops 0.6 to
  // 0 before moving, giving -0.3, while without snap 0.6 - 0.3 leaves 0.3. A rate of 0 means no
  // easing, not no movement.
  const std::vector<EasingCase> cases = {
      {"one frame held", Steer(), "+", 0.3f},
      {"three frames held", Steer(), "+++", 0.9f},
      {"held long enough stops at 1", Steer(), "+++++", 1.f},
      {"negative side", Steer(), "--", -0.6f},
      {"released falls back by gravity", Steer(), "+++++..", 0.4f},
      {"released long enough rests at 0", Steer(), "++.....", 0.f},
      {"both sides cancel", Steer(), "bb", 0.f},
      {"faster sensitivity", Steer(true, 5.f), "+", 0.5f},
      {"slower gravity", Steer(true, 3.f, 1.f), "+++.", 0.8f},
      {"reversing with snap jumps through 0", Steer(true), "++-", -0.3f},
      {"reversing without snap travels back", Steer(false), "++-", 0.3f},
      {"without snap, keeps going past 0", Steer(false), "++---", -0.3f},
      {"sensitivity 0 moves at once", Steer(true, 0.f), "+", 1.f},
      {"gravity 0 drops at once", Steer(true, 3.f, 0.f), "++.", 0.f},
  };
  for (const auto& c : cases) {
    Input in;
    in.DefineAxis(c.axis);
    // The value is a sum of float steps, so it is compared with a small tolerance.
    EXPECT_NEAR(RunKeys(in, c.frames), c.expected, 1e-5f) << c.what;
  }
}

// RunKeys only presses "d", so the second key in the positive list needs its own check.
TEST(InputAxes, EitherOfTheSideKeysDrivesTheAxis) {
  Input in;
  in.DefineAxis(Steer());
  in.SetKey("right", true);
  in.BeginFrame(kStep);
  EXPECT_NEAR(in.GetAxis("Steer"), 0.3f, 1e-5f);
}

struct PadCase {
  const char* what;
  // Changes a fresh Steer() before it is defined, so a row states only what differs from the
  // default.
  std::function<void(AxisDefinition&)> tweak;
  std::string keyFrames;
  std::vector<std::pair<const char*, float>> pad;
  float expected;
};

TEST(InputAxes, TheGamepadWinsWhenItReadsFurtherFromRestThanTheKeys) {
  auto none = [](AxisDefinition&) {};
  // The two sources are compared by distance from 0, not by sign: keys at 0.3 beat a stick at -0.2
  // but lose to one at -0.5. Past the dead zone the remaining travel is stretched to the full
  // range: (0.6 - 0.2) / (1 - 0.2) = 0.5.
  const std::vector<PadCase> cases = {
      {"stick further than keys", none, "+", {{"leftx", 0.5f}}, 0.5f},
      {"keys further than stick", none, "+", {{"leftx", -0.2f}}, 0.3f},
      {"stick the other way and further", none, "+", {{"leftx", -0.5f}}, -0.5f},
      {"another stick is ignored", none, "", {{"rightx", 0.9f}}, 0.f},
      {"out of range is clamped", none, "", {{"leftx", 2.f}}, 1.f},
      {"inverted", [](AxisDefinition& a) { a.invertGamepad = true; }, "", {{"leftx", 0.5f}}, -0.5f},
      {"inside the dead zone reads 0",
       [](AxisDefinition& a) { a.deadZone = 0.2f; },
       "",
       {{"leftx", 0.15f}},
       0.f},
      {"past the dead zone rescales",
       [](AxisDefinition& a) { a.deadZone = 0.2f; },
       "",
       {{"leftx", 0.6f}},
       0.5f},
      {"triggers as one axis",
       [](AxisDefinition& a) {
         // The second trigger counts against the first: 0.25 - 1 = -0.75.
         a.gamepadAxis = "triggerright";
         a.gamepadNegativeAxis = "triggerleft";
       },
       "",
       {{"triggerright", 0.25f}, {"triggerleft", 1.f}},
       -0.75f},
  };
  for (const auto& c : cases) {
    Input in;
    AxisDefinition a = Steer();
    c.tweak(a);
    in.DefineAxis(a);
    for (const auto& [axis, v] : c.pad) in.SetGamepadAxis(axis, v);
    // Rows without key frames never call BeginFrame, so their stick value has to reach the getter
    // directly.
    EXPECT_NEAR(RunKeys(in, c.keyFrames), c.expected, 1e-5f) << c.what;
  }
}

TEST(InputAxes, AnOverrideHoldsTheAxisUntilClearedWhileTheKeysEaseUnderneath) {
  Input in;
  in.DefineAxis(Steer());
  // Full deflection the other way, to show that an override beats even a stick at its limit.
  in.SetGamepadAxis("leftx", -1.f);
  in.OverrideAxis("Steer", 0.7f);
  EXPECT_FLOAT_EQ(in.GetAxis("Steer"), 0.7f);
  // A second override replaces the first and is clamped to the axis range.
  in.OverrideAxis("Steer", 5.f);
  EXPECT_FLOAT_EQ(in.GetAxis("Steer"), 1.f);
  // Centres the stick, so that after the override is cleared only the eased keys can show.
  in.SetGamepadAxis("leftx", 0.f);
  // Two frames ease the keys to 0.6 while the axis still reads 1; clearing the override then
  // reveals 0.6 without another frame.
  RunKeys(in, "++");
  EXPECT_FLOAT_EQ(in.GetAxis("Steer"), 1.f);
  in.ClearOverride("Steer");
  EXPECT_NEAR(in.GetAxis("Steer"), 0.6f, 1e-5f);
  in.OverrideAxis("Steer", -0.4f);
  in.ClearOverrides();
  EXPECT_NEAR(in.GetAxis("Steer"), 0.6f, 1e-5f);
}

TEST(InputNames, UndefinedAxesAndButtonsAreArgumentErrorsNamingThem) {
  Input in;
  // One axis is defined, so the errors below come from the missing name and not from an empty
  // Input.
  in.DefineAxis(Steer());
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { in.GetAxis("Throttle"); }, "Input Axis Throttle is not setup."},
      {[&] { in.OverrideAxis("Throttle", 1.f); }, "Input Axis Throttle is not setup."},
      {[&] { in.GetButton("Fire"); }, "Input Button Fire is not setup."},
      {[&] { in.GetButtonDown("Fire"); }, "Input Button Fire is not setup."},
      {[&] { in.GetButtonUp("Fire"); }, "Input Button Fire is not setup."},
  };
  for (const auto& [call, message] : cases) {
    // Caught by hand because the exact message is compared as well as the type.
    try {
      call();
      ADD_FAILURE() << "no error for: " << message;
    } catch (const ArgumentError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  EXPECT_FALSE(in.GetKey("nosuchkey"));  // raw keys are never undefined
}

TEST(InputNames, DefinitionsThatCouldNeverMatchAreRefused) {
  // Each row spoils one field of a valid axis, so the refusal can only come from that field. A
  // dead zone of 1 would leave no travel to rescale, since the divisor 1 - deadZone becomes 0.
  const std::vector<std::pair<const char*, std::function<void(AxisDefinition&)>>> axes = {
      {"upper-case key", [](AxisDefinition& a) { a.positiveKeys = {"PageUp"}; }},
      {"empty key", [](AxisDefinition& a) { a.negativeKeys = {""}; }},
      {"unknown stick", [](AxisDefinition& a) { a.gamepadAxis = "leftz"; }},
      {"negative rate", [](AxisDefinition& a) { a.gravity = -1.f; }},
      {"dead zone of 1", [](AxisDefinition& a) { a.deadZone = 1.f; }},
      {"no name", [](AxisDefinition& a) { a.name.clear(); }},
  };
  for (const auto& [what, tweak] : axes) {
    Input in;
    AxisDefinition a = Steer();
    tweak(a);
    EXPECT_THROW(in.DefineAxis(a), ArgumentError) << what;
  }
  Input in;
  EXPECT_THROW(in.DefineButton({"Fire", {"space"}, "trigger"}), ArgumentError);
  // The setters refuse unknown control names too, unlike SetKey and GetKey, which take key names
  // as they come.
  EXPECT_THROW(in.SetGamepadAxis("stick", 1.f), ArgumentError);
  EXPECT_THROW(in.SetGamepadButton("fire", true), ArgumentError);
}

// ---------------------------------------------------------------- edges

class InputEdges : public ::testing::Test {
 protected:
  // Three sources for one button, two keys and a shoulder, so the tests can overlap them.
  void SetUp() override { in.DefineButton({"Up", {"pageup", "plus"}, "rightshoulder"}); }
  // Key held, down, up; button held, down, up, after the next frame.
  std::vector<bool> Frame(const char* key = "space") {
    // Starts the frame before reading, so whatever a test set since the last call shows up in this
    // result. Each call uses up one frame of edges.
    in.BeginFrame(kStep);
    return {in.GetKey(key),     in.GetKeyDown(key),     in.GetKeyUp(key),
            in.GetButton("Up"), in.GetButtonDown("Up"), in.GetButtonUp("Up")};
  }
  using S = std::vector<bool>;
  Input in;
};

TEST_F(InputEdges, AKeyIsDownForExactlyTheFrameAfterItWasPressedAndUpAfterItWasReleased) {
  in.SetKey("space", true);
  EXPECT_EQ(Frame(), (S{true, true, false, false, false, false}));
  EXPECT_EQ(Frame(), (S{true, false, false, false, false, false}));
  in.SetKey("space", false);
  EXPECT_EQ(Frame(), (S{false, false, true, false, false, false}));
  EXPECT_EQ(Frame(), (S{false, false, false, false, false, false}));
}

TEST_F(InputEdges, ATapBetweenTwoFramesStillReadsDownAndUpOnce) {
  in.SetKey("plus", true);
  // The key is up again before any frame starts, so held reads false while both edges are still
  // reported. Comparing only the held state of two frames would miss the tap.
  in.SetKey("plus", false);
  EXPECT_EQ(Frame("plus"), (S{false, true, true, false, true, true}));
  EXPECT_EQ(Frame("plus"), (S{false, false, false, false, false, false}));
}

TEST_F(InputEdges, AButtonGoesDownWithItsFirstSourceAndUpWithItsLast) {
  in.SetKey("pageup", true);
  EXPECT_EQ(Frame("pageup"), (S{true, true, false, true, true, false}));
  in.SetKey("plus", true);  // a second source while held: no new edge
  EXPECT_EQ(Frame("plus"), (S{true, true, false, true, false, false}));
  // The key gets its own up edge, but the button stays held through "plus" and reports none.
  in.SetKey("pageup", false);
  EXPECT_EQ(Frame("pageup"), (S{false, false, true, true, false, false}));
  // The shoulder goes down before "plus" is let go, so the button is never without a source and no
  // edge appears.
  in.SetGamepadButton("rightshoulder", true);
  in.SetKey("plus", false);
  EXPECT_EQ(Frame("plus"), (S{false, false, true, true, false, false}));
  // The last source goes, and only now does the button report its up edge.
  in.SetGamepadButton("rightshoulder", false);
  EXPECT_EQ(Frame(), (S{false, false, false, false, false, true}));
  in.SetGamepadButton("rightshoulder", true);
  EXPECT_EQ(Frame(), (S{false, false, false, true, true, false}));
}

TEST_F(InputEdges, ReleaseAllLetsEverythingGoAtOnceAndReportsTheUpEdges) {
  in.DefineAxis(Steer());
  in.SetKey("space", true);
  in.SetKey("d", true);
  in.SetGamepadButton("rightshoulder", true);
  in.BeginFrame(kStep);
  in.SetGamepadAxis("leftx", 0.9f);
  in.OverrideAxis("Steer", 0.25f);
  // Clears the keys, the stick and the value already eased by "d" (0.3 after the frame above), so
  // the axis reads 0 without waiting for gravity.
  in.ReleaseAll();
  EXPECT_FLOAT_EQ(in.GetAxis("Steer"), 0.25f);  // overrides stay
  in.ClearOverrides();
  EXPECT_FLOAT_EQ(in.GetAxis("Steer"), 0.f);
  // The up edges wait for the next BeginFrame, as with an ordinary release.
  EXPECT_EQ(Frame(), (S{false, false, true, false, false, true}));
}

// ---------------------------------------------------------------- definitions from files

class InputFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    const auto file = folder_.path() / "input.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned. Every call overwrites the same file.
    std::ofstream(file) << text;
    return file.string();
  }
  testing_support::TempFolder folder_;
};

TEST_F(InputFiles, ASmallFileDefinesItsAxesAndButtons) {
  Input in;
  in.LoadDefinitions(Write(R"({
    "axes": [{"name": "Pitch", "positive": ["w"], "negative": ["s"], "gamepadAxis": "lefty",
              "invert": true, "sensitivity": 5, "gravity": 1, "snap": false, "deadZone": 0.5}],
    "buttons": [{"name": "Brake", "keys": ["space"], "gamepadButton": "b"}]})"));
  ASSERT_TRUE(in.HasAxis("Pitch"));
  ASSERT_TRUE(in.HasButton("Brake"));
  in.SetKey("w", true);
  in.BeginFrame(kStep);
  EXPECT_NEAR(in.GetAxis("Pitch"), 0.5f, 1e-5f);  // sensitivity 5
  // Gravity is 1 here, so a result of 0 shows that reversing uses the sensitivity: gravity would
  // leave 0.4, and snap would give -0.5.
  in.SetKey("s", true);
  in.SetKey("w", false);
  in.BeginFrame(kStep);
  EXPECT_NEAR(in.GetAxis("Pitch"), 0.f, 1e-5f);  // no snap: back from 0.5 at 5 a second
  in.SetGamepadAxis("lefty", 0.75f);
  // The rescale gives (0.75 - 0.5) / (1 - 0.5) = 0.5 before the sign is turned.
  EXPECT_NEAR(in.GetAxis("Pitch"), -0.5f, 1e-5f);  // inverted, dead zone 0.5
  in.SetGamepadButton("b", true);
  EXPECT_TRUE(in.GetButton("Brake"));
}

TEST_F(InputFiles, MalformedFilesAreContentErrorsNamingTheFileAndTheEntry) {
  // Each fragment is only part of the message. Entries are counted from 0, and the last row shows
  // the definition's own error carried inside the file error, behind the entry's position.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"axes\": [", "not valid JSON"},
      {"[]", "expected an object"},
      {R"({"axis": []})", "unknown key \"axis\""},
      {R"({"axes": {"name": "X"}})", "\"axes\" must be a list"},
      {R"({"axes": [{"positive": ["a"]}]})", "axes[0]: needs a \"name\""},
      {R"({"axes": [{"name": "X", "sensitivty": 2}]})", "axes[0] (X): unknown key \"sensitivty\""},
      {R"({"axes": [{"name": "X", "gravity": "fast"}]})", "\"gravity\" must be a number"},
      {R"({"axes": [{"name": "X", "gravity": -2}]})", "gravity must be a number of at least 0"},
      {R"({"axes": [{"name": "X", "positive": "a"}]})", "\"positive\" must be a list of key names"},
      {R"({"axes": [{"name": "X", "positive": ["PageUp"]}]})", "key names are lower case"},
      {R"({"axes": [{"name": "X", "gamepadAxis": "stick"}]})", "unknown gamepad axis \"stick\""},
      {R"({"axes": [{"name": "X", "invert": 1}]})", "\"invert\" must be true or false"},
      {R"({"axes": [{"name": "X"}, {"name": "X"}]})", "axes[1] (X): defined twice"},
      {R"({"buttons": [{"name": "B", "gamepadButton": "trigger"}]})",
       "buttons[0] (B): Input Button B: unknown gamepad button"},
  };
  for (const auto& [text, fragment] : cases) {
    const std::string file = Write(text);
    Input in;
    try {
      in.LoadDefinitions(file);
      ADD_FAILURE() << "no error for " << text;
    } catch (const ContentError& e) {
      const std::string what = e.what();
      // The path must be in the message whatever the fault in the text.
      EXPECT_NE(what.find(file), std::string::npos) << what;
      EXPECT_NE(what.find(fragment), std::string::npos) << what;
    }
  }
  Input in;
  EXPECT_THROW(in.LoadDefinitions((folder_.path() / "missing.json").string()), ContentError);
}

TEST_F(InputFiles, AFileWithOneBadEntryDefinesNothing) {
  Input in;
  // The axis is valid and comes first, so it would be left behind if entries were defined as they
  // were read.
  EXPECT_THROW(in.LoadDefinitions(Write(R"({"axes": [{"name": "Good"}],
                                            "buttons": [{"name": "Bad", "keys": [3]}]})")),
               ContentError);
  EXPECT_FALSE(in.HasAxis("Good"));
}

// The shipped definitions: the six names, each driven by its keys and its gamepad control.
TEST(InputConfig, TheShippedFileDefinesTheFlightControls) {
  Input in;
  in.LoadDefinitions((testing_support::AssetsRoot() / "config" / "input.json").string());
  struct Control {
    const char* axis;
    const char* positiveKey;
    const char* negativeKey;
    const char* pad;
    float padValue;  // a push the player means as positive
  };
  // An axis with two pairs of keys has a row for each pair.
  const std::vector<Control> axes = {
      {"Horizontal", "right", "left", "leftx", 1.f}, {"Horizontal", "d", "a", "leftx", 1.f},
      {"Vertical", "up", "down", "lefty", -1.f},  // stick pushed up reads negative
      {"Vertical", "w", "s", "lefty", -1.f},         {"Roll", "x", "z", "rightx", 1.f},
      {"Yaw", "e", "q", "triggerright", 1.f},
  };
  for (const auto& c : axes) {
    SCOPED_TRACE(std::string(c.axis) + " " + c.positiveKey);
    // Works on a copy, which keeps the definitions, so the file is read once and each row starts
    // at rest.
    Input fresh = in;
    fresh.SetKey(c.positiveKey, true);
    // One full second reaches the end of the axis at any sensitivity of 1 or more, so the rows
    // don't depend on the exact rate.
    fresh.BeginFrame(1.f);
    EXPECT_FLOAT_EQ(fresh.GetAxis(c.axis), 1.f);
    fresh.SetKey(c.positiveKey, false);
    fresh.SetKey(c.negativeKey, true);
    fresh.BeginFrame(1.f);
    EXPECT_FLOAT_EQ(fresh.GetAxis(c.axis), -1.f);
    // Lets go of the keys, so that the stick alone accounts for the next reading.
    fresh.ReleaseAll();
    fresh.SetGamepadAxis(c.pad, c.padValue);
    EXPECT_FLOAT_EQ(fresh.GetAxis(c.axis), 1.f);
  }
  Input pad = in;
  pad.SetGamepadAxis("triggerleft", 1.f);
  EXPECT_FLOAT_EQ(pad.GetAxis("Yaw"), -1.f);

  const std::vector<std::pair<const char*, std::vector<const char*>>> buttons = {
      {"ThrottleUp", {"pageup", "plus"}}, {"ThrottleDown", {"pagedown", "minus"}}};
  for (const auto& [button, keys] : buttons)
    for (const char* key : keys) {
      Input fresh = in;
      fresh.SetKey(key, true);
      // Held state follows the key at once, so no BeginFrame is needed here.
      EXPECT_TRUE(fresh.GetButton(button)) << button << " " << key;
    }
  Input shoulders = in;
  shoulders.SetGamepadButton("rightshoulder", true);
  EXPECT_TRUE(shoulders.GetButton("ThrottleUp"));
  // Checked before the left shoulder is pressed, to show that the right one drives only its own
  // button.
  EXPECT_FALSE(shoulders.GetButton("ThrottleDown"));
  shoulders.SetGamepadButton("leftshoulder", true);
  EXPECT_TRUE(shoulders.GetButton("ThrottleDown"));
}

}  // namespace
