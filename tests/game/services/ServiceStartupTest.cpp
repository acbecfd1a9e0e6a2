// The services' start-up as the menu runs it: attribution connected twice for the configured
// key, the app-services check with its continuation (on another thread, too) and its one
// error line, the push-notification steps with their options, analytics started again on
// every menu start, and the reconnect when the game comes back to the foreground.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/services/ServiceConfig.h"
#include "engine/services/testing/ScriptedServices.h"
#include "game/services/ServiceStartup.h"
#include "tests/support/TestRuntime.h"

namespace service_tests {
namespace {

namespace svc = engine::services;
using game::ServiceStartup;
using Calls = std::vector<std::string>;

class Startup : public testing::Test {
 protected:
  // The configuration is loaded first because the lambda reads it when it builds the services, and
  // ConnectTwice later takes the expected key from the same copy.
  void SetUp() override {
    config = svc::LoadServiceConfig(testing_support::AssetsRoot());
    testing_support::TestRuntimeOptions o;
    o.makeServices = [this](engine::Runtime&) {
      svc::testing::ScriptedServices s = svc::testing::MakeScriptedServices(config);
      // The pointers are copied out before the hub is moved into the runtime; afterwards they are
      // the tests' only direct way to the scripted services.
      attribution = s.attribution;
      push = s.push;
      appServices = s.appServices;
      analytics = s.analytics;
      return std::make_unique<svc::ServiceHub>(std::move(s.hub));
    };
    t = std::make_unique<testing_support::TestRuntime>(o);
  }
  // One Init followed by two Connect calls: the second connection reuses the client and does not
  // initialise it again.
  Calls ConnectTwice() const { return {"Init(" + config.attributionKey + ")", "Connect()", "Connect()"}; }

  svc::ServiceConfig config;
  // Declared after config, so the runtime is destroyed before the configuration its factory refers
  // to. The pointers below do not own what they point to.
  std::unique_ptr<testing_support::TestRuntime> t;
  svc::LocalAttribution* attribution = nullptr;
  svc::LocalPushNotifications* push = nullptr;
  svc::testing::ScriptedAppServices* appServices = nullptr;
  svc::testing::RecordingAnalytics* analytics = nullptr;
};

TEST_F(Startup, AttributionIsConnectedTwiceOnOneClientForTheConfiguredKey) {
  ServiceStartup::StartServices();
  EXPECT_EQ(attribution->Calls(), ConnectTwice());
  // The expected calls are built from the same configuration, so the check above would pass with
  // any key. This one pins the key that the shipped assets hold.
  EXPECT_EQ(config.attributionKey, "QA7RNE2TXVL8MDKPWC5HBJ3YGZF9SU4N");
}

TEST_F(Startup, PushNotificationsStartWithTheirOptionsOffAndAskForThePermission) {
  ServiceStartup::StartServices();
  // The whole list is compared, which fixes the order too: handler and options are set between
  // StartInit and EndInit, and the permission is asked for last, by an explicit call, since the
  // automatic prompt is off.
  EXPECT_EQ(push->Calls(),
            (Calls{"StartInit(5e2b9d70-41ac-4f63-9b18-c07d2e6fa945, )", "SetNotificationOpenedHandler()",
                   "SetStartOptions(autoPrompt=off, inAppLaunchUrl=off)", "EndInit()",
                   "SetInFocusDisplay(Notification)", "PromptForPermission()"}));
  EXPECT_TRUE(push->Initialized());
  EXPECT_EQ(push->InFocus(), svc::InFocusDisplay::Notification);
  EXPECT_EQ(push->StartOptions(), (svc::PushStartOptions{false, false}));
}

TEST_F(Startup, TheMenuDoesNotWaitForTheDependencyCheck) {
  ServiceStartup::StartServices();
  EXPECT_EQ(appServices->Calls(), (Calls{"CheckAndFixDependenciesAsync()"}));
  // The scripted check stays pending until a test completes it, so one pending check after
  // StartServices has returned shows that the start did not block on the answer.
  EXPECT_EQ(appServices->PendingChecks(), 1u);
  // Push started although the check has not answered.
  EXPECT_FALSE(push->Calls().empty());
}

struct CheckCase {
  svc::DependencyStatus status;
  bool onAnotherThread;
};

// Joins the fixture's scripted services with a parameter, so each status runs against a fresh
// runtime.
class DependencyCheck : public Startup, public testing::WithParamInterface<CheckCase> {};

TEST_P(DependencyCheck, SuccessTakesTheDefaultInstanceAndAnyOtherStatusLogsOneErrorLine) {
  const CheckCase& c = GetParam();
  appServices->SetStatus(c.status);
  // Only this step is run, not the whole start-up, so the log and the call list hold nothing from
  // attribution or push.
  ServiceStartup::CheckAppServices();
  // Cleared after the check has begun and before it is answered, so the lines counted below come
  // from the continuation alone.
  t->log().Clear();
  // The result is the number of checks answered. Requiring 1 makes sure the continuation had a
  // check to follow before its effects are judged.
  ASSERT_EQ(c.onAnotherThread ? appServices->CompleteChecksOnAnotherThread() : appServices->CompleteChecks(),
            1u);
  const auto errors = t->log().Texts(engine::LogLevel::Error);
  if (c.status == svc::DependencyStatus::Available) {
    EXPECT_EQ(appServices->Calls(), (Calls{"CheckAndFixDependenciesAsync()", "DefaultInstance()"}));
    EXPECT_TRUE(errors.empty());
    return;
  }
  EXPECT_EQ(appServices->Calls(), (Calls{"CheckAndFixDependenciesAsync()"}));
  // Fatal on failure, because the lines below index errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Could not resolve all app-services dependencies"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find(std::string(svc::ToString(c.status))), std::string::npos) << errors[0];
  // The line must give the status both by name and as its number in brackets, so either one is
  // enough to look it up.
  EXPECT_NE(errors[0].find("(" + std::to_string(static_cast<int>(c.status)) + ")"), std::string::npos)
      << errors[0];
  EXPECT_EQ(t->log().Count(engine::LogLevel::Warning), 0u);
}

// Success is run on both threads, and the failures cover both threads between them, though not
// every status with each.
INSTANTIATE_TEST_SUITE_P(Statuses, DependencyCheck,
                         testing::Values(CheckCase{svc::DependencyStatus::Available, false},
                                         CheckCase{svc::DependencyStatus::Available, true},
                                         CheckCase{svc::DependencyStatus::UnavailableMissing, false},
                                         CheckCase{svc::DependencyStatus::UnavailableUpdateRequired, true},
                                         CheckCase{svc::DependencyStatus::UnavailableOther, true}));

TEST_F(Startup, ComingBackToTheForegroundConnectsAttributionTwiceAgainAndGoingAwayDoesNothing) {
  ServiceStartup::StartServices();
  // StartServices has already connected twice. Without this clear the pause would seem to connect,
  // and the return would show two rounds instead of one.
  attribution->ClearCalls();
  ServiceStartup::OnApplicationPause(true);
  EXPECT_TRUE(attribution->Calls().empty());
  ServiceStartup::OnApplicationPause(false);
  EXPECT_EQ(attribution->Calls(), ConnectTwice());
}

TEST_F(Startup, EveryMenuStartInitializesAnalyticsAgainAndSendsGameStart) {
  for (int start = 1; start <= 2; ++start) {
    ServiceStartup::StartServices();
    ServiceStartup::InitializeAnalytics();
    ServiceStartup::SendGameStart();
    // The count grows with every pass, 1 and then 2, so a guard that skipped a repeated
    // initialisation would fail on the second.
    EXPECT_EQ(analytics->InitializeCount(), start);
    ASSERT_EQ(analytics->Events().size(), static_cast<size_t>(start));
    EXPECT_EQ(analytics->Events().back(),
              (svc::ProgressionEvent{svc::ProgressionStatus::Start, {"USER_FLOW", "GAME_START"}, {}}));
  }
  // No check is answered in this test, so each of the two starts leaves one pending.
  EXPECT_EQ(appServices->PendingChecks(), 2u);  // repeated starts are accepted
}

// The shipped local services, in the order the steps start them.
TEST(StartupOrder, AttributionThenTheDependencyCheckThenPush) {
  // Default options are used, so the services come from the runtime's own factory and their order
  // has to be read from the log instead of from recorded calls.
  testing_support::TestRuntime t;
  ServiceStartup::StartServices();
  const auto lines = t.log().Texts(engine::LogLevel::Info);
  auto first = [&lines](std::string_view fragment) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(fragment) != std::string::npos) return i;
    // A fragment that is not found gives the size of the list, an index past every real line.
    return lines.size();
  };
  const size_t attribution = first("attribution: client");
  const size_t check = first("app services: checking");
  const size_t push = first("push: start init");
  // This bound covers all three searches: with push found and attribution < check < push, neither
  // of the other two can be the not-found value.
  ASSERT_LT(push, lines.size());
  EXPECT_LT(attribution, check);
  EXPECT_LT(check, push);
  // The keys appear only masked in the log.
  for (const auto& line : lines) {
    // Every info line is searched for the full key, so a single unmasked line anywhere in the
    // start-up fails the test and is printed.
    EXPECT_EQ(line.find("QA7RNE2TXVL8MDKPWC5HBJ3YGZF9SU4N"), std::string::npos) << line;
    EXPECT_EQ(line.find("5e2b9d70-41ac-4f63-9b18-c07d2e6fa945"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace service_tests
