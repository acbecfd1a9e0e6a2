/*
 * Plays the game's own advertisements as a small state machine and reports each outcome as a
 * queued event. Showing one fills overlay_, Advance moves its clock, and CloseOverlay empties it;
 * while it is filled, no second advertisement can start. Rewarded videos need Init first, and
 * interstitials also need a load before each show. Events are only posted here, so listeners hear
 * of them at a later Pump and not inside the call that caused them.
 */
#include "engine/services/HouseAdService.h"

#include <algorithm>
#include <utility>

#include "engine/runtime/Log.h"

namespace engine::services {

HouseAdService::HouseAdService(HouseAdSettings settings) : settings_(std::move(settings)) {}

void HouseAdService::ValidateIntegration() {
  log::Info("ads: house ads need no network adapters; integration is valid");
}

std::string HouseAdService::BridgeVersion() const {
  return "kestrova-house-ads 1.0";
}

void HouseAdService::Init(std::string_view appKey) {
  if (initialized_) {
    log::Info("ads: house ads already initialized");
    return;
  }
  // Set before the waiting banner is loaded below; otherwise LoadBanner would only put the request
  // back to wait.
  initialized_ = true;
  log::Info("ads: house ads initialized, application key {}", MaskSecret(appKey));
  // The house video ships with the game, so it is available from the start.
  events_.Post(AdEvent::Availability(true));
  if (pendingBanner_) {
    // The exchange empties pendingBanner_ as it takes the request out, so the request is used
    // once. Its BannerLoaded event follows the availability event in the queue.
    const BannerState asked = *std::exchange(pendingBanner_, std::nullopt);
    LoadBanner(asked.size, asked.position, asked.placement);
  }
}

bool HouseAdService::IsRewardedVideoAvailable() const {
  // Stays true while an advertisement is on screen, although a show request would then fail.
  return initialized_;
}

// Reports why a new advertisement cannot go on screen, if it cannot.
bool HouseAdService::RefuseWhileShowing(AdEventKind failKind, std::string_view placement) {
  // True means the failure has already been posted, so the caller must return without posting
  // another outcome.
  if (!overlay_) return false;
  log::Info("ads: \"{}\" not shown: another advertisement is on screen", placement);
  events_.Post(AdEvent::Failed(failKind, placement,
                               {ad_error::kAnotherAdShowing, "another advertisement is on screen"}));
  return true;
}

void HouseAdService::ShowRewardedVideo(std::string_view placement) {
  log::Info("ads: show rewarded video \"{}\"", placement);
  if (!initialized_) {
    events_.Post(AdEvent::Failed(AdEventKind::RewardedVideoShowFailed, placement,
                                 {ad_error::kNotInitialized, "the ad service is not initialized"}));
    return;
  }
  if (RefuseWhileShowing(AdEventKind::RewardedVideoShowFailed, placement)) return;
  // The clock starts at 0. The close button is there from the first frame only if its delay is
  // zero or less; otherwise Advance reveals it.
  overlay_ = AdOverlay{AdOverlayKind::RewardedVideo,
                       std::string(placement),
                       0,
                       settings_.rewardedVideoSeconds,
                       settings_.rewardedCloseButtonSeconds <= 0,
                       false};
  events_.Post(AdEvent::Of(AdEventKind::RewardedVideoOpened, placement));
  events_.Post(AdEvent::Of(AdEventKind::RewardedVideoStarted, placement));
}

void HouseAdService::LoadInterstitial() {
  log::Info("ads: load interstitial");
  if (!initialized_) {
    events_.Post(AdEvent::Failed(AdEventKind::InterstitialLoadFailed, {},
                                 {ad_error::kNotInitialized, "the ad service is not initialized"}));
    return;
  }
  // Nothing has to be fetched, so it is ready at once. Loading twice posts two ready events but
  // still allows only one show.
  interstitialReady_ = true;
  events_.Post(AdEvent::Of(AdEventKind::InterstitialReady));
}

bool HouseAdService::IsInterstitialReady() const {
  return interstitialReady_;
}

void HouseAdService::ShowInterstitial(std::string_view placement) {
  log::Info("ads: show interstitial \"{}\"", placement);
  // This also covers a service that is not initialized, since LoadInterstitial never sets the flag
  // before Init.
  if (!interstitialReady_) {
    events_.Post(AdEvent::Failed(AdEventKind::InterstitialShowFailed, placement,
                                 {ad_error::kNoInterstitialLoaded, "no interstitial is loaded"}));
    return;
  }
  if (RefuseWhileShowing(AdEventKind::InterstitialShowFailed, placement)) return;
  // Used up only after the refusal check, so an interstitial refused because of another
  // advertisement stays loaded for a later try.
  interstitialReady_ = false;
  overlay_ = AdOverlay{
      AdOverlayKind::Interstitial, std::string(placement), 0, settings_.interstitialSeconds, true, false};
  events_.Post(AdEvent::Of(AdEventKind::InterstitialOpened, placement));
  events_.Post(AdEvent::Of(AdEventKind::InterstitialShowSucceeded, placement));
}

void HouseAdService::Advance(float unscaledSeconds) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative steps.
  if (!overlay_ || paused_ || !(unscaledSeconds > 0)) return;
  AdOverlay& o = *overlay_;
  // Capped at the length: at 14.9 of 15 s, a step of 0.5 gives exactly 15, which meets the end
  // test below.
  o.secondsWatched = std::min(o.lengthSeconds, o.secondsWatched + unscaledSeconds);
  // An interstitial is closable from the start and earns nothing; it stays up until closed, even
  // past its length.
  if (o.kind != AdOverlayKind::RewardedVideo) return;
  if (o.secondsWatched >= settings_.rewardedCloseButtonSeconds) o.closable = true;
  // The clock rests at the length until the video is closed, so the rewarded flag is what keeps
  // later frames from paying out again. Closing is allowed here even if the button's delay is
  // longer than the video.
  if (!o.rewarded && o.secondsWatched >= o.lengthSeconds) {
    o.rewarded = true;
    o.closable = true;
    log::Info("ads: rewarded video \"{}\" watched to the end, reward {} {}", o.placement,
              settings_.rewardAmount, settings_.rewardName);
    events_.Post(AdEvent::Of(AdEventKind::RewardedVideoEnded, o.placement));
    events_.Post(AdEvent::Rewarded(o.placement, {settings_.rewardName, settings_.rewardAmount}));
  }
}

bool HouseAdService::CloseOverlay() {
  if (!overlay_ || !overlay_->closable) return false;
  // Moved out first because the placement and times are still needed after the reset. Pointers
  // obtained from ActiveOverlay() are invalid from here on.
  AdOverlay o = std::move(*overlay_);
  overlay_.reset();
  if (o.kind == AdOverlayKind::RewardedVideo) {
    if (o.rewarded)
      log::Info("ads: rewarded video \"{}\" closed", o.placement);
    else
      log::Info("ads: rewarded video \"{}\" closed after {:.1f} of {:.1f} s: no reward", o.placement,
                o.secondsWatched, o.lengthSeconds);
    // The same event with or without a reward; a listener tells them apart by whether the rewarded
    // event came before it.
    events_.Post(AdEvent::Of(AdEventKind::RewardedVideoClosed, o.placement));
  } else {
    log::Info("ads: interstitial \"{}\" closed", o.placement);
    events_.Post(AdEvent::Of(AdEventKind::InterstitialClosed, o.placement));
  }
  return true;
}

void HouseAdService::LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) {
  log::Info("ads: load banner {} at the {}, placement \"{}\"", ToString(size), ToString(position), placement);
  if (!initialized_) {
    // Scenes ask for their banner as they are built, before the ad manager starts the service;
    // the banner ships with the game, so the request simply waits for the start.
    log::Info("ads: the banner loads when the service starts");
    // Only one request waits: a later one before Init replaces it.
    pendingBanner_ = BannerState{false, false, size, position, std::string(placement)};
    return;
  }
  // A new banner replaces the old one, hidden until displayed.
  banner_ = BannerState{true, false, size, position, std::string(placement)};
  events_.Post(AdEvent::Of(AdEventKind::BannerLoaded, placement));
}

void HouseAdService::DisplayBanner() {
  // A display request without a loaded banner is dropped, not remembered for a later load.
  if (!banner_.loaded) {
    log::Info("ads: display banner: no banner loaded");
    return;
  }
  log::Info("ads: display banner \"{}\"", banner_.placement);
  banner_.shown = true;
}

void HouseAdService::HideBanner() {
  log::Info("ads: hide banner");
  // The banner stays loaded, so DisplayBanner can bring it back without another load.
  banner_.shown = false;
}

void HouseAdService::DestroyBanner() {
  log::Info("ads: destroy banner");
  // Unlike hiding, this forgets the banner, so it must be loaded again before it can be displayed.
  banner_ = BannerState{};
}

void HouseAdService::OnApplicationPause(bool paused) {
  log::Info("ads: application {}", paused ? "paused" : "resumed");
  // Stops only the clock in Advance; an overlay keeps its progress and goes on from there after
  // the resume.
  paused_ = paused;
}

}  // namespace engine::services
