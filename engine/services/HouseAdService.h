#pragma once
// The ad service the game ships with: our own full-screen advertisements, no network. A shown
// advertisement is an overlay that the renderer draws from ActiveOverlay(); the runtime runs it
// with Advance() each frame, in real (unscaled) time, and the overlay's close button calls
// CloseOverlay() (ServiceHub::Update advances and pumps in one call). A rewarded video pays out only when
// watched to the end; closed before that, it reports closed without a reward. Interstitials can be closed at
// once and never reward. Banners only keep their state here, for the renderer; a banner asked
// for before Init loads when the service starts.
//
// Main thread only, like every ad service (see AdService.h): events are delivered by Pump().
#include <optional>
#include <string>

#include "engine/services/AdEventQueue.h"
#include "engine/services/AdService.h"
#include "engine/services/ServiceConfig.h"

namespace engine::services {

enum class AdOverlayKind { RewardedVideo, Interstitial };

struct AdOverlay {
  AdOverlayKind kind = AdOverlayKind::Interstitial;
  std::string placement;
  float secondsWatched = 0;
  float lengthSeconds = 0;
  bool closable = false;  // the close button is shown
  bool rewarded = false;  // a rewarded video that was watched to the end
};

struct BannerState {
  bool loaded = false;
  bool shown = false;
  BannerSize size = BannerSize::Banner;
  BannerPosition position = BannerPosition::Bottom;
  std::string placement;
};

class HouseAdService final : public QueuedAdService {
 public:
  explicit HouseAdService(HouseAdSettings settings);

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

  // The advertisement on screen, or null.
  const AdOverlay* ActiveOverlay() const { return overlay_ ? &*overlay_ : nullptr; }
  // Plays the overlay on by real seconds; nothing moves while the app is paused.
  void Advance(float unscaledSeconds);
  // The player's close button. False, with nothing changed, when there is no overlay or its
  // close button is not shown yet.
  bool CloseOverlay();

  const BannerState& Banner() const { return banner_; }
  bool Initialized() const { return initialized_; }
  const HouseAdSettings& Settings() const { return settings_; }

 private:
  bool RefuseWhileShowing(AdEventKind failKind, std::string_view placement);

  HouseAdSettings settings_;
  bool initialized_ = false;
  bool paused_ = false;
  bool interstitialReady_ = false;
  std::optional<AdOverlay> overlay_;
  BannerState banner_;
  std::optional<BannerState> pendingBanner_;  // asked for before Init
};

}  // namespace engine::services
