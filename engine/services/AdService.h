#pragma once
// The ad mediation service as the game sees it: rewarded videos, interstitials and banners,
// shown by placement name, with their outcomes reported as events.
//
// Threading: every call is made on the main thread, and events reach listeners only from
// Pump(), which the runtime calls once per frame on the main thread. An implementation may
// learn of an outcome on any thread; it queues the event and Pump delivers it. Events raised
// while Pump delivers wait for the next Pump.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/services/AdEvent.h"

namespace engine::services {

enum class BannerSize { Banner, Large, Rectangle, Smart };  // Smart: adaptive to the screen
enum class BannerPosition { Top, Bottom };

std::string_view ToString(BannerSize size);
std::string_view ToString(BannerPosition position);

using AdListener = std::function<void(const AdEvent&)>;
using AdListenerId = std::uint64_t;

class IAdService {
 public:
  virtual ~IAdService() = default;

  // Diagnostics of the service's setup, written to the log only.
  virtual void ValidateIntegration() = 0;
  // Version text of the service's engine bridge, for the log.
  virtual std::string BridgeVersion() const = 0;
  // Starts the service with its application key; later calls are ignored.
  virtual void Init(std::string_view appKey) = 0;

  virtual bool IsRewardedVideoAvailable() const = 0;
  // Outcome: opened, started, ended and rewarded when watched to the end, then closed; or
  // closed without a reward; or show failed.
  virtual void ShowRewardedVideo(std::string_view placement) = 0;

  // Outcome: interstitial ready or load failed.
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  // Empty placement: the service's default. Outcome: opened and show succeeded, later closed;
  // or show failed. An interstitial never rewards.
  virtual void ShowInterstitial(std::string_view placement) = 0;

  // Outcome: banner loaded or load failed. A loaded banner stays hidden until displayed.
  virtual void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void DestroyBanner() = 0;

  // The app went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool paused) = 0;

  // Listeners are called for every event in the order they were added. A listener removed
  // while Pump delivers receives nothing more, not even the rest of the current event.
  virtual AdListenerId AddListener(AdListener listener) = 0;
  virtual void RemoveListener(AdListenerId id) = 0;
  // Delivers the events queued so far. Called by the runtime once per frame.
  virtual void Pump() = 0;
};

}  // namespace engine::services
