/*
 * Builds ad events and gives them, banner sizes and banner positions their text. The other
 * factories start from AdEvent::Of and add the one payload their kind uses, leaving the rest at
 * its default, so two events built alike compare equal. Describe takes its opening words from
 * ToString and the stream operator prints what Describe returns, so the wording of a kind is set
 * in one place.
 */
#include "engine/services/AdService.h"

#include <fmt/format.h>

namespace engine::services {

AdEvent AdEvent::Of(AdEventKind kind, std::string_view placement) {
  AdEvent e;
  e.kind = kind;
  e.placement = placement;
  return e;
}

AdEvent AdEvent::Availability(bool available) {
  AdEvent e = Of(AdEventKind::RewardedVideoAvailabilityChanged);
  e.available = available;
  return e;
}

AdEvent AdEvent::Rewarded(std::string_view placement, AdReward reward) {
  AdEvent e = Of(AdEventKind::RewardedVideoRewarded, placement);
  e.reward = std::move(reward);
  return e;
}

// The kind is taken as given, not checked. Describe prints the error only for the four failure
// kinds it lists, so a new failure kind must be added there too.
AdEvent AdEvent::Failed(AdEventKind kind, std::string_view placement, AdError error) {
  AdEvent e = Of(kind, placement);
  e.error = std::move(error);
  return e;
}

std::string_view ToString(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::RewardedVideoAvailabilityChanged:
      return "rewarded video availability changed";
    case AdEventKind::RewardedVideoOpened:
      return "rewarded video opened";
    case AdEventKind::RewardedVideoStarted:
      return "rewarded video started";
    case AdEventKind::RewardedVideoEnded:
      return "rewarded video ended";
    case AdEventKind::RewardedVideoRewarded:
      return "rewarded video rewarded";
    case AdEventKind::RewardedVideoClosed:
      return "rewarded video closed";
    case AdEventKind::RewardedVideoShowFailed:
      return "rewarded video show failed";
    case AdEventKind::InterstitialReady:
      return "interstitial ready";
    case AdEventKind::InterstitialLoadFailed:
      return "interstitial load failed";
    case AdEventKind::InterstitialOpened:
      return "interstitial opened";
    case AdEventKind::InterstitialShowSucceeded:
      return "interstitial show succeeded";
    case AdEventKind::InterstitialShowFailed:
      return "interstitial show failed";
    case AdEventKind::InterstitialClosed:
      return "interstitial closed";
    case AdEventKind::BannerLoaded:
      return "banner loaded";
    case AdEventKind::BannerLoadFailed:
      return "banner load failed";
  }
  // The switch has no default, so a compiler that checks switches can point out a kind left
  // without text; this line answers only for a value outside the enumerators.
  return "unknown ad event";
}

std::string Describe(const AdEvent& event) {
  std::string out(ToString(event.kind));
  // The space is added with the placement, so an event without one has no gap before the colon. A
  // reward of 5 "coins" for AD_DAILY reads "rewarded video rewarded AD_DAILY: 5 coins".
  if (!event.placement.empty()) out += " " + event.placement;
  switch (event.kind) {
    case AdEventKind::RewardedVideoAvailabilityChanged:
      out += event.available ? ": available" : ": unavailable";
      break;
    case AdEventKind::RewardedVideoRewarded:
      out += fmt::format(": {} {}", event.reward.amount, event.reward.name);
      break;
    case AdEventKind::RewardedVideoShowFailed:
    case AdEventKind::InterstitialLoadFailed:
    case AdEventKind::InterstitialShowFailed:
    case AdEventKind::BannerLoadFailed:
      out += fmt::format(": error {} {}", event.error.code, event.error.description);
      break;
    // The remaining kinds carry no payload, so their text ends here.
    default:
      break;
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const AdEvent& event) {
  return out << Describe(event);
}

std::string_view ToString(BannerSize size) {
  switch (size) {
    case BannerSize::Banner:
      return "Banner";
    case BannerSize::Large:
      return "Large";
    case BannerSize::Rectangle:
      return "Rectangle";
    case BannerSize::Smart:
      return "Smart";
  }
  return "Unknown";
}

std::string_view ToString(BannerPosition position) {
  switch (position) {
    case BannerPosition::Top:
      return "Top";
    case BannerPosition::Bottom:
      return "Bottom";
  }
  return "Unknown";
}

}  // namespace engine::services
