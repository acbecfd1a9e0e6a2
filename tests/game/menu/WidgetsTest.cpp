// The menu's widgets on a scene of the tests' own: dials clamped and filled by value over
// maximum, the self-turning dial's event once per turn, the pulse's endless tween, a button
// held back for its delay in game time, the level countdown with its failure window and
// retry, the name splitter, and the carousel wrapping round.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/render/Tween.h"
#include "engine/runtime/GameObject.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "engine/services/testing/ScriptedServices.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Widgets.h"
#include "game/menu/CountdownExample.h"
#include "game/menu/ListedView.h"
#include "game/menu/PulseUIScript.h"
#include "game/menu/RadialFill.h"
#include "game/menu/RadialProgress.h"
#include "game/menu/SplitCamelCaseExtension.h"
#include "game/menu/TimedEnable.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace widget_tests {
namespace {

using json = nlohmann::json;
using engine::services::ProgressionEvent;
using engine::services::ProgressionStatus;
namespace keys = game::keys;

json Node(const std::string& name, json components = json::array(), json extra = json::object()) {
  extra["name"] = name;
  extra["components"] = std::move(components);
  return extra;
}
json Comp(const std::string& type, json fields = json::object()) {
  return {{"type", type}, {"fields", std::move(fields)}};
}
json RefTo(const std::string& path, const std::string& component = "") {
  json ref = {{"ref", path}};
  if (!component.empty()) ref["component"] = component;
  return ref;
}

// A dial of the given type with its image and label below it.
json Dial(const std::string& type, json fields) {
  fields["fillImage"] = RefTo("Dial/Fill", "Image");
  fields["displayText"] = RefTo("Dial/Value", "Text");
  return Node("Dial", json::array({Comp(type, fields)}),
              {{"children", json::array({Node("Fill", json::array({Comp("Image", {{"filled", true}})})),
                                         Node("Value", json::array({Comp("Text")}))})}});
}

// Scene 0 holds the test's objects; scene 1 stands in for the flight scene.
class WidgetScene : public testing::Test {
 protected:
  void Load(const std::vector<json>& objects, double firstFrame = 1.0 / 60.0) {
    content.Write("scenes/Menu", {{"scene", {{"objects", objects}}}});
    content.Write("scenes/Flight", {{"scene", {{"objects", json::array({Node("FlightMarker")})}}}});
    content.Write("scenes/BuildSettings", {{"scenes", {"scenes/Menu", "scenes/Flight"}}});
    testing_support::TestRuntimeOptions options;
    options.assetsRoot = content.root();
    options.makeServices = [this](engine::Engine&) {
      return engine::services::testing::MakeScriptedHub({}, nullptr, &analytics);
    };
    t.reset();  // one runtime at a time
    t = std::make_unique<testing_support::TestRuntime>(std::move(options));
    t->rt().LoadSceneNow(game_tests::kMenuScene);
    t->Frames(1, firstFrame);
  }
  engine::GameObject& Obj(const std::string& path) const {
    engine::GameObject* o = engine::activeScene().Find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) const {
    T* c = Obj(path).GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("missing component on " + path);
    return *c;
  }
  size_t Errors() const { return t->log().Count(engine::LogLevel::Error); }

  game_tests::ContentFolder content;
  std::unique_ptr<testing_support::TestRuntime> t;
  engine::services::testing::RecordingAnalytics* analytics = nullptr;
};

// ---------------------------------------------------------------- RadialFill

struct DialCase {
  float min, max, value;
  float fill;
  const char* text;
};

TEST_F(WidgetScene, ADialClampsItsValueAndFillsByValueOverMaximum) {
  Load({Dial("RadialFill", {{"minValue", 0}, {"maxValue", 100}})});
  auto& dial = Get<game::RadialFill>("Dial");
  const DialCase cases[] = {
      {0, 100, 150, 1.f, "100"},  // above the range: full, and the text says the maximum
      {0, 100, -5, 0.f, "0"},     // below it: empty
      {0, 100, 42.5f, 0.425f, "42.5"},
      {20, 100, 50, 0.5f, "50"},  // the empty point stays at 0 whatever the minimum
      {20, 100, 5, 0.2f, "20"},   // clamped up to the minimum, filled to a fifth
      {0, 2, 1.25f, 0.625f, "1.25"},
      {0, 0, 3, 0.f, "0"},  // no range: an empty dial, not a fill of NaN
  };
  for (const DialCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " set to " << c.value);
    dial.minValue = c.min;
    dial.maxValue = c.max;
    dial.SetCurrentValue(c.value);
    EXPECT_FLOAT_EQ(dial.CurrentValue(), std::stof(c.text));
    EXPECT_FLOAT_EQ(Get<engine::Image>("Dial/Fill").fillAmount(), c.fill);
    EXPECT_EQ(Get<engine::Text>("Dial/Value").text, c.text);
  }
}

TEST_F(WidgetScene, ADialWritesItsNumberInTheDevicesCulture) {
  game_tests::CultureGuard german("de_DE");
  Load({Dial("RadialFill", {{"maxValue", 10}})});
  Get<game::RadialFill>("Dial").SetCurrentValue(2.5f);
  EXPECT_EQ(Get<engine::Text>("Dial/Value").text, "2,5");
}

// ---------------------------------------------------------------- RadialProgress

TEST_F(WidgetScene, ASelfTurningDialRaisesItsEventOncePerTurnAndRestartsNearZero) {
  Load({Dial("RadialProgress", json::object())});
  auto& dial = Get<game::RadialProgress>("Dial");
  int turns = 0;
  dial.onProgressComplete.AddListener([&turns] { ++turns; });
  // The first frame's update ran already: one step is on the dial.
  const float afterFirst = dial.CurrentValue();
  EXPECT_NEAR(afterFirst, game::RadialProgress::kStepPerFrame, 1e-6f);

  // 2 / 0.0273 is 73.3: the 74th step passes the maximum, however long each frame is.
  t->Frames(72, 0.5);
  EXPECT_EQ(turns, 0);
  t->Frames(1, 0.001);
  EXPECT_EQ(turns, 1);
  EXPECT_GT(dial.CurrentValue(), 0.f);  // the remainder, not 0
  EXPECT_LT(dial.CurrentValue(), game::RadialProgress::kStepPerFrame);
  EXPECT_TRUE(t->log().Contains(engine::LogLevel::Info, "Progress Complete"));

  // Five more turns in 5 * 73.3 frames.
  t->Frames(367);
  EXPECT_EQ(turns, 6);
  size_t logged = 0;
  for (const auto& line : t->log().Texts(engine::LogLevel::Info)) logged += line == "Progress Complete";
  EXPECT_EQ(logged, 6u);
}

TEST_F(WidgetScene, ASelfTurningDialAtExactlyItsMaximumRestartsWithoutAnEvent) {
  Load({Dial("RadialProgress", json::object())});
  auto& dial = Get<game::RadialProgress>("Dial");
  dial.SetEnabled(false);  // no steps of its own
  int turns = 0;
  dial.onProgressComplete.AddListener([&turns] { ++turns; });
  dial.SetCurrentValue(2.f);
  EXPECT_EQ(turns, 0);
  EXPECT_FLOAT_EQ(dial.CurrentValue(), 0.f);
  dial.SetCurrentValue(5.f);  // past the maximum: one event, the remainder shown
  EXPECT_EQ(turns, 1);
  EXPECT_FLOAT_EQ(dial.CurrentValue(), 1.f);
  dial.SetCurrentValue(-3.f);  // the remainder keeps the sign, then the range clamps it
  EXPECT_EQ(turns, 1);
  EXPECT_FLOAT_EQ(dial.CurrentValue(), 0.f);
}

// ---------------------------------------------------------------- PulseUIScript

TEST_F(WidgetScene, APulseTweensToAMultipleOfItsWidthWithoutEnd) {
  for (engine::LoopType mode :
       {engine::LoopType::Restart, engine::LoopType::Yoyo, engine::LoopType::Incremental}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Load({Node("Go",
               json::array({Comp(
                   "PulseUIScript",
                   {{"scaleMultiplier", 1.5}, {"duration", 0.8}, {"loopType", static_cast<int>(mode)}})}),
               {{"scale", {2, 3, 5}}})});
    auto* tween = Obj("Go").GetComponent<engine::ScaleTween>();
    ASSERT_NE(tween, nullptr);
    // Y is taken from X, and Z goes to 1 whatever it was.
    EXPECT_EQ(tween->from, engine::Vec3(2, 3, 5));
    EXPECT_EQ(tween->to, engine::Vec3(3, 3, 1));
    EXPECT_FLOAT_EQ(tween->duration, 0.8f);
    EXPECT_EQ(tween->loops, engine::ScaleTween::kEndless);
    EXPECT_EQ(tween->loopType, mode);
    t->Frames(600, 0.1);  // a minute of passes: still going
    EXPECT_TRUE(tween->enabled());
    EXPECT_EQ(Obj("Go").transform().localScale(), tween->ValueAt(tween->elapsed));
    EXPECT_NEAR(tween->elapsed, 60.0, 0.2);
  }
}

// ---------------------------------------------------------------- TimedEnable

json DelayedButton(float sec) {
  return Node(
      "Later", json::array({Comp("Image"), Comp("Button"), Comp("TimedEnable", {{"sec", sec}})}),
      {{"children", json::array({Node("Caption", json::array({Comp("Text", {{"text", "Claim"}})}))})}});
}

TEST_F(WidgetScene, ATimedButtonIsHiddenAndUntouchableForItsDelayInGameTime) {
  Load({DelayedButton(3.f)}, 0.1);
  auto& button = Get<engine::Button>("Later");
  auto parts = [&] {
    return std::vector<bool>{button.enabled(), Get<engine::Image>("Later").enabled(),
                             Get<engine::Text>("Later/Caption").enabled()};
  };
  EXPECT_TRUE(Obj("Later").activeSelf());  // the object stays; its parts go
  EXPECT_EQ(parts(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(button.Click());

  engine::time().timeScale = 0.f;  // a paused game holds the delay
  t->Frames(100, 0.1);
  EXPECT_FALSE(button.Click());
  engine::time().timeScale = 1.f;

  t->Frames(27, 0.1);  // 2.8 s of game time since the start
  EXPECT_EQ(parts(), (std::vector<bool>{false, false, false}));
  t->Frames(3, 0.1);
  EXPECT_EQ(parts(), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(button.Click());
}

// ---------------------------------------------------------------- CountdownExample

std::vector<json> CountdownObjects(float startTime) {
  json countdown =
      Node("Countdown",
           json::array({Comp("CountdownExample", {{"LevelFailWindow", RefTo("LevelFail")},
                                                  {"countdownCircleTimer", RefTo("Countdown/Dial", "Image")},
                                                  {"countdownText", RefTo("Countdown/Time", "Text")},
                                                  {"startTime", startTime}})}),
           {{"children", json::array({Node("Dial", json::array({Comp("Image", {{"filled", true}})})),
                                      Node("Time", json::array({Comp("Text")}))})}});
  json retry = Node(
      "Retry", json::array({Comp("Button", {{"onClick", json::array({{{"target", "Countdown"},
                                                                      {"component", "CountdownExample"},
                                                                      {"method", "TimeoutRestart"}}})}})}));
  json fail = Node("LevelFail", json::array(), {{"active", false}, {"children", json::array({retry})}});
  return {countdown, fail};
}

class Countdown : public WidgetScene {
 protected:
  game::CountdownExample& Clock() const { return Get<game::CountdownExample>("Countdown"); }
  std::string Shown() const { return Get<engine::Text>("Countdown/Time").text; }
  float Fill() const { return Get<engine::Image>("Countdown/Dial").fillAmount(); }
  bool Failed() const { return Obj("LevelFail").activeSelf(); }
};

TEST_F(Countdown, StartsFullWithTheWholeSecondsOfTheLimit) {
  Load(CountdownObjects(120.f));
  // Start again, by hand, to see it before the frame's update writes the time as mm:ss.
  Clock().currentTime = 3.f;
  Clock().updateTime = false;
  Get<engine::Image>("Countdown/Dial").SetFillAmount(0.f);
  Clock().Start();
  EXPECT_EQ(Shown(), "120s");
  EXPECT_FLOAT_EQ(Fill(), 1.f);
  EXPECT_TRUE(Clock().updateTime);
  EXPECT_FLOAT_EQ(Clock().currentTime, 120.f);
  t->Frames(1, 0.5);
  EXPECT_EQ(Shown(), "01:59");
}

TEST_F(Countdown, ShowsWholeMinutesAndSecondsLeftWithTwoDigitsEach) {
  Load(CountdownObjects(120.f));
  struct Case {
    float left;
    const char* text;
  };
  for (const Case& c : {Case{119.4f, "01:59"}, Case{61.5f, "01:01"}, Case{60.f, "01:00"},
                        Case{59.99f, "00:59"}, Case{9.f, "00:09"}, Case{0.4f, "00:00"}}) {
    SCOPED_TRACE(c.left);
    Clock().currentTime = c.left + 0.05f;
    t->Frames(1, 0.05);
    EXPECT_EQ(Shown(), c.text);
    EXPECT_NEAR(Fill(), c.left / 120.f, 1e-4f);
  }
  EXPECT_EQ(game::CountdownExample::FormatTimeLeft(6000.f), "100:00");
}

TEST_F(Countdown, RunningOutStopsTheGameAndShowsTheFailureWindowOnce) {
  Load(CountdownObjects(1.f), 0.1);
  t->Frames(8, 0.1);
  EXPECT_FALSE(Failed());
  EXPECT_FLOAT_EQ(engine::time().timeScale, 1.f);
  t->Frames(2, 0.1);  // past the limit
  EXPECT_TRUE(Failed());
  EXPECT_FLOAT_EQ(engine::time().timeScale, 0.f);
  EXPECT_FALSE(Clock().updateTime);
  EXPECT_FLOAT_EQ(Clock().currentTime, 0.f);
  EXPECT_EQ(Shown(), "00:00");
  EXPECT_FLOAT_EQ(Fill(), 0.f);

  // Closed by hand and time running again: the countdown does not put it up a second time.
  Obj("LevelFail").SetActive(false);
  engine::time().timeScale = 1.f;
  t->Frames(30, 0.1);
  EXPECT_FALSE(Failed());
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(Countdown, APausedGameHoldsTheClock) {
  Load(CountdownObjects(120.f));
  const float left = Clock().currentTime;
  engine::time().timeScale = 0.f;
  t->Frames(300, 0.1);
  EXPECT_FLOAT_EQ(Clock().currentTime, left);
  EXPECT_FALSE(Failed());
}

TEST_F(Countdown, RetryingSendsTheFailureOfTheStoredMissionAndFliesItAgainAtNormalTime) {
  Load(CountdownObjects(0.5f), 0.1);
  t->engine().settings().SetInt(keys::MissionIndex, 7);
  t->engine().settings().SetInt(keys::MissionTypeGame, 1);
  t->Frames(6, 0.1);
  ASSERT_TRUE(Failed());
  analytics->Clear();

  ASSERT_TRUE(Get<engine::Button>("LevelFail/Retry").Click());
  EXPECT_EQ(
      analytics->Events(),
      (std::vector<ProgressionEvent>{{ProgressionStatus::Fail, {"USER_FLOW", "LEVELS", "LEVEL_7"}, {}}}));
  EXPECT_FLOAT_EQ(engine::time().timeScale, 1.f);
  EXPECT_FALSE(Failed());
  for (int i = 0; i < 10 && engine::activeScene().buildIndex() != game_tests::kFlightScene; ++i) t->Frames(1);
  EXPECT_EQ(engine::activeScene().buildIndex(), game_tests::kFlightScene);
  // The same mission again: nothing the flight scene reads was changed.
  EXPECT_EQ(t->engine().settings().GetInt(keys::MissionIndex), 7);
  EXPECT_EQ(t->engine().settings().GetInt(keys::MissionTypeGame), 1);
}

// ---------------------------------------------------------------- SplitCamelCase

TEST(SplitCamelCase, SpacesOutJoinedUpNames) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"SkyTruck", "Sky Truck"},
      {"AirbusA320", "Airbus A320"},
      {"Cessna172", "Cessna 172"},
      {"DC3Dakota", "DC3 Dakota"},
      {"GrandKestrel", "Grand Kestrel"},
      {"HillHopper", "Hill Hopper"},
      {"GRANDKESTREL", "GRANDKESTREL"},  // no lowercase letter: unchanged
      {"B737", "B737"},
      {"A320neo", "A32 0neo"},  // a digit pair before a lowercase letter is split
      {"camelCase", "camel Case"},
      {"jet2", "jet 2"},
      {"twin engine", "twin  engine"},  // a lowercase letter before a space gains a second one
      {"ÉcoleÉté", "École Été"},        // letters beyond ASCII by their Unicode category
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(game::SplitCamelCaseExtension::SplitCamelCase(c.in), c.out) << c.in;
}

// ---------------------------------------------------------------- ListedView

std::vector<json> Carousel(int entries, int index = 0) {
  json list = json::array();
  json children = json::array();
  for (int i = 0; i < entries; ++i) {
    children.push_back(Node("Plane" + std::to_string(i)));
    list.push_back(RefTo("Carousel/Plane" + std::to_string(i)));
  }
  return {Node("Carousel", json::array({Comp("ListedView", {{"planeList", list}, {"planeIndex", index}})}),
               {{"children", children}})};
}

class CarouselTest : public WidgetScene {
 protected:
  game::ListedView& View() const { return Get<game::ListedView>("Carousel"); }
  // Which entries are shown, '1' or '0' each.
  std::string Shown(int entries) const {
    std::string out;
    for (int i = 0; i < entries; ++i)
      out += Obj("Carousel/Plane" + std::to_string(i)).activeSelf() ? '1' : '0';
    return out;
  }
};

TEST_F(CarouselTest, ShowsOneEntryAndWrapsRoundBothWays) {
  Load(Carousel(3));
  EXPECT_EQ(Shown(3), "100");
  View().OnNextCar();
  View().OnNextCar();
  EXPECT_EQ(Shown(3), "001");
  View().OnNextCar();  // past the last: the first
  EXPECT_EQ(View().planeIndex, 0);
  EXPECT_EQ(Shown(3), "100");
  View().OnPrevCar();  // before the first: the last
  EXPECT_EQ(View().planeIndex, 2);
  EXPECT_EQ(Shown(3), "001");
}

TEST_F(CarouselTest, AnEmptyListOrAnIndexOutsideItShowsNothingAndFailsNothing) {
  Load(Carousel(0));
  View().OnNextCar();
  View().OnPrevCar();
  EXPECT_EQ(View().planeIndex, 0);
  Load(Carousel(3, 5));
  EXPECT_EQ(Shown(3), "000");
  View().OnNextCar();  // back into the list
  EXPECT_EQ(Shown(3), "100");
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(CarouselTest, StartStoresTheShownIndexAndLoadsTheFlightScene) {
  Load(Carousel(3));
  View().OnPrevCar();
  View().OnStartGame();
  EXPECT_EQ(t->engine().settings().GetInt(keys::SelectedPlane), 2);
  t->Frames(1);
  EXPECT_EQ(engine::activeScene().buildIndex(), game_tests::kFlightScene);
}

}  // namespace
}  // namespace widget_tests
