// The pilot's trim, options, settings window and first-flight hints in the real flight scene
// (and the menu's settings window): what the buttons and keys store and what reaches the
// flight model's targets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/storage/SettingsStore.h"
#include "game/flight/FlightController.h"
#include "game/flight/PilotInput.h"
#include "game/hud/FirstFlightHints.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"

namespace {

namespace options = game::options;

// Acts as a player would: it writes a profile into the runtime's settings store, loads a scene,
// presses buttons, keys or the stick, then reads the outcome from the store, the shown texts and
// the input fields of FlightController. Fly has to run before fc, pilot or hud are used; tests of
// the menu or of bare option functions leave them null. Widget presses are checked straight after
// the call, while keys and gamepad buttons are given frames to be read in. The store keeps its
// values across scene loads, so one test can fly again with what the first flight saved. The
// parameterised suite at the end checks the hint text alone and loads no scene.
class PilotOptions : public testing::Test {
 protected:
  // The flight scene for a player whose stored options are set by prepare.
  void Fly(const std::function<void(engine::SettingsStore&)>& prepare = {}) {
    // The profile goes in first, so that prepare can override its values, and both come before the
    // load, so that the scene starts with the options already stored.
    window_tests::WriteFlightProfile(t.engine());
    if (prepare) prepare(t.engine().settings());
    t.rt().LoadSceneNow(1);
    t.Frames(1);
    // Looked up anew on each call, because every load builds its own plane and HUD; a test that
    // calls Fly in a loop must not carry component pointers from one round to the next.
    fc = Find("Plane")->GetComponent<game::FlightController>();
    pilot = Find("Plane")->GetComponent<game::PilotInput>();
    hud = Find("Canvas/HUD")->GetComponent<game::InGameUIHandler>();
    ASSERT_NE(fc, nullptr);
    ASSERT_NE(pilot, nullptr);
  }
  // Also objects that are hidden.
  engine::GameObject* Find(const std::string& path) { return t.rt().activeScene().Find(path); }
  // Finds the widget by path and returns what its Button says of the click, so callers wrap it in
  // ASSERT_TRUE where the press has to land. It uses EXPECT inside because gtest's ASSERT macros
  // only work in functions returning void.
  bool Click(const std::string& path) {
    engine::GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o != nullptr && o->GetComponent<engine::Button>()->Click();
  }
  // One frame with the key down and one with it up, so that each Tap is a separate press: five
  // calls in a row make five trim steps, not one long hold.
  void Tap(const char* key) {
    t.engine().input().SetKey(key, true);
    t.Frames(1);
    t.engine().input().SetKey(key, false);
    t.Frames(1);
  }
  std::string Text(const std::string& path) { return Find(path)->GetComponent<engine::Text>()->text; }
  // Signed pitch. Nose down is a positive value in W and nose up a negative one in S, so the sum
  // gives both size and direction: three steps of up trim leave W at 0 and S at -3 steps, and the
  // sum is -3 steps.
  float Pitch() const { return fc->W + fc->S; }
  engine::SettingsStore& store() { return t.engine().settings(); }

  testing_support::TestRuntime t;
  // Borrowed from the loaded scene, which the runtime above owns; nothing here deletes them.
  game::FlightController* fc = nullptr;
  game::PilotInput* pilot = nullptr;
  game::InGameUIHandler* hud = nullptr;
};

// The first two are prefixes ending in a slash, ready for a child's name; kSettings has none
// because the window object itself is looked up too.
const std::string kTrim = "Canvas/HUD/Controls/Trim/";
const std::string kButtons = "Canvas/HUD/Controls/ButtonInput/";
const std::string kSettings = "Canvas/HUD/Settings";

TEST_F(PilotOptions, TrimStepsFromItsButtonsKeysAndControllerAreShownAndHeldAsPitchInput) {
  Fly();
  EXPECT_EQ(Text(kTrim + "TrimSetting"), "Trim 0");
  ASSERT_TRUE(Click(kTrim + "TrimUp"));
  Tap("end");
  // A gamepad press needs the same down frame and up frame as a key. With the button click and the
  // "end" key before it, this makes the third step up.
  t.engine().input().SetGamepadButton("dpright", true);
  t.Frames(1);
  t.engine().input().SetGamepadButton("dpright", false);
  t.Frames(1);
  EXPECT_EQ(pilot->trimSteps, 3);
  EXPECT_EQ(Text(kTrim + "TrimSetting"), "Trim 3 up");
  EXPECT_FLOAT_EQ(fc->S, -3 * game::PilotInput::kTrimStep);  // nose up
  EXPECT_FLOAT_EQ(fc->W, 0.f);
  // Five steps down from 3 up pass through zero to 2 down, so the held input has to move from S to
  // W, leaving S at 0.
  for (int i = 0; i < 5; ++i) Tap("home");
  EXPECT_EQ(Text(kTrim + "TrimSetting"), "Trim 2 down");
  EXPECT_FLOAT_EQ(fc->W, 2 * game::PilotInput::kTrimStep);
  EXPECT_FLOAT_EQ(fc->S, 0.f);
  // A request far beyond the range is held at the limit rather than refused.
  pilot->SetTrim(1000);
  EXPECT_EQ(pilot->trimSteps, game::PilotInput::kTrimLimit);
}

TEST_F(PilotOptions, TheTrimOutlastsTheAttitudeButtonsItIsAddedTo) {
  Fly();
  pilot->SetTrim(5);
  auto* noseUp = Find(kButtons + "PitchUp")->GetComponent<engine::Button>();
  ASSERT_TRUE(noseUp->PointerDown());
  // The button's 1.5 and the trim add up, both nose up here; releasing the button takes away only
  // its own share.
  EXPECT_FLOAT_EQ(Pitch(), -1.5f - 5 * game::PilotInput::kTrimStep);
  noseUp->PointerUp();
  EXPECT_FLOAT_EQ(Pitch(), -5 * game::PilotInput::kTrimStep);
  t.engine().input().SetKey("up", true);  // nose down past the trim
  t.Frames(30);
  // Opposite signs: 1.5 nose down less 5 steps of nose-up trim is still positive, so the whole sum
  // lands in W and S is cleared rather than keeping the trim.
  EXPECT_FLOAT_EQ(fc->W, 1.5f - 5 * game::PilotInput::kTrimStep);
  EXPECT_FLOAT_EQ(fc->S, 0.f);
  t.engine().input().SetKey("up", false);
  t.Frames(30);
  EXPECT_FLOAT_EQ(Pitch(), -5 * game::PilotInput::kTrimStep);
}

// Stored options, and what one press of each attitude button then sends.
struct OptionCase {
  const char* name;
  int invert;
  // Written to the store as it stands, so a case may go outside the allowed range.
  float sensitivity;
  const char* button;
  float expected;  // pitch (W + S) or roll (A + D)
  bool roll;
};

TEST_F(PilotOptions, InversionAndSensitivityShapePitchAndRollOfButtonsAndStick) {
  // A full press is 1.5, scaled by sensitivity. Half sensitivity turns nose up into -0.75, double
  // makes a left roll 3. The double case also has inversion on, which must leave roll alone. The
  // last case stores 9, which is held to 2, so a right roll gives -3 and not -13.5.
  const OptionCase cases[] = {
      {"plain nose down", 0, 1.f, "PitchDown", 1.5f, false},
      {"inverted nose down", 1, 1.f, "PitchDown", -1.5f, false},
      {"inverted nose up", 1, 1.f, "PitchUp", 1.5f, false},
      {"half sensitivity", 0, 0.5f, "PitchUp", -0.75f, false},
      {"double sensitivity roll", 1, 2.f, "RollLeft", 3.f, true},
      {"sensitivity above its range", 0, 9.f, "RollRight", -3.f, true},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fly([&](engine::SettingsStore& s) {
      s.SetInt(options::InvertPitch, c.invert);
      s.SetFloat(options::ControlSensitivity, c.sensitivity);
    });
    auto* button = Find(kButtons + c.button)->GetComponent<engine::Button>();
    ASSERT_TRUE(button->PointerDown());
    EXPECT_FLOAT_EQ(c.roll ? fc->A + fc->D : Pitch(), c.expected);
    button->PointerUp();
    auto* stick = fc->stickInput.get();
    stick->SetInput({0.5f, 0.5f});
    // The stick is held to the same upper limit as the buttons. At half deflection and a
    // sensitivity of 2 it reads 1, with the sign turned on the vertical axis alone when pitch is
    // inverted.
    const float scale = std::min(c.sensitivity, options::kMaxSensitivity);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f * scale);
    EXPECT_FLOAT_EQ(stick->Vertical(), (c.invert ? -0.5f : 0.5f) * scale);
    stick->Release();
  }
}

TEST_F(PilotOptions, TheSettingsWindowStoresEachOptionHeldToItsRange) {
  Fly();
  const std::string card = kSettings + "/Card/";
  // The settings window is reached from the pause panel, takes its place while open and hands back
  // to it on Done. No frame is run after this point, so every check below relies on the click
  // itself doing the work.
  hud->OnPause();
  ASSERT_TRUE(Click("Canvas/HUD/PausePanel/Card/Settings"));
  EXPECT_TRUE(Find(kSettings)->activeSelf());
  EXPECT_FALSE(Find("Canvas/HUD/PausePanel")->activeSelf()) << "the pause panel shows through";
  EXPECT_EQ(Text(card + "Volume"), "Volume 80%");
  ASSERT_TRUE(Click(card + "VolumeUp"));
  EXPECT_FLOAT_EQ(store().GetFloat(options::SoundVolume), 0.9f);
  // From 0.9 one press reaches the top and the other two must change nothing. Likewise, ten of the
  // twelve presses down empty the range from 1 and the last two test the floor.
  for (int i = 0; i < 3; ++i) Click(card + "VolumeUp");
  EXPECT_FLOAT_EQ(store().GetFloat(options::SoundVolume), 1.f);
  for (int i = 0; i < 12; ++i) Click(card + "VolumeDown");
  EXPECT_FLOAT_EQ(store().GetFloat(options::SoundVolume), 0.f);
  EXPECT_EQ(Text(card + "Volume"), "Volume 0%");
  for (int i = 0; i < 10; ++i) Click(card + "SensitivityUp");
  EXPECT_FLOAT_EQ(store().GetFloat(options::ControlSensitivity), options::kMaxSensitivity);
  EXPECT_EQ(Text(card + "Sensitivity"), "Sensitivity 200%");
  for (int i = 0; i < 10; ++i) Click(card + "SensitivityDown");
  EXPECT_FLOAT_EQ(store().GetFloat(options::ControlSensitivity), options::kMinSensitivity);
  // Applied at once: a quarter of the roll.
  ASSERT_TRUE(Click(card + "InvertChange"));
  EXPECT_EQ(store().GetInt(options::InvertPitch), 1);
  EXPECT_EQ(Text(card + "Invert"), "Invert pitch: On");
  // Sensitivity is still at its minimum from the presses above, and inversion has just been
  // switched on, so the next two calls show both reaching the running flight without a reload: the
  // roll is only scaled, the pitch is scaled and turned round.
  pilot->OnLeftRoll(1.5f);
  EXPECT_FLOAT_EQ(fc->A, 1.5f * options::kMinSensitivity);
  pilot->OnFrontPitch(1.5f);
  EXPECT_FLOAT_EQ(Pitch(), -1.5f * options::kMinSensitivity);
  // The scheme: the stored "INPUT" and the HUD's controls switch together.
  ASSERT_TRUE(Click(card + "SchemeChange"));
  EXPECT_EQ(store().GetString(game::keys::INPUT), "JOYSTICK");
  EXPECT_EQ(Text(card + "Scheme"), "Controls: Joystick");
  EXPECT_TRUE(hud->JoystickInput->activeSelf());
  EXPECT_FALSE(hud->ButtonInput->activeSelf());
  ASSERT_TRUE(Click(card + "SchemeChange"));
  EXPECT_EQ(store().GetString(game::keys::INPUT), "KEYS");
  ASSERT_TRUE(Click(card + "Done"));
  EXPECT_FALSE(Find(kSettings)->activeSelf());
  EXPECT_TRUE(Find("Canvas/HUD/PausePanel")->activeSelf()) << "back to the pause menu";
}

TEST_F(PilotOptions, DamagedStoredOptionsReadAsTheirDefaultsOrRangeEnds) {
  // NaN compares false with any bound, so clamping alone can't be relied on to catch it; it has to
  // read as the default. Ordinary numbers outside the range go to the nearer end: -3 to the
  // minimum sensitivity, 7 to full volume.
  store().SetFloat(options::SoundVolume, std::nanf(""));
  store().SetFloat(options::ControlSensitivity, -3.f);
  EXPECT_FLOAT_EQ(options::Volume(), options::kDefaultVolume);
  EXPECT_FLOAT_EQ(options::Sensitivity(), options::kMinSensitivity);
  store().SetFloat(options::SoundVolume, 7.f);
  EXPECT_FLOAT_EQ(options::Volume(), 1.f);
}

TEST_F(PilotOptions, TheMenuHasTheSameSettingsWindow) {
  window_tests::WriteFlightProfile(t.engine());
  // Scene 0 is the menu, loaded directly because Fly always goes to the flight scene. The window
  // has the same child names here under another parent, and its changes land in the same stored
  // keys.
  t.rt().LoadSceneNow(0);
  t.Frames(2);
  ASSERT_TRUE(Click("Canvas/SettingsButton"));
  EXPECT_TRUE(Find("Canvas/Settings")->activeSelf());
  EXPECT_EQ(Text("Canvas/Settings/Card/Scheme"), "Controls: Buttons");
  ASSERT_TRUE(Click("Canvas/Settings/Card/SchemeChange"));
  EXPECT_EQ(store().GetString(game::keys::INPUT), "JOYSTICK");
  ASSERT_TRUE(Click("Canvas/Settings/Card/VolumeDown"));
  EXPECT_FLOAT_EQ(store().GetFloat(options::SoundVolume), 0.7f);
  ASSERT_TRUE(Click("Canvas/Settings/Card/Done"));
  EXPECT_FALSE(Find("Canvas/Settings")->activeSelf());
}

// ---------------------------------------------------------------- the first flight's hints

const std::string kHints = "Canvas/HUD/FirstFlightHints";

TEST_F(PilotOptions, TheFirstFlightShowsTheSchemesHintsOnceAndAKeyClosesThemForGood) {
  // Clears the flag that marks the hints as seen, so that this flight counts as the first.
  Fly([](engine::SettingsStore& s) { s.SetInt(options::FirstFlightHintsShown, 0); });
  ASSERT_TRUE(Find(kHints)->activeSelf());
  const std::string body = Text(kHints + "/Card/Body");
  for (const char* line :
       {"Throttle", "Pitch", "Roll", "Yaw", "Trim", "Gear", "Roll into the blue gate for jobs"})
    EXPECT_NE(body.find(line), std::string::npos) << line;
  EXPECT_NE(body.find("Nose Up"), std::string::npos) << "not the buttons' hints";
  Tap("return");
  EXPECT_FALSE(Find(kHints)->activeSelf());
  EXPECT_EQ(store().GetInt(options::FirstFlightHintsShown), 1);
  // Loads the scene again without Fly, which would write the profile afresh; the flag stored by
  // closing the hints has to be what keeps them hidden.
  t.rt().LoadSceneNow(1);
  t.Frames(2);
  EXPECT_FALSE(Find(kHints)->activeSelf()) << "shown twice";
}

TEST_F(PilotOptions, WithoutASchemeTheHintsWaitForTheChoiceAndATapClosesThem) {
  Fly([](engine::SettingsStore& s) {
    s.SetInt(options::FirstFlightHintsShown, 0);
    s.SetString(game::keys::INPUT, "");
  });
  // The flag alone would allow the hints, but the window for choosing controls comes first; they
  // appear in the frame after the choice, worded for the scheme just picked.
  EXPECT_FALSE(Find(kHints)->activeSelf()) << "over the choice of controls";
  ASSERT_TRUE(Click("Canvas/HUD/InputSelectionWindow/Card/UseJoystick"));
  t.Frames(1);
  ASSERT_TRUE(Find(kHints)->activeSelf());
  EXPECT_NE(Text(kHints + "/Card/Body").find("drag the stick"), std::string::npos);
  // The click goes to the window's root object, which carries a Button of its own, rather than to
  // a close button inside it.
  ASSERT_TRUE(Click(kHints));  // anywhere on the window
  EXPECT_FALSE(Find(kHints)->activeSelf());
  EXPECT_EQ(store().GetInt(options::FirstFlightHintsShown), 1);
}

// Each scheme's controls carry the yaw buttons its hints name, on screen and steering: a
// player with the stick on a phone needs them to turn off the runway into the job station.
TEST_F(PilotOptions, EachSchemeShowsTheYawButtonsItsHintsNameAndTheyYawThePlane) {
  for (const bool joystick : {true, false}) {
    SCOPED_TRACE(joystick ? "joystick" : "buttons");
    Fly([](engine::SettingsStore& s) { s.SetString(game::keys::INPUT, ""); });
    ASSERT_TRUE(
        Click(std::string("Canvas/HUD/InputSelectionWindow/Card/") + (joystick ? "UseJoystick" : "UseKeys")));
    t.Frames(1);
    // Built from the scheme the click has just stored, so the captions sought below are those the
    // player is told about; false asks for the career wording.
    const std::string hints = game::FirstFlightHints::HintsFor(store().GetString(game::keys::INPUT), false);
    for (const auto& [caption, yaw] : {std::pair{"Yaw L", -1.f}, std::pair{"Yaw R", 1.f}}) {
      SCOPED_TRACE(caption);
      EXPECT_NE(hints.find(caption), std::string::npos);
      std::vector<engine::Button*> shown;
      // Searches by caption under the parent of all controls instead of by path, so the check
      // holds wherever a scheme keeps its yaw buttons. Buttons without a text are passed over.
      // Exactly one match is required: none would make the hint point at nothing.
      for (engine::Button* b : Find("Canvas/HUD/Controls")->GetComponentsInChildren<engine::Button>()) {
        const auto* text = b->gameObject().GetComponentInChildren<engine::Text>();
        if (text != nullptr && text->text == caption) shown.push_back(b);
      }
      ASSERT_EQ(shown.size(), 1u) << "shown buttons captioned so";
      ASSERT_TRUE(shown[0]->PointerDown());
      // Yaw is split over Q and E as pitch is over W and S, so the sum is -1 for left, 1 for right
      // and 0 once released.
      EXPECT_FLOAT_EQ(fc->Q + fc->E, yaw);
      ASSERT_TRUE(shown[0]->PointerUp());
      EXPECT_FLOAT_EQ(fc->Q + fc->E, 0.f);
    }
  }
}

// The hints of each scheme in each mode: the scheme's own controls, and what the flight is for.
struct HintsCase {
  const char* name;
  const char* scheme;
  bool levelMission;
  // Fragments that must and must not occur in the hints; they are matched as plain substrings, so
  // case and spacing count.
  std::vector<const char*> said, unsaid;
};

// Picked up by gtest through the type's namespace, so that a failing case is reported by its name
// instead of a dump of its bytes.
void PrintTo(const HintsCase& c, std::ostream* os) {
  *os << c.name;
}

// Needs no runtime, since HintsFor is called on the class with only a scheme and a mode.
class FirstFlightHintLines : public testing::TestWithParam<HintsCase> {};

// Each failed match prints the fragment with the whole text, and EXPECT lets the remaining
// fragments be checked too.
TEST_P(FirstFlightHintLines, NameTheSchemesControlsAndTheModesGoal) {
  const HintsCase& c = GetParam();
  const std::string hints = game::FirstFlightHints::HintsFor(c.scheme, c.levelMission);
  for (const char* line : c.said) EXPECT_NE(hints.find(line), std::string::npos) << line << " in\n" << hints;
  for (const char* line : c.unsaid)
    EXPECT_EQ(hints.find(line), std::string::npos) << line << " in\n" << hints;
}

// One case for each pairing of scheme and mode. The level cases forbid "gate for" rather than
// "gate", because their own text speaks of a "green finish gate" while the career line has "gate
// for jobs". The lambda makes each name part of the test's name, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Modes, FirstFlightHintLines,
    testing::Values(HintsCase{"CareerButtons",
                              "KEYS",
                              false,
                              {"Nose Up", "Trim", "Gear", "Roll into the blue gate for jobs"},
                              {"drag the stick", "rings", "Clock", "green marker"}},
                    HintsCase{"CareerJoystick",
                              "JOYSTICK",
                              false,
                              {"drag the stick", "Trim", "Gear", "Roll into the blue gate for jobs"},
                              {"Nose Up", "rings"}},
                    HintsCase{"LevelButtons",
                              "KEYS",
                              true,
                              {"Nose Up", "Trim", "fly through all 8", "green finish gate", "green marker",
                               "runs out"},
                              {"jobs", "gate for", "Gear", "drag the stick"}},
                    HintsCase{"LevelJoystick",
                              "JOYSTICK",
                              true,
                              {"drag the stick", "Trim", "fly through all 8", "green marker", "runs out"},
                              {"jobs", "Gear", "Nose Up"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
