/*
 * Plays out ad scenarios without any real advertisement: a show or load call is recorded, then
 * answered with the events of the outcome the test has set. Those events go through Emit into the
 * queue, so the calling code sees the call return before Pump delivers them. Interstitials also
 * keep a ready flag between calls, which a successful load sets and a show uses up.
 */
#include "engine/services/testing/ScriptedAdService.h"

#include <fmt/format.h>

namespace engine::services::testing {
namespace {
const AdError kScripted{kScriptedFailure, "scripted failure"};
}  // namespace

void ScriptedAdService::ValidateIntegration() {
  calls_.Add("ValidateIntegration()");
}

std::string ScriptedAdService::BridgeVersion() const {
  // Queries are recorded as well, which is why calls_ is mutable.
  calls_.Add("BridgeVersion()");
  return "scripted";
}

void ScriptedAdService::Init(std::string_view appKey) {
  calls_.Add(fmt::format("Init({})", appKey));
}

bool ScriptedAdService::IsRewardedVideoAvailable() const {
  calls_.Add("IsRewardedVideoAvailable()");
  // FailsToShow still counts as available, so a test can reach the case where a video is offered
  // and then fails to show.
  return rewardedOutcome_ != RewardedOutcome::Unavailable;
}

void ScriptedAdService::ShowRewardedVideo(std::string_view placement) {
  calls_.Add(fmt::format("ShowRewardedVideo({})", placement));
  switch (rewardedOutcome_) {
    case RewardedOutcome::Completes:
    case RewardedOutcome::ClosesEarly:
      Emit(AdEvent::Of(AdEventKind::RewardedVideoOpened, placement));
      Emit(AdEvent::Of(AdEventKind::RewardedVideoStarted, placement));
      // Completes queues five events and ClosesEarly three. The reward is queued before the close,
      // so a listener that acts on the close already knows of it.
      if (rewardedOutcome_ == RewardedOutcome::Completes) {
        Emit(AdEvent::Of(AdEventKind::RewardedVideoEnded, placement));
        Emit(AdEvent::Rewarded(placement, reward_));
      }
      Emit(AdEvent::Of(AdEventKind::RewardedVideoClosed, placement));
      break;
    case RewardedOutcome::FailsToShow:
      Emit(AdEvent::Failed(AdEventKind::RewardedVideoShowFailed, placement, kScripted));
      break;
    case RewardedOutcome::Unavailable:
      // This failure carries the ad contract's own code, unlike FailsToShow, which carries
      // kScriptedFailure.
      Emit(AdEvent::Failed(AdEventKind::RewardedVideoShowFailed, placement,
                           {ad_error::kNoAdAvailable, "no video available"}));
      break;
  }
}

void ScriptedAdService::LoadInterstitial() {
  calls_.Add("LoadInterstitial()");
  if (interstitialLoads_) {
    // The flag changes at once while the event waits for Pump, so IsInterstitialReady() can be
    // true before a listener hears of it. A failed load leaves the flag as it was, so an
    // interstitial loaded earlier can still be shown.
    interstitialReady_ = true;
    Emit(AdEvent::Of(AdEventKind::InterstitialReady));
  } else {
    Emit(AdEvent::Failed(AdEventKind::InterstitialLoadFailed, {}, kScripted));
  }
}

bool ScriptedAdService::IsInterstitialReady() const {
  calls_.Add("IsInterstitialReady()");
  return interstitialReady_;
}

void ScriptedAdService::ShowInterstitial(std::string_view placement) {
  calls_.Add(fmt::format("ShowInterstitial({})", placement));
  if (!interstitialReady_) {
    Emit(AdEvent::Failed(AdEventKind::InterstitialShowFailed, placement,
                         {ad_error::kNoInterstitialLoaded, "no interstitial is loaded"}));
    return;
  }
  // One load serves one show: a second show without another load takes the failure branch above.
  interstitialReady_ = false;
  Emit(AdEvent::Of(AdEventKind::InterstitialOpened, placement));
  Emit(AdEvent::Of(AdEventKind::InterstitialShowSucceeded, placement));
  Emit(AdEvent::Of(AdEventKind::InterstitialClosed, placement));
}

void ScriptedAdService::LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) {
  calls_.Add(fmt::format("LoadBanner({}, {}, {})", ToString(size), ToString(position), placement));
  // The size and position affect only the recorded call; bannerLoads_ alone picks the outcome.
  if (bannerLoads_)
    Emit(AdEvent::Of(AdEventKind::BannerLoaded, placement));
  else
    Emit(AdEvent::Failed(AdEventKind::BannerLoadFailed, placement, kScripted));
}

void ScriptedAdService::DisplayBanner() {
  // No banner state is kept, so displaying, hiding and destroying are accepted in any order, even
  // before a load.
  calls_.Add("DisplayBanner()");
}
void ScriptedAdService::HideBanner() {
  calls_.Add("HideBanner()");
}
void ScriptedAdService::DestroyBanner() {
  calls_.Add("DestroyBanner()");
}

void ScriptedAdService::OnApplicationPause(bool paused) {
  calls_.Add(fmt::format("OnApplicationPause({})", paused));
}

}  // namespace engine::services::testing
