/*
 * Drives the local attribution, push and app service clients first on their own and then through
 * the hub that MakeLocalServices builds. Calls made on a client are read back as text from
 * Calls(), while a LogCapture gathers the log lines written during its lifetime, so it is declared
 * ahead of the calls it has to see. The hub tests load the settings from the test assets and hand
 * the hub a temporary folder, which is declared first and so outlives the hub. Ad events reach a
 * test through a listener while the hub updates.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/runtime/Log.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/LocalAppServices.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalPushNotifications.h"
#include "engine/services/ServiceHub.h"
#include "tests/engine/services/TestFiles.h"

namespace engine::services {
namespace {

using ::testing::ElementsAre;

const std::string kKey = "TESTATTRIBUTIONKEY00000000000000";
const std::string kPushId = "00000000-1111-4222-8333-444444444444";

TEST(LocalAttributionTest, RecordsItsCallsAndLogsTheKeyMasked) {
  LocalAttribution attribution;
  LogCapture log;
  attribution.Init(kKey);
  attribution.Connect();
  attribution.Connect();
  EXPECT_THAT(attribution.Calls(), ElementsAre("Init(" + kKey + ")", "Connect()", "Connect()"));
  // The mask keeps the first two characters of the key, so "TE***" must appear somewhere while the
  // loop below finds the full key in no captured line.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "TE***"));
  for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST(LocalAttributionTest, ConnectWithoutClientWarns) {
  LocalAttribution attribution;
  LogCapture log;
  attribution.Connect();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(LocalPushNotificationsTest, MenuStartSequenceIsRecordedAndApplied) {
  LocalPushNotifications push;
  LogCapture log;
  push.StartInit(kPushId, "");
  push.SetNotificationOpenedHandler([](const OpenedNotification&) {});
  push.SetStartOptions({.autoPrompt = false, .inAppLaunchUrl = false});
  EXPECT_FALSE(push.Initialized()) << "initialized before EndInit";
  push.EndInit();
  push.SetInFocusDisplay(InFocusDisplay::Notification);
  // The expectation inside the callback would pass unnoticed if the callback did not run, so the
  // runs are counted too. The count is read without waiting, which means the answer must arrive
  // before PromptForPermission returns.
  int answers = 0;
  push.PromptForPermission([&](bool accepted) {
    EXPECT_TRUE(accepted);
    ++answers;
  });

  // The empty second argument of StartInit is recorded as well, which leaves the ", )" at the end
  // of its entry.
  EXPECT_THAT(push.Calls(), ElementsAre("StartInit(" + kPushId + ", )", "SetNotificationOpenedHandler()",
                                        "SetStartOptions(autoPrompt=off, inAppLaunchUrl=off)", "EndInit()",
                                        "SetInFocusDisplay(Notification)", "PromptForPermission()"));
  EXPECT_TRUE(push.Initialized());
  EXPECT_EQ(push.StartOptions(), (PushStartOptions{false, false}));
  EXPECT_EQ(push.InFocus(), InFocusDisplay::Notification);
  EXPECT_EQ(answers, 1);
  for (const LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(kPushId), std::string::npos);
}

TEST(LocalPushNotificationsTest, EndInitWithoutStartWarnsAndStaysUninitialized) {
  LocalPushNotifications push;
  LogCapture log;
  push.EndInit();
  EXPECT_FALSE(push.Initialized());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(LocalAppServicesTest, CheckCompletesAvailableOnAnotherThread) {
  LocalAppServices services;
  // Atomic because the continuations run on other threads and may overlap.
  std::atomic<int> completed = 0;
  std::atomic<bool> offMainThread = true;
  const auto mainThread = std::this_thread::get_id();
  for (int i = 0; i < 3; ++i) {
    services.CheckAndFixDependenciesAsync([&](DependencyStatus status) {
      EXPECT_EQ(status, DependencyStatus::Available);
      if (std::this_thread::get_id() == mainThread) offMainThread = false;
      // Calls back into the service from inside a continuation. This would hang if the service ran
      // continuations while holding a plain lock that DefaultInstance also takes.
      services.DefaultInstance();
      ++completed;
    });
  }
  // The continuations refer to the atomics above, which are destroyed before services because they
  // were declared after it. The wait therefore has to happen here, not at the end of the scope.
  services.WaitForChecks();
  EXPECT_EQ(completed, 3);
  EXPECT_TRUE(offMainThread);
  std::vector<std::string> calls = services.Calls();
  // Counts are compared instead of the order, since a continuation may record its DefaultInstance
  // call before or after the next check is started.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "CheckAndFixDependenciesAsync()"), 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "DefaultInstance()"), 3);
}

TEST(LocalAppServicesTest, ThrowingContinuationIsLogged) {
  // Declared outside the block so that it is still capturing while the destructor of services
  // waits for the check.
  LogCapture log;
  {
    LocalAppServices services;
    services.CheckAndFixDependenciesAsync([](DependencyStatus) { throw std::runtime_error("boom"); });
  }  // waits for the check on the way out
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST(ServiceHubTest, LocalServicesAreTheShippedOnes) {
  test::TempDir data;
  ServiceConfig config = LoadServiceConfig(test::AssetsRoot());
  ServiceHub hub = MakeLocalServices(config, data.path());

  ASSERT_NE(hub.houseAds, nullptr);
  // houseAds is a second, typed pointer to the same object that hub.ads holds.
  EXPECT_EQ(hub.houseAds, dynamic_cast<HouseAdService*>(hub.ads.get()));
  EXPECT_FLOAT_EQ(hub.houseAds->Settings().rewardedVideoSeconds, config.houseAds.rewardedVideoSeconds);
  EXPECT_EQ(hub.config.adAppKey, config.adAppKey);
  auto* analytics = dynamic_cast<JsonLinesAnalytics*>(hub.analytics.get());
  ASSERT_NE(analytics, nullptr);
  EXPECT_EQ(analytics->File(), data.path() / "analytics.jsonl");
  EXPECT_NE(dynamic_cast<LocalAttribution*>(hub.attribution.get()), nullptr);
  EXPECT_NE(dynamic_cast<LocalPushNotifications*>(hub.push.get()), nullptr);
  EXPECT_NE(dynamic_cast<LocalAppServices*>(hub.appServices.get()), nullptr);
}

TEST(ServiceHubTest, UpdatePlaysTheOverlayAndDeliversItsEventsInTheSameFrame) {
  test::TempDir data;
  ServiceConfig config = LoadServiceConfig(test::AssetsRoot());
  ServiceHub hub = MakeLocalServices(config, data.path());
  std::vector<AdEventKind> kinds;
  hub.ads->AddListener([&](const AdEvent& e) { kinds.push_back(e.kind); });
  hub.ads->Init(config.adAppKey);
  hub.ads->ShowRewardedVideo("AD_DAILY");
  // The video is played in two halves that add up to its full length. The first Update must bring
  // the start events, and the second must reach the end and deliver Ended and Rewarded within that
  // same call. No Closed event is expected yet.
  hub.Update(config.houseAds.rewardedVideoSeconds / 2);
  EXPECT_THAT(kinds, ElementsAre(AdEventKind::RewardedVideoAvailabilityChanged,
                                 AdEventKind::RewardedVideoOpened, AdEventKind::RewardedVideoStarted));
  kinds.clear();
  hub.Update(config.houseAds.rewardedVideoSeconds / 2);
  EXPECT_THAT(kinds, ElementsAre(AdEventKind::RewardedVideoEnded, AdEventKind::RewardedVideoRewarded));
}

TEST(ServiceHubTest, StartingEveryServiceNeverLogsAKeyInFull) {
  test::TempDir data;
  ServiceConfig config = LoadServiceConfig(test::AssetsRoot());
  LogCapture log;
  {
    ServiceHub hub = MakeLocalServices(config, data.path());
    hub.ads->ValidateIntegration();
    hub.ads->Init(config.adAppKey);
    hub.attribution->Init(config.attributionKey);
    hub.attribution->Connect();
    hub.push->StartInit(config.pushAppId, "");
    hub.push->EndInit();
    hub.appServices->CheckAndFixDependenciesAsync([](DependencyStatus) {});
    hub.analytics->Initialize();
    hub.analytics->Progression(ProgressionStatus::Start, "USER_FLOW", "GAME_START");
    hub.Pump();
  }
  // With no captured lines the loop below would pass without checking anything.
  ASSERT_GT(log.Lines().size(), 5u);
  // The failure message masks the key, so a failing run does not print it in full either.
  for (const LogLine& line : log.Lines())
    for (const std::string& secret : {config.adAppKey, config.attributionKey, config.pushAppId})
      EXPECT_EQ(line.text.find(secret), std::string::npos) << "logged a key: " << MaskSecret(secret);
}

}  // namespace
}  // namespace engine::services
