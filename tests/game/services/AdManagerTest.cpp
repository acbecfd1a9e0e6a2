// The ad manager against the scripted ad service, driven by frames of the runtime: what it asks
// the service for, which callbacks the service's events run, and that its listener leaves with
// it.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/GameObject.h"
#include "engine/services/ServiceConfig.h"
#include "engine/services/ServiceHub.h"
#include "engine/services/testing/ScriptedServices.h"
#include "game/services/AdManager.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace ad_manager_tests {
namespace {

using engine::LogLevel;
using engine::services::AdEvent;
using engine::services::AdEventKind;
using engine::services::testing::RewardedOutcome;
using game::AdManager;
using game::AdRewardCallback;
using game::ads;
using json = nlohmann::json;
using Calls = std::vector<std::string>;

// These numbers are positions in the scene list that SetUp writes to BuildSettings, so the order
// there must match.
constexpr int kAdsScene = 0;    // one object, "Ads", with the manager
constexpr int kOtherScene = 1;  // empty

// The code and the text both reappear in the expected warnings, as "error 7 no fill".
const engine::services::AdError kNoFill{7, "no fill"};

// Builds a small game around one manager and a scripted service. A test makes a request or emits
// an event, runs frames so that the service's events are delivered, then compares the recorded
// calls and the callback counts.
class AdManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    json manager = {{"name", "Ads"}, {"components", json::array({{{"type", "AdManager"}}})}};
    content.Write("scenes/Ads", {{"scene", {{"objects", json::array({manager})}}}});
    content.Write("scenes/Other", {{"scene", {{"objects", json::array()}}}});
    content.Write("scenes/BuildSettings", {{"scenes", {"scenes/Ads", "scenes/Other"}}});
    // The shipped configuration, so the key the manager starts the service with is the real one.
    config = engine::services::LoadServiceConfig(testing_support::AssetsRoot());

    // The options must be complete before the runtime is built. The factory lambda reads config,
    // so that is loaded first, and it fills in the ads pointer, which the lines after the
    // construction already use.
    testing_support::TestRuntimeOptions options;
    options.assetsRoot = content.root();
    options.makeServices = [this](engine::Engine&) {
      return engine::services::testing::MakeScriptedHub(config, &ads);
    };
    t = std::make_unique<testing_support::TestRuntime>(std::move(options));
    // Taken before the scene loads, so the tests can count the manager's own listener as a
    // difference, whatever else is listening.
    listenersBefore = ads->ListenerCount();
    rt().LoadSceneNow(kAdsScene);
    // The manager starts in the first frame; the second delivers its start-up's events.
    t->Frames(2);
    // The start-up calls are set aside and the record cleared, so each test sees just the calls it
    // causes itself.
    startupCalls = ads->Calls();
    ads->ClearCalls();
  }

  engine::Runtime& rt() { return t->rt(); }

  engine::Engine& engine() { return t->engine(); }
  // Throws when the object is missing. gtest's ASSERT macros need a function returning void, so
  // they cannot be used in this helper.
  engine::GameObject& AdsObject() const {
    engine::GameObject* obj = engine::activeScene().Find("Ads");
    if (obj == nullptr) throw std::runtime_error("no object Ads in the scene");
    return *obj;
  }
  // Looks the component up afresh on each call, so the result follows the scene. A reference kept
  // from before a removal must not be used after it.
  AdManager& Manager() const {
    auto* manager = AdsObject().GetComponent<AdManager>();
    if (manager == nullptr) throw std::runtime_error("no AdManager on Ads");
    return *manager;
  }
  size_t Errors() const { return t->log().Count(LogLevel::Error); }

  // Members are destroyed in reverse order, so the content folder and the configuration outlive
  // the runtime that was built from them.
  game_tests::ContentFolder content;
  engine::services::ServiceConfig config;
  std::unique_ptr<testing_support::TestRuntime> t;
  // Set by MakeScriptedHub through the pointer passed to it. The fixture does not own the service
  // and must not delete it.
  engine::services::testing::ScriptedAdService* ads = nullptr;
  size_t listenersBefore = 0;
  Calls startupCalls;
};

// Readable parameters in test output.
template <class Case>
void PrintCase(const Case& c, std::ostream* out) {
  *out << c.name;
}

// A callback that counts its runs.
AdRewardCallback Counting(std::string target, int& runs) {
  // The lambda keeps a reference to the caller's counter, so the counter must stay alive for as
  // long as a frame could still run the callback.
  return {std::move(target), [&runs] { ++runs; }};
}

// ---------------------------------------------------------------- start-up

TEST_F(AdManagerTest, StartsTheServiceWithTheConfiguredKeyAndLoadsAnInterstitial) {
  // Stops the test if no key is configured: searching a log line for an empty key always succeeds,
  // which would make the log check below meaningless.
  ASSERT_FALSE(config.adAppKey.empty());
  // Compares the whole list, so the order counts as well: the service is initialized before the
  // first interstitial is loaded.
  EXPECT_EQ(startupCalls, (Calls{"ValidateIntegration()", "BridgeVersion()", "Init(" + config.adAppKey + ")",
                                 "LoadInterstitial()"}));
  EXPECT_EQ(AdManager::instance.get(), &Manager());
  EXPECT_EQ(&AdManager::Instance(), &Manager());
  EXPECT_EQ(ads->ListenerCount(), listenersBefore + 1);
  EXPECT_TRUE(t->log().Contains(LogLevel::Info, "scripted"));  // the bridge version
  // Goes through the captured lines of all levels, since the key must not show up in any of them.
  for (const auto& line : t->log().Lines())
    EXPECT_EQ(line.text.find(config.adAppKey), std::string::npos)
        << "the app key logged in full: " << line.text;
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(AdManagerTest, AManagerStartedLaterBecomesTheInstance) {
  auto& second = engine::GameObject::Create("Second").AddComponent<AdManager>();
  EXPECT_EQ(AdManager::instance.get(), &Manager()) << "the second has not started yet";
  // Adding the component does not yet change the instance. The start in this frame does, and the
  // first manager keeps listening, which makes two listeners.
  t->Frames(1);
  EXPECT_EQ(AdManager::instance.get(), &second);
  EXPECT_EQ(ads->ListenerCount(), listenersBefore + 2);
}

// ---------------------------------------------------------------- requests by placement

struct PlacementCase {
  const char* name;
  ads placement;
  Calls calls;  // what the service is asked for, the request's own show and what follows it
  int runs;     // of the request's callback, the service's videos being watched to the end
};
// gtest finds PrintTo by the argument's type when it prints a parameter, so each case type has its
// own overload here, forwarding to the shared template.
void PrintTo(const PlacementCase& c, std::ostream* out) {
  PrintCase(c, out);
}

class AdPlacementRequest : public AdManagerTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(AdPlacementRequest, ShowsThePlacementAndRunsTheCallbackOnlyForARewardedVideo) {
  const PlacementCase& c = GetParam();
  // Chosen before the request, because the service must already know how to play the video when it
  // is asked to show it.
  ads->SetRewardedOutcome(RewardedOutcome::Completes);
  int runs = 0;
  const std::string target = std::string("Test.") + c.name;
  Manager().CallAddAndExecuteFunctionAfterSucces(c.placement, Counting(target, runs));

  // An ASSERT, because the next line reads through the optional and must not run when it is empty.
  ASSERT_TRUE(Manager().tempReward.has_value());
  EXPECT_EQ(Manager().tempReward->target, target);
  EXPECT_TRUE(t->log().Contains(LogLevel::Info, "Name of function to be executed for reward " + target));
  EXPECT_EQ(runs, 0) << "the reward arrives with a later frame, never inside the request";

  // Several frames, so that the chain can finish: an interstitial has to close before the manager
  // answers with the next load.
  t->Frames(3);
  EXPECT_EQ(ads->Calls(), c.calls);
  EXPECT_EQ(runs, c.runs);
  EXPECT_TRUE(Manager().tempReward.has_value()) << "the callback stays stored";
  EXPECT_EQ(Errors(), 0u);
}

// The banner placement and the value 6, which none of the other rows uses, ask the service for
// nothing, yet the request still stores the callback. The lambda at the end supplies the test
// names, which gtest requires to be unique and made of plain name characters.
INSTANTIATE_TEST_SUITE_P(
    AdManager, AdPlacementRequest,
    testing::Values(
        PlacementCase{"Daily", ads::AD_DAILY, {"ShowRewardedVideo(AD_DAILY)"}, 1},
        PlacementCase{"Retry", ads::AD_RETRY, {"ShowRewardedVideo(AD_RETRY)"}, 1},
        PlacementCase{"DoubleReward", ads::AD_X2MISIONFINISH, {"ShowRewardedVideo(AD_X2MISIONFINISH)"}, 1},
        // An interstitial opens and closes (so the next one is loaded) and pays nothing.
        PlacementCase{
            "GoToMenu", ads::INT_GOTOMENU, {"ShowInterstitial(INT_GOTOMENU)", "LoadInterstitial()"}, 0},
        PlacementCase{
            "TenMinutes", ads::INT_10MINUTE, {"ShowInterstitial(INT_10MINUTE)", "LoadInterstitial()"}, 0},
        PlacementCase{"Banner", ads::BANNER_TOP, {}, 0},
        PlacementCase{"Unknown", static_cast<ads>(6), {}, 0}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- rewarded outcomes

struct OutcomeCase {
  const char* name;
  RewardedOutcome outcome;
  int runs;
  const char* warning;  // the failure as logged; empty: no warning
};
void PrintTo(const OutcomeCase& c, std::ostream* out) {
  PrintCase(c, out);
}

class RewardedOutcomeOf : public AdManagerTest, public testing::WithParamInterface<OutcomeCase> {};

// One frame is enough for the payment, so the count is checked right after it. Ten further frames
// then show that one video does not pay twice.
TEST_P(RewardedOutcomeOf, RunsTheCallbackOnlyForAVideoWatchedToTheEnd) {
  const OutcomeCase& c = GetParam();
  ads->SetRewardedOutcome(c.outcome);
  int runs = 0;
  Manager().CallAddAndExecuteFunctionAfterSucces(ads::AD_X2MISIONFINISH,
                                                 Counting("JobSystem.MissionComplete", runs));
  t->Frames(1);
  EXPECT_EQ(runs, c.runs);
  t->Frames(10);
  EXPECT_EQ(runs, c.runs) << "later frames pay nothing more";
  if (*c.warning == '\0')
    EXPECT_EQ(t->log().Count(LogLevel::Warning), 0u);
  else
    EXPECT_TRUE(t->log().Contains(LogLevel::Warning, c.warning));
  EXPECT_EQ(Errors(), 0u);
}

// Closing early is a normal outcome and logs no warning. The two failures are told apart by their
// text: error 99 when the show fails and error 2 when there is no video.
INSTANTIATE_TEST_SUITE_P(
    AdManager, RewardedOutcomeOf,
    testing::Values(OutcomeCase{"Completes", RewardedOutcome::Completes, 1, ""},
                    OutcomeCase{"ClosesEarly", RewardedOutcome::ClosesEarly, 0, ""},
                    OutcomeCase{"FailsToShow", RewardedOutcome::FailsToShow, 0,
                                "rewarded video show failed AD_X2MISIONFINISH: error 99 scripted failure"},
                    OutcomeCase{"Unavailable", RewardedOutcome::Unavailable, 0,
                                "rewarded video show failed AD_X2MISIONFINISH: error 2 no video available"}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, OnlyTheLatestRequestIsPaid) {
  int first = 0;
  int second = 0;
  // The first video is closed early, the second watched; both are asked for in one frame.
  ads->SetRewardedOutcome(RewardedOutcome::ClosesEarly);
  // Changing the outcome between the requests gives each video its own ending, although both are
  // asked for in the same frame.
  Manager().CallAddAndExecuteFunctionAfterSucces(ads::AD_X2MISIONFINISH, Counting("First", first));
  ads->SetRewardedOutcome(RewardedOutcome::Completes);
  Manager().CallAddAndExecuteFunctionAfterSucces(ads::AD_DAILY, Counting("Second", second));
  t->Frames(3);
  EXPECT_EQ(first, 0);
  // Both videos would find the second callback stored. A count of 1 therefore shows that the first
  // video, closed early, paid nothing; had both paid, it would be 2.
  EXPECT_EQ(second, 1);
  EXPECT_EQ(Manager().tempReward->target, "Second");
}

TEST_F(AdManagerTest, ARewardRunsTheStoredCallbackWhateverItsPlacement) {
  int runs = 0;
  // A banner request stores the callback without calling the service. Any reward must then come
  // from the Emit calls, which keeps the counts exact.
  Manager().CallAddAndExecuteFunctionAfterSucces(ads::BANNER_TOP, Counting("Banner", runs));
  // Emit does not deliver at once; the frame that follows does. The reward's placement and amount
  // have no bearing on which callback runs.
  ads->Emit(AdEvent::Rewarded("AD_DAILY", {"Coins", 5}));
  t->Frames(1);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(t->log().Contains(LogLevel::Info, "5 Coins"));
  // It stays stored: a second reward from the service runs it again.
  ads->Emit(AdEvent::Rewarded("AD_RETRY", {"Coins", 5}));
  t->Frames(1);
  EXPECT_EQ(runs, 2);
}

// The callback replaces the stored request while it is itself running. The manager must keep the
// running one alive until it returns, and must not discard the new request afterwards.
TEST_F(AdManagerTest, ACallbackThatAsksForAnotherVideoFinishesAndTheNewRequestIsKept) {
  std::vector<std::string> ran;
  int second = 0;
  AdManager* manager = &Manager();
  // Sixty-four characters do not fit the short-string buffer of the common standard libraries. If
  // the callback's state were freed too early, the later read of this text would touch released
  // memory.
  const std::string label(64, 'f');                       // on the heap, inside the first callback's state
  ads->SetRewardedOutcome(RewardedOutcome::ClosesEarly);  // only the events sent below pay
  // The lambda captures manager and label by value, so the label is part of the callback's own
  // state. The vector and the counter are captured by reference and belong to the test.
  Manager().CallAddAndExecuteFunctionAfterSucces(
      ads::AD_X2MISIONFINISH, {"First", [&, manager, label] {
                                 manager->CallAddAndExecuteFunctionAfterSucces(ads::AD_DAILY,
                                                                               Counting("Second", second));
                                 ran.push_back(label);  // its own state, after the request replaced it
                               }});
  ads->Emit(AdEvent::Rewarded("AD_X2MISIONFINISH", {"Reward", 1}));
  t->Frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{label});
  // The new request must wait for its own reward; the one being handled has already been spent on
  // the first callback.
  EXPECT_EQ(second, 0);
  ASSERT_TRUE(Manager().tempReward.has_value());
  EXPECT_EQ(Manager().tempReward->target, "Second");
  ads->Emit(AdEvent::Rewarded("AD_DAILY", {"Reward", 1}));
  t->Frames(1);
  EXPECT_EQ(second, 1);
  // Still one entry: the second reward ran the replacing callback and not the first one again.
  EXPECT_EQ(ran.size(), 1u);
}

// No request is made in this test, so nothing is stored. The reward must pass without an error and
// without creating a stored callback.
TEST_F(AdManagerTest, ARewardWithNoRequestRunsNothing) {
  ads->Emit(AdEvent::Rewarded("AD_DAILY", {"Coins", 5}));
  t->Frames(1);
  EXPECT_FALSE(Manager().tempReward.has_value());
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(AdManagerTest, AThrowingCallbackIsLoggedAndTheManagerGoesOn) {
  ads->SetRewardedOutcome(RewardedOutcome::Completes);
  Manager().CallAddAndExecuteFunctionAfterSucces(
      ads::AD_X2MISIONFINISH, {"Test.Throws", [] { throw std::runtime_error("no mission to pay"); }});
  t->Frames(1);
  // An error is expected here, so unlike most tests of this fixture this one does not require an
  // empty error log.
  EXPECT_TRUE(t->log().Contains(LogLevel::Error, "no mission to pay"));
  int runs = 0;
  // A new request after the exception shows that neither the listener nor the stored state was
  // left broken.
  Manager().CallAddAndExecuteFunctionAfterSucces(ads::AD_X2MISIONFINISH, Counting("Test.Counts", runs));
  t->Frames(1);
  EXPECT_EQ(runs, 1);
}

// ---------------------------------------------------------------- other events

struct EventCase {
  const char* name;
  AdEvent event;
  Calls calls;          // the manager's answer
  const char* warning;  // empty: none
};
void PrintTo(const EventCase& c, std::ostream* out) {
  PrintCase(c, out);
}

class AdEventReaction : public AdManagerTest, public testing::WithParamInterface<EventCase> {};

TEST_P(AdEventReaction, AnswersTheEventAndPaysNothing) {
  const EventCase& c = GetParam();
  int runs = 0;
  // Stores a callback without a service call of its own. An event that wrongly paid would raise
  // the count, and the recorded calls hold nothing but the manager's answer.
  Manager().CallAddAndExecuteFunctionAfterSucces(ads::BANNER_TOP, Counting("Test.Stored", runs));
  ads->Emit(c.event);
  t->Frames(2);
  EXPECT_EQ(ads->Calls(), c.calls);
  EXPECT_EQ(runs, 0);
  if (*c.warning == '\0')
    EXPECT_EQ(t->log().Count(LogLevel::Warning), 0u);
  else
    EXPECT_TRUE(t->log().Contains(LogLevel::Warning, c.warning));
  EXPECT_EQ(Errors(), 0u);
}

// Two events call for an answer: a closed interstitial is followed by a new load, and a loaded
// banner is displayed. The failures are logged and not retried, so their call lists are empty. The
// load failure carries no placement, which is why its warning names none.
INSTANTIATE_TEST_SUITE_P(
    AdManager, AdEventReaction,
    testing::Values(
        EventCase{"InterstitialClosed",
                  AdEvent::Of(AdEventKind::InterstitialClosed, "INT_GOTOMENU"),
                  {"LoadInterstitial()"},
                  ""},
        EventCase{
            "BannerLoaded", AdEvent::Of(AdEventKind::BannerLoaded, "BANNER_TOP"), {"DisplayBanner()"}, ""},
        EventCase{"InterstitialOpened", AdEvent::Of(AdEventKind::InterstitialOpened, "INT_10MINUTE"), {}, ""},
        EventCase{"RewardedVideoClosed", AdEvent::Of(AdEventKind::RewardedVideoClosed, "AD_DAILY"), {}, ""},
        EventCase{"Availability", AdEvent::Availability(true), {}, ""},
        EventCase{"InterstitialLoadFailed",
                  AdEvent::Failed(AdEventKind::InterstitialLoadFailed, "", kNoFill),
                  {},
                  "interstitial load failed: error 7 no fill"},
        EventCase{"InterstitialShowFailed",
                  AdEvent::Failed(AdEventKind::InterstitialShowFailed, "INT_GOTOMENU", kNoFill),
                  {},
                  "interstitial show failed INT_GOTOMENU: error 7 no fill"},
        EventCase{"BannerLoadFailed",
                  AdEvent::Failed(AdEventKind::BannerLoadFailed, "BANNER_TOP", kNoFill),
                  {},
                  "banner load failed BANNER_TOP: error 7 no fill"}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- application pause

TEST_F(AdManagerTest, PassesTheAppPauseToTheService) {
  // The pause is passed on during the call itself, so no frame is run before the check. Both
  // states must arrive, in the order they were sent.
  rt().SendApplicationPause(true);
  rt().SendApplicationPause(false);
  EXPECT_EQ(ads->Calls(), (Calls{"OnApplicationPause(true)", "OnApplicationPause(false)"}));
}

// ---------------------------------------------------------------- the manager going away

struct RemovalCase {
  const char* name;
  // Each function carries the removal through to its effect, including a frame where the engine
  // needs one, so the test can check the listeners right after the call.
  void (*remove)(engine::Runtime& rt);
  // Tells whether to expect an empty instance afterwards. A deactivated manager still exists, so
  // that part is skipped for it.
  bool gone;  // the manager itself is destroyed (else only switched off)
};
void PrintTo(const RemovalCase& c, std::ostream* out) {
  PrintCase(c, out);
}

class ManagerRemoval : public AdManagerTest, public testing::WithParamInterface<RemovalCase> {};

TEST_P(ManagerRemoval, TakesItsListenerAlong) {
  const RemovalCase& c = GetParam();
  int runs = 0;
  Manager().CallAddAndExecuteFunctionAfterSucces(ads::BANNER_TOP, Counting("Test.Stored", runs));
  // Confirms the listener was there before the removal; otherwise the check after it could pass
  // without proving anything.
  ASSERT_EQ(ads->ListenerCount(), listenersBefore + 1);
  c.remove(rt());
  EXPECT_EQ(ads->ListenerCount(), listenersBefore);

  // A callback is still stored at this point in the test, so a listener left behind could run it.
  // The count must stay 0 through the next two frames.
  ads->Emit(AdEvent::Rewarded("AD_X2MISIONFINISH", {"Reward", 1}));
  t->Frames(2);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Errors(), 0u);
  if (c.gone) {
    // The static instance must read as empty once its manager is destroyed, and Instance() must
    // then throw an error naming the class rather than return a dangling reference.
    EXPECT_FALSE(AdManager::instance);
    try {
      AdManager::Instance();
      ADD_FAILURE() << "Instance() returned with no manager";
    } catch (const engine::NullReferenceError& e) {
      EXPECT_NE(std::string(e.what()).find("AdManager"), std::string::npos) << e.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    AdManager, ManagerRemoval,
    testing::Values(
        RemovalCase{"ObjectDestroyed",
                    [](engine::Runtime& rt) {
                      // Destroying an object or a component takes effect with the frame, hence the
                      // extra frame here and in the next case.
                      engine::Destroy(rt.activeScene().Find("Ads"));
                      rt.RunFrames(1);
                    },
                    true},
        RemovalCase{"ComponentDestroyed",
                    [](engine::Runtime& rt) {
                      engine::Destroy(rt.activeScene().Find("Ads")->GetComponent<AdManager>());
                      rt.RunFrames(1);
                    },
                    true},
        RemovalCase{"SceneLoadedNow", [](engine::Runtime& rt) { rt.LoadSceneNow(kOtherScene); }, true},
        RemovalCase{"SceneLoadedAtFrameEnd",
                    [](engine::Runtime& rt) {
                      // LoadScene switches at the end of a frame, so one has to run. LoadSceneNow
                      // in the case above needs none.
                      rt.LoadScene(kOtherScene);
                      rt.RunFrames(1);
                    },
                    true},
        RemovalCase{"ObjectDeactivated",
                    [](engine::Runtime& rt) { rt.activeScene().Find("Ads")->SetActive(false); }, false}),
    [](const testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, ListensAgainWhenShownAgain) {
  AdsObject().SetActive(false);
  AdsObject().SetActive(true);
  // One listener and not two: switching off removed it and switching on added it once. A doubled
  // listener would also show below, since one video would then run the callback twice.
  EXPECT_EQ(ads->ListenerCount(), listenersBefore + 1);
  int runs = 0;
  Manager().CallAddAndExecuteFunctionAfterSucces(ads::AD_DAILY, Counting("Test.Shown", runs));
  t->Frames(1);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace ad_manager_tests
