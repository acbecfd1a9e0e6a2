#pragma once
// What the ad service reports back: one event type with a kind and the payload that kind uses.
#include <ostream>
#include <string>
#include <string_view>

namespace engine::services {

enum class AdEventKind {
  RewardedVideoAvailabilityChanged,  // uses `available`
  RewardedVideoOpened,
  RewardedVideoStarted,
  RewardedVideoEnded,
  RewardedVideoRewarded,  // uses `reward`; the video paid out
  RewardedVideoClosed,
  RewardedVideoShowFailed,  // uses `error`
  InterstitialReady,
  InterstitialLoadFailed,  // uses `error`
  InterstitialOpened,
  InterstitialShowSucceeded,
  InterstitialShowFailed,  // uses `error`
  InterstitialClosed,
  BannerLoaded,
  BannerLoadFailed,  // uses `error`
};

struct AdReward {
  std::string name;
  int amount = 0;
  bool operator==(const AdReward&) const = default;
};

struct AdError {
  int code = 0;
  std::string description;
  bool operator==(const AdError&) const = default;
};

// Error codes the engine's own ad services report.
namespace ad_error {
inline constexpr int kNotInitialized = 1;
inline constexpr int kNoAdAvailable = 2;
inline constexpr int kAnotherAdShowing = 3;
inline constexpr int kNoInterstitialLoaded = 4;
}  // namespace ad_error

struct AdEvent {
  AdEventKind kind = AdEventKind::RewardedVideoOpened;
  std::string placement;  // the placement shown; empty for events that have none
  bool available = false;
  AdReward reward;
  AdError error;

  bool operator==(const AdEvent&) const = default;

  static AdEvent Of(AdEventKind kind, std::string_view placement = {});
  static AdEvent Availability(bool available);
  static AdEvent Rewarded(std::string_view placement, AdReward reward);
  static AdEvent Failed(AdEventKind kind, std::string_view placement, AdError error);
};

std::string_view ToString(AdEventKind kind);
// One readable line for logs and test messages, e.g.
// "rewarded video show failed AD_DAILY: error 2 no video available".
std::string Describe(const AdEvent& event);
std::ostream& operator<<(std::ostream& out, const AdEvent& event);

}  // namespace engine::services
