#include "game/services/AdManager.h"

#include <utility>

#include "engine/app/Engine.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"

namespace game {
namespace {

using engine::services::AdEvent;
using engine::services::AdEventKind;

engine::services::IAdService& AdService() {
  auto& ads = engine::serviceHub().ads;
  if (!ads) throw engine::NullReferenceError("AdManager: the service hub has no ad service");
  return *ads;
}

bool IsFailure(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::RewardedVideoShowFailed:
    case AdEventKind::InterstitialLoadFailed:
    case AdEventKind::InterstitialShowFailed:
    case AdEventKind::BannerLoadFailed:
      return true;
    default:
      return false;
  }
}

}  // namespace

engine::Ref<AdManager> AdManager::instance;

AdManager& AdManager::Instance() {
  if (!instance) throw engine::NullReferenceError("no AdManager has started: AdManager::instance is none");
  return *instance;
}

void AdManager::CallAddAndExecuteFunctionAfterSucces(ads placement, AdRewardCallback rewardFunction) {
  tempReward = std::move(rewardFunction);
  engine::log::Info("Name of function to be executed for reward {}", tempReward->target);
  switch (placement) {
    case ads::AD_DAILY:
    case ads::AD_RETRY:
    case ads::AD_X2MISIONFINISH:
      AdService().ShowRewardedVideo(AdName(placement));
      break;
    case ads::INT_GOTOMENU:
    case ads::INT_10MINUTE:
      AdService().ShowInterstitial(AdName(placement));
      break;
    case ads::BANNER_TOP:
    default:
      // Banners are loaded and shown by the HUD; other values have nothing to show.
      break;
  }
}

void AdManager::OnEnable() {
  if (listener_) return;
  // OnDisable removes the listener, and the runtime calls it before the manager is destroyed
  // (on its own, with its object or with its scene), so the listener never outlives `this`.
  listener_ = AdService().AddListener([this](const AdEvent& event) { OnAdEvent(event); });
}

void AdManager::OnDisable() {
  if (!listener_) return;
  AdService().RemoveListener(*listener_);
  listener_.reset();
}

void AdManager::Start() {
  auto& service = AdService();
  engine::log::Info("ads: validating the integration");
  service.ValidateIntegration();
  engine::log::Info("ads: bridge version {}", service.BridgeVersion());
  const std::string& appKey = engine::serviceHub().config.adAppKey;
  engine::log::Info("ads: starting with app key {}", engine::services::MaskSecret(appKey));
  service.Init(appKey);
  service.LoadInterstitial();
  instance = this;
}

void AdManager::OnApplicationPause(bool paused) {
  engine::log::Info("ads: application paused {}", paused);
  AdService().OnApplicationPause(paused);
}

void AdManager::OnAdEvent(const AdEvent& event) {
  switch (event.kind) {
    case AdEventKind::RewardedVideoRewarded:
      // Whatever the placement, the reward is the latest request's.
      engine::log::Info("ads: rewarded video paid {} {}", event.reward.amount, event.reward.name);
      if (tempReward) {
        // Runs a copy: a callback that asks for another video replaces tempReward, and with it
        // the function that is running, while it runs.
        const AdRewardCallback reward = *tempReward;
        reward();
      }
      break;
    case AdEventKind::InterstitialClosed:
      engine::log::Info("ads: {}; loading the next interstitial", Describe(event));
      AdService().LoadInterstitial();
      break;
    case AdEventKind::BannerLoaded:
      engine::log::Info("ads: {}; displaying it", Describe(event));
      AdService().DisplayBanner();
      break;
    default:
      // Failed shows and loads are expected (no fill, no network): a warning with the
      // service's error code and description.
      if (IsFailure(event.kind))
        engine::log::Warning("ads: {}", Describe(event));
      else
        engine::log::Info("ads: {}", Describe(event));
      break;
  }
}

void AdManager::Register(engine::TypeRegistry& types) {
  types.Component<AdManager>("AdManager");
}

}  // namespace game
