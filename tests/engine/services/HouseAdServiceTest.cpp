/*
 * Checks an ad service that plays its own ads, driven entirely by calls. Init must come first, a
 * show request puts up an overlay, Advance moves its clock and CloseOverlay takes it down. What
 * happened is queued as events that reach the listener only on Pump, so the tests switch between
 * acting, pumping and comparing. They cover when a video pays out, when it may be closed, pausing,
 * interstitials, banners, requests made too early and what goes to the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/services/HouseAdService.h"

namespace engine::services {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using K = AdEventKind;

// The tests count on these numbers: a video pays at 10 seconds, its close button appears at 3, and
// an interstitial lasts 4.
HouseAdSettings Settings() {
  return HouseAdSettings{.rewardedVideoSeconds = 10,
                         .rewardedCloseButtonSeconds = 3,
                         .interstitialSeconds = 4,
                         .rewardName = "Coins",
                         .rewardAmount = 5};
}

// Collects the service's events through a listener, so a test sees them in the order they were
// delivered.
class HouseAdServiceTest : public ::testing::Test {
 protected:
  HouseAdServiceTest() : ads(Settings()) {
    ads.AddListener([this](const AdEvent& e) { events.push_back(e); });
  }

  // Delivers what is queued and returns the events since the last call.
  std::vector<AdEvent> Pump() {
    ads.Pump();
    std::vector<AdEvent> out;
    // Swapping with an empty list hands the events over and clears the store in one step, so the
    // next call starts from nothing.
    out.swap(events);
    return out;
  }
  std::vector<K> PumpKinds() {
    std::vector<K> kinds;
    for (const AdEvent& e : Pump()) kinds.push_back(e.kind);
    return kinds;
  }
  // Gets past Init and throws away the event it queues, which would otherwise head the first list
  // a test compares.
  void Start() {
    ads.Init("0123abcd");
    Pump();
  }

  HouseAdService ads;
  std::vector<AdEvent> events;
};

TEST_F(HouseAdServiceTest, InitMakesTheVideoAvailableOnce) {
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  ads.Init("0123abcd");
  EXPECT_TRUE(ads.IsRewardedVideoAvailable());
  ads.Init("0123abcd");
  // One event for two Init calls: the second changes nothing that listeners need to hear about.
  EXPECT_THAT(Pump(), ElementsAre(AdEvent::Availability(true)));
}

TEST_F(HouseAdServiceTest, RewardedVideoWatchedToTheEndPaysOutBeforeItIsClosed) {
  Start();
  ads.ShowRewardedVideo("AD_X2MISIONFINISH");
  ASSERT_NE(ads.ActiveOverlay(), nullptr);
  EXPECT_EQ(ads.ActiveOverlay()->kind, AdOverlayKind::RewardedVideo);
  EXPECT_EQ(ads.ActiveOverlay()->placement, "AD_X2MISIONFINISH");
  EXPECT_FLOAT_EQ(ads.ActiveOverlay()->lengthSeconds, 10);
  EXPECT_THAT(PumpKinds(), ElementsAre(K::RewardedVideoOpened, K::RewardedVideoStarted));

  ads.Advance(6);
  EXPECT_THAT(PumpKinds(), IsEmpty());
  // 6 and 4 seconds make the full 10, so this step both ends the video and pays for it, in that
  // order.
  ads.Advance(4);
  EXPECT_THAT(Pump(), ElementsAre(AdEvent::Of(K::RewardedVideoEnded, "AD_X2MISIONFINISH"),
                                  AdEvent::Rewarded("AD_X2MISIONFINISH", {"Coins", 5})));
  ASSERT_NE(ads.ActiveOverlay(), nullptr) << "the overlay stays until the player closes it";
  EXPECT_TRUE(ads.ActiveOverlay()->rewarded);
  EXPECT_TRUE(ads.ActiveOverlay()->closable);

  ads.Advance(30);
  EXPECT_THAT(PumpKinds(), IsEmpty()) << "paid out a second time";
  // The time watched stops at the video's length, although 40 seconds have passed in total.
  EXPECT_FLOAT_EQ(ads.ActiveOverlay()->secondsWatched, 10);
  EXPECT_TRUE(ads.CloseOverlay());
  EXPECT_EQ(ads.ActiveOverlay(), nullptr);
  EXPECT_THAT(Pump(), ElementsAre(AdEvent::Of(K::RewardedVideoClosed, "AD_X2MISIONFINISH")));
}

TEST_F(HouseAdServiceTest, FrameByFrameTheVideoEndsAtItsLength) {
  Start();
  ads.ShowRewardedVideo("AD_DAILY");
  Pump();
  int frames = 0;
  // The frame limit keeps a video that never pays from hanging the test.
  while (!ads.ActiveOverlay()->rewarded && frames < 10000) {
    ads.Advance(1.0f / 60);
    ++frames;
  }
  EXPECT_GE(frames, 600);
  // 1/60 has no exact float value, so the sum of 600 steps may fall just short of 10 and need one
  // frame more.
  EXPECT_LE(frames, 601);
}

// Closing before the end: seconds watched, and whether the close button is there by then.
struct EarlyCloseCase {
  float watched;
  bool closes;
};

// Takes the parameter through WithParamInterface because the fixture it extends is already a gtest
// Test.
class EarlyCloseTest : public HouseAdServiceTest, public ::testing::WithParamInterface<EarlyCloseCase> {};

TEST_P(EarlyCloseTest, ClosedBeforeTheEndNeverPays) {
  Start();
  ads.ShowRewardedVideo("AD_DAILY");
  Pump();
  ads.Advance(GetParam().watched);
  EXPECT_EQ(ads.ActiveOverlay()->closable, GetParam().closes);
  // CloseOverlay reports whether it really closed the ad, so before the button appears it returns
  // false and leaves the overlay up.
  EXPECT_EQ(ads.CloseOverlay(), GetParam().closes);
  if (GetParam().closes) {
    EXPECT_EQ(ads.ActiveOverlay(), nullptr);
    EXPECT_THAT(PumpKinds(), ElementsAre(K::RewardedVideoClosed));
  } else {
    ASSERT_NE(ads.ActiveOverlay(), nullptr);
    EXPECT_THAT(PumpKinds(), IsEmpty());
  }
  // Runs far past the end to see what the close attempt left behind: a closed video must stay
  // silent, and one that refused to close must still end and pay.
  ads.Advance(100);
  if (GetParam().closes) {
    EXPECT_THAT(PumpKinds(), IsEmpty()) << "a closed video finished later";
  } else {
    EXPECT_THAT(PumpKinds(), ElementsAre(K::RewardedVideoEnded, K::RewardedVideoRewarded))
        << "pressing the hidden close button stopped the video";
  }
}

// 3 is the exact moment the button appears and already counts as closable. 9.9 is just short of
// the reward.
INSTANTIATE_TEST_SUITE_P(Moments, EarlyCloseTest,
                         ::testing::Values(EarlyCloseCase{0, false}, EarlyCloseCase{2.9f, false},
                                           EarlyCloseCase{3, true}, EarlyCloseCase{9.9f, true}));

TEST_F(HouseAdServiceTest, EarlyCloseIsLogged) {
  Start();
  ads.ShowRewardedVideo("AD_RETRY");
  ads.Advance(5);
  // Capturing starts after the show, so the message found must come from the close.
  LogCapture log;
  ads.CloseOverlay();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "no reward"));
}

TEST_F(HouseAdServiceTest, ZeroCloseDelayShowsTheCloseButtonAtOnce) {
  HouseAdSettings s = Settings();
  s.rewardedCloseButtonSeconds = 0;
  HouseAdService skippable(s);
  skippable.Init("0123abcd");
  skippable.ShowRewardedVideo("AD_DAILY");
  // No time has passed yet, so the button is there from the very first moment.
  EXPECT_TRUE(skippable.ActiveOverlay()->closable);
  EXPECT_TRUE(skippable.CloseOverlay());
}

TEST_F(HouseAdServiceTest, PausedAppHoldsTheVideo) {
  Start();
  ads.ShowRewardedVideo("AD_DAILY");
  Pump();
  ads.Advance(2);
  ads.OnApplicationPause(true);
  // These 50 seconds would finish the video if they counted. Since they don't, the 2 before the
  // pause and the 8 after it add up to exactly 10.
  ads.Advance(50);
  EXPECT_FLOAT_EQ(ads.ActiveOverlay()->secondsWatched, 2);
  ads.OnApplicationPause(false);
  ads.Advance(8);
  EXPECT_THAT(PumpKinds(), ElementsAre(K::RewardedVideoEnded, K::RewardedVideoRewarded));
}

TEST_F(HouseAdServiceTest, InterstitialClosesAnyTimeAndNeverRewards) {
  Start();
  // The service is started but nothing is loaded, so the request ends in a failure event instead
  // of an overlay.
  ads.ShowInterstitial("INT_GOTOMENU");
  EXPECT_EQ(ads.ActiveOverlay(), nullptr) << "shown without being loaded";
  EXPECT_THAT(Pump(),
              ElementsAre(AdEvent::Failed(K::InterstitialShowFailed, "INT_GOTOMENU",
                                          {ad_error::kNoInterstitialLoaded, "no interstitial is loaded"})));

  ads.LoadInterstitial();
  EXPECT_TRUE(ads.IsInterstitialReady());
  EXPECT_THAT(PumpKinds(), ElementsAre(K::InterstitialReady));
  ads.ShowInterstitial("INT_GOTOMENU");
  EXPECT_FALSE(ads.IsInterstitialReady()) << "one load, one show";
  ASSERT_NE(ads.ActiveOverlay(), nullptr);
  EXPECT_EQ(ads.ActiveOverlay()->kind, AdOverlayKind::Interstitial);
  EXPECT_TRUE(ads.ActiveOverlay()->closable);
  EXPECT_FLOAT_EQ(ads.ActiveOverlay()->lengthSeconds, 4);
  EXPECT_THAT(PumpKinds(), ElementsAre(K::InterstitialOpened, K::InterstitialShowSucceeded));

  // Well past the interstitial's 4 seconds. Running out raises no event and doesn't close it.
  ads.Advance(100);
  EXPECT_THAT(PumpKinds(), IsEmpty());
  ASSERT_NE(ads.ActiveOverlay(), nullptr) << "waits for the player to close it";
  EXPECT_FALSE(ads.ActiveOverlay()->rewarded);
  EXPECT_TRUE(ads.CloseOverlay());
  EXPECT_THAT(Pump(), ElementsAre(AdEvent::Of(K::InterstitialClosed, "INT_GOTOMENU")));
}

TEST_F(HouseAdServiceTest, SecondAdWhileOneIsOnScreenFailsAndLeavesTheFirst) {
  Start();
  // Loaded up front, so the interstitial below can be refused only because another ad is showing,
  // and not for want of one to show.
  ads.LoadInterstitial();
  ads.ShowRewardedVideo("AD_DAILY");
  Pump();
  ads.ShowRewardedVideo("AD_RETRY");
  ads.ShowInterstitial("INT_10MINUTE");
  std::vector<AdEvent> failures = Pump();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].kind, K::RewardedVideoShowFailed);
  EXPECT_EQ(failures[0].placement, "AD_RETRY");
  EXPECT_EQ(failures[1].kind, K::InterstitialShowFailed);
  for (const AdEvent& e : failures) EXPECT_EQ(e.error.code, ad_error::kAnotherAdShowing);
  EXPECT_EQ(ads.ActiveOverlay()->placement, "AD_DAILY");
  EXPECT_TRUE(ads.IsInterstitialReady()) << "a failed show used up the loaded interstitial";
}

// Every show or interstitial load made before Init fails with "not initialized" and changes
// nothing.
struct BeforeInitCase {
  const char* name;
  std::function<void(HouseAdService&)> request;
  // The kind of event expected to report the failure, which differs between a show and a load.
  K failure;
};

class BeforeInitTest : public HouseAdServiceTest, public ::testing::WithParamInterface<BeforeInitCase> {};

TEST_P(BeforeInitTest, FailsWithNotInitialized) {
  // Start is deliberately not called here, so the request meets a service that has not been
  // initialized.
  GetParam().request(ads);
  std::vector<AdEvent> got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, GetParam().failure);
  EXPECT_EQ(got[0].error.code, ad_error::kNotInitialized);
  EXPECT_EQ(ads.ActiveOverlay(), nullptr);
  EXPECT_FALSE(ads.IsInterstitialReady());
  EXPECT_FALSE(ads.Banner().loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BeforeInitTest,
    ::testing::Values(BeforeInitCase{"rewarded", [](HouseAdService& a) { a.ShowRewardedVideo("AD_DAILY"); },
                                     K::RewardedVideoShowFailed},
                      BeforeInitCase{"interstitial", [](HouseAdService& a) { a.LoadInterstitial(); },
                                     K::InterstitialLoadFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HouseAdServiceTest, ABannerAskedForBeforeInitLoadsWhenTheServiceStarts) {
  ads.LoadBanner(BannerSize::Smart, BannerPosition::Top, "BANNER_TOP");
  // Unlike the requests above, an early banner raises no failure. It is remembered, and Init
  // carries it out.
  EXPECT_TRUE(Pump().empty());
  EXPECT_FALSE(ads.Banner().loaded);

  ads.Init("0123abcd");
  EXPECT_TRUE(ads.Banner().loaded);
  EXPECT_FALSE(ads.Banner().shown);
  EXPECT_EQ(ads.Banner().position, BannerPosition::Top);
  const std::vector<AdEvent> got = Pump();
  // Searched for rather than compared as a whole list, because Init also queues the news that a
  // video is available.
  EXPECT_NE(std::find(got.begin(), got.end(), AdEvent::Of(K::BannerLoaded, "BANNER_TOP")), got.end());
}

TEST_F(HouseAdServiceTest, BannerKeepsItsState) {
  Start();
  ads.DisplayBanner();
  EXPECT_FALSE(ads.Banner().shown) << "displayed a banner that was never loaded";

  ads.LoadBanner(BannerSize::Smart, BannerPosition::Top, "BANNER_TOP");
  const BannerState& b = ads.Banner();
  EXPECT_TRUE(b.loaded);
  // The DisplayBanner call made before loading is not remembered either, or the banner would be
  // showing now.
  EXPECT_FALSE(b.shown) << "a loaded banner waits to be displayed";
  EXPECT_EQ(b.size, BannerSize::Smart);
  EXPECT_EQ(b.position, BannerPosition::Top);
  EXPECT_EQ(b.placement, "BANNER_TOP");
  EXPECT_THAT(Pump(), ElementsAre(AdEvent::Of(K::BannerLoaded, "BANNER_TOP")));

  ads.DisplayBanner();
  EXPECT_TRUE(ads.Banner().shown);
  ads.HideBanner();
  EXPECT_FALSE(ads.Banner().shown);
  EXPECT_TRUE(ads.Banner().loaded);
  ads.DisplayBanner();
  EXPECT_TRUE(ads.Banner().shown);

  ads.LoadBanner(BannerSize::Banner, BannerPosition::Bottom, "BANNER_TOP");
  EXPECT_EQ(ads.Banner().position, BannerPosition::Bottom);
  // The old banner was on screen when this load began, so loading also resets what is shown.
  EXPECT_FALSE(ads.Banner().shown) << "the replacement banner waits to be displayed";

  ads.DestroyBanner();
  EXPECT_FALSE(ads.Banner().loaded);
  ads.DisplayBanner();
  EXPECT_FALSE(ads.Banner().shown) << "a destroyed banner came back";
}

TEST_F(HouseAdServiceTest, LogsItsCallsWithoutTheKey) {
  // Has to exist before Init, because the line with the shortened key is written there.
  LogCapture log;
  ads.Init("0123abcd");
  ads.ShowRewardedVideo("AD_DAILY");
  ads.LoadBanner(BannerSize::Smart, BannerPosition::Bottom, "BANNER_TOP");
  ads.OnApplicationPause(true);
  // Only the first two characters of the key reach the log, followed by stars.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "01***"));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "0123abcd"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "AD_DAILY"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Smart at the Bottom, placement \"BANNER_TOP\""));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "paused"));
}

}  // namespace
}  // namespace engine::services
