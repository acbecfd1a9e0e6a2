#pragma once
// An ad service whose outcomes a test sets, for testing the game's code against the ad
// contract. It records every call in order and, like a real service, queues the events of each
// outcome for the next Pump().
#include <string>
#include <vector>

#include "engine/services/AdEventQueue.h"
#include "engine/services/AdService.h"
#include "engine/services/CallLog.h"

namespace engine::services::testing {

// The error code of every scripted failure.
inline constexpr int kScriptedFailure = 99;

enum class RewardedOutcome {
  Completes,    // opened, started, ended, rewarded, closed
  ClosesEarly,  // opened, started, closed: no reward
  FailsToShow,  // show failed
  Unavailable,  // IsRewardedVideoAvailable() is false and showing fails
};

class ScriptedAdService final : public QueuedAdService {
 public:
  void SetRewardedOutcome(RewardedOutcome outcome) { rewardedOutcome_ = outcome; }
  void SetReward(AdReward reward) { reward_ = std::move(reward); }
  // Whether LoadInterstitial() makes one ready (else it reports load failed).
  void SetInterstitialLoads(bool loads) { interstitialLoads_ = loads; }
  void SetBannerLoads(bool loads) { bannerLoads_ = loads; }
  // Queues any event for the next Pump, as if the service had reported it.
  void Emit(AdEvent event) { events_.Post(std::move(event)); }

  // Every call but the listener plumbing, e.g. "Init(<key>)", "ShowRewardedVideo(AD_DAILY)",
  // "LoadBanner(Smart, Top, BANNER_TOP)", "OnApplicationPause(true)".
  std::vector<std::string> Calls() const { return calls_.Calls(); }
  void ClearCalls() { calls_.Clear(); }
  size_t ListenerCount() const { return events_.ListenerCount(); }
  size_t PendingEvents() const { return events_.Pending(); }

  void ValidateIntegration() override;
  std::string BridgeVersion() const override;
  void Init(std::string_view appKey) override;
  bool IsRewardedVideoAvailable() const override;
  void ShowRewardedVideo(std::string_view placement) override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override;
  void ShowInterstitial(std::string_view placement) override;
  void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void DestroyBanner() override;
  void OnApplicationPause(bool paused) override;

 private:
  mutable CallLog calls_;
  RewardedOutcome rewardedOutcome_ = RewardedOutcome::Completes;
  AdReward reward_{"Reward", 1};
  bool interstitialLoads_ = true;
  bool interstitialReady_ = false;
  bool bannerLoads_ = true;
};

}  // namespace engine::services::testing
