/*
 * Exercises the scripted services, where a test sets an outcome ahead, makes the calls and then
 * decides when the results arrive. Ad events queue up until Pump, and dependency checks wait for
 * CompleteChecks or CompleteChecksOnAnotherThread. The ad fixture registers a listener that
 * collects delivered events, and PumpKinds pumps and reduces them to their kinds for comparison.
 * The last test moves a whole set of services and checks that its typed pointers still lead to the
 * objects in the hub.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/services/testing/ScriptedServices.h"
#include "tests/engine/services/TestFiles.h"

namespace engine::services::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using K = AdEventKind;

class ScriptedAdServiceTest : public ::testing::Test {
 protected:
  ScriptedAdServiceTest() {
    ads.AddListener([this](const AdEvent& e) { events.push_back(e); });
  }
  // Empties events after reading them, so a second call reports only what was delivered since the
  // first. Events that a direct Pump left in the list would be included.
  std::vector<K> PumpKinds() {
    ads.Pump();
    std::vector<K> kinds;
    for (const AdEvent& e : events) kinds.push_back(e.kind);
    events.clear();
    return kinds;
  }

  ScriptedAdService ads;
  std::vector<AdEvent> events;
};

// available is what the service must report before the show. FailsToShow claims to be available
// and Unavailable does not, yet both end in the same single RewardedVideoShowFailed.
struct RewardedCase {
  RewardedOutcome outcome;
  bool available;
  std::vector<K> kinds;
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class ScriptedRewardedTest : public ScriptedAdServiceTest,
                             public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(ScriptedRewardedTest, OutcomeGivesItsEventsOnPump) {
  ads.SetRewardedOutcome(GetParam().outcome);
  EXPECT_EQ(ads.IsRewardedVideoAvailable(), GetParam().available);
  ads.ShowRewardedVideo("AD_X2MISIONFINISH");
  EXPECT_THAT(events, IsEmpty()) << "delivered before Pump";
  EXPECT_EQ(PumpKinds(), GetParam().kinds);
}

// A completed video is rewarded before it closes. Closing early skips both Ended and Rewarded, so
// code that pays out on Rewarded gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ScriptedRewardedTest,
    ::testing::Values(RewardedCase{RewardedOutcome::Completes,
                                   true,
                                   {K::RewardedVideoOpened, K::RewardedVideoStarted, K::RewardedVideoEnded,
                                    K::RewardedVideoRewarded, K::RewardedVideoClosed}},
                      RewardedCase{RewardedOutcome::ClosesEarly,
                                   true,
                                   {K::RewardedVideoOpened, K::RewardedVideoStarted, K::RewardedVideoClosed}},
                      RewardedCase{RewardedOutcome::FailsToShow, true, {K::RewardedVideoShowFailed}},
                      RewardedCase{RewardedOutcome::Unavailable, false, {K::RewardedVideoShowFailed}}));

TEST_F(ScriptedAdServiceTest, RewardCarriesThePlacementAndTheScriptedReward) {
  ads.SetReward({"Coins", 7});
  ads.ShowRewardedVideo("AD_DAILY");
  ads.Pump();
  // Contains is enough because the opening and closing events are covered by the outcome cases. No
  // outcome is set here, so the default one has to complete and pay the reward.
  EXPECT_THAT(events, ::testing::Contains(AdEvent::Rewarded("AD_DAILY", {"Coins", 7})));
}

TEST_F(ScriptedAdServiceTest, InterstitialIsReadyOnlyWhenItLoads) {
  ads.SetInterstitialLoads(false);
  ads.LoadInterstitial();
  EXPECT_FALSE(ads.IsInterstitialReady());
  // Nothing is loaded, so the show itself fails and adds its own event after the load failure.
  ads.ShowInterstitial("INT_GOTOMENU");
  EXPECT_THAT(PumpKinds(), ElementsAre(K::InterstitialLoadFailed, K::InterstitialShowFailed));

  ads.SetInterstitialLoads(true);
  ads.LoadInterstitial();
  EXPECT_TRUE(ads.IsInterstitialReady());
  ads.ShowInterstitial("INT_GOTOMENU");
  // Showing uses up the loaded interstitial at once, before its events are pumped; another show
  // would need another load.
  EXPECT_FALSE(ads.IsInterstitialReady());
  EXPECT_THAT(PumpKinds(), ElementsAre(K::InterstitialReady, K::InterstitialOpened,
                                       K::InterstitialShowSucceeded, K::InterstitialClosed));
}

TEST_F(ScriptedAdServiceTest, BannerLoadsOrFails) {
  ads.LoadBanner(BannerSize::Smart, BannerPosition::Top, "BANNER_TOP");
  // Affects later loads only. The first banner's event is still queued at this point but must stay
  // BannerLoaded.
  ads.SetBannerLoads(false);
  ads.LoadBanner(BannerSize::Smart, BannerPosition::Bottom, "BANNER_TOP");
  EXPECT_THAT(PumpKinds(), ElementsAre(K::BannerLoaded, K::BannerLoadFailed));
}

TEST_F(ScriptedAdServiceTest, RecordsEveryCallInOrder) {
  ads.ValidateIntegration();
  ads.BridgeVersion();
  ads.Init("0123abcd");
  ads.LoadInterstitial();
  ads.IsRewardedVideoAvailable();
  ads.ShowRewardedVideo("AD_DAILY");
  ads.IsInterstitialReady();
  // An empty placement is recorded as empty brackets. Plain queries such as IsInterstitialReady
  // are recorded too, so adding one changes the expected list.
  ads.ShowInterstitial("");
  ads.LoadBanner(BannerSize::Smart, BannerPosition::Bottom, "BANNER_TOP");
  ads.DisplayBanner();
  ads.HideBanner();
  ads.DestroyBanner();
  ads.OnApplicationPause(true);
  ads.OnApplicationPause(false);
  EXPECT_THAT(ads.Calls(),
              ElementsAre("ValidateIntegration()", "BridgeVersion()", "Init(0123abcd)", "LoadInterstitial()",
                          "IsRewardedVideoAvailable()", "ShowRewardedVideo(AD_DAILY)",
                          "IsInterstitialReady()", "ShowInterstitial()",
                          "LoadBanner(Smart, Bottom, BANNER_TOP)", "DisplayBanner()", "HideBanner()",
                          "DestroyBanner()", "OnApplicationPause(true)", "OnApplicationPause(false)"));
}

TEST_F(ScriptedAdServiceTest, EmittedEventsWaitForPumpAndListenersCanLeave) {
  AdListenerId second = ads.AddListener([](const AdEvent&) {});
  // One listener comes from the fixture's constructor and the other from the line above.
  EXPECT_EQ(ads.ListenerCount(), 2u);
  ads.RemoveListener(second);
  EXPECT_EQ(ads.ListenerCount(), 1u);
  ads.Emit(AdEvent::Rewarded("AD_RETRY", {"Reward", 1}));
  EXPECT_EQ(ads.PendingEvents(), 1u);
  EXPECT_THAT(events, IsEmpty());
  ads.Pump();
  EXPECT_THAT(events, ElementsAre(AdEvent::Rewarded("AD_RETRY", {"Reward", 1})));
  EXPECT_EQ(ads.PendingEvents(), 0u);
}

struct CompletionCase {
  DependencyStatus status;
  bool onAnotherThread;
};

class ScriptedAppServicesTest : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(ScriptedAppServicesTest, ChecksWaitUntilCompletedWithTheScriptedStatus) {
  ScriptedAppServices services;
  services.SetStatus(GetParam().status);
  // Neither vector is guarded by a lock. That works because the completing call has to finish
  // running the continuations before it returns, even when they run on another thread.
  std::vector<DependencyStatus> got;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 2; ++i)
    services.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
      got.push_back(s);
      threads.push_back(std::this_thread::get_id());
    });
  EXPECT_THAT(got, IsEmpty());
  EXPECT_EQ(services.PendingChecks(), 2u);

  size_t ran =
      GetParam().onAnotherThread ? services.CompleteChecksOnAnotherThread() : services.CompleteChecks();
  EXPECT_EQ(ran, 2u);
  EXPECT_THAT(got, ElementsAre(GetParam().status, GetParam().status));
  // The ids must be equal exactly when the case completes on this thread, so both directions are
  // checked by one comparison.
  for (auto id : threads) EXPECT_EQ(id == std::this_thread::get_id(), !GetParam().onAnotherThread);
  EXPECT_EQ(services.PendingChecks(), 0u);
  // Completing removes the checks from the queue, so a second call finds nothing to run and
  // returns 0.
  EXPECT_EQ(services.CompleteChecks(), 0u) << "a continuation ran twice";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ScriptedAppServicesTest,
                         ::testing::Values(CompletionCase{DependencyStatus::Available, false},
                                           CompletionCase{DependencyStatus::UnavailableMissing, false},
                                           CompletionCase{DependencyStatus::UnavailableOther, true}));

TEST(ScriptedServicesTest, TypedHandlesPointIntoTheHub) {
  ServiceConfig config = LoadServiceConfig(test::AssetsRoot());
  ScriptedServices s = MakeScriptedServices(config);
  // Moving the hub hands over its owning pointers without relocating the services, so the raw
  // pointers copied beside them must still match.
  ScriptedServices moved = std::move(s);
  EXPECT_EQ(moved.hub.ads.get(), moved.ads);
  EXPECT_EQ(moved.hub.analytics.get(), moved.analytics);
  EXPECT_EQ(moved.hub.attribution.get(), moved.attribution);
  EXPECT_EQ(moved.hub.push.get(), moved.push);
  EXPECT_EQ(moved.hub.appServices.get(), moved.appServices);
  EXPECT_EQ(moved.hub.houseAds, nullptr);
  EXPECT_EQ(moved.hub.config.attributionKey, config.attributionKey);

  // Sent before Initialize on purpose: the event must be kept all the same. Two names and a value
  // of 1 give two parts in the recorded event, without an empty third one.
  moved.hub.analytics->Progression(ProgressionStatus::Start, "USER_FLOW", "LEVELS", 1);
  moved.hub.analytics->Initialize();
  EXPECT_EQ(moved.analytics->InitializeCount(), 1);
  EXPECT_THAT(moved.analytics->Events(),
              ElementsAre(ProgressionEvent{ProgressionStatus::Start, {"USER_FLOW", "LEVELS"}, 1}));
}

}  // namespace
}  // namespace engine::services::testing
