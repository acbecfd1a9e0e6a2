#pragma once
// The game's side of the ad service: it starts the service, shows the placements the game asks
// for, and pays a rewarded video's reward by running the callback of the latest request once
// the service reports the video rewarded. Closed interstitials are loaded again at once, and a
// loaded banner is displayed.
#include <functional>
#include <optional>
#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/services/AdService.h"
#include "game/services/Ads.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A parameterless reward callback with the name of its target operation (for the log).
struct AdRewardCallback {
  std::string target;  // e.g. "JobSystem.MissionComplete"
  std::function<void()> call;

  void operator()() const {
    if (call) call();
  }
  explicit operator bool() const { return static_cast<bool>(call); }
};

class AdManager : public engine::Component {
 public:
  // The most recently started manager; none once it is destroyed.
  static engine::Ref<AdManager> instance;
  // The started manager; throws NullReferenceError when there is none.
  static AdManager& Instance();

  // The latest request's callback. A new request replaces it; a reward leaves it in place.
  std::optional<AdRewardCallback> tempReward;

  // Keeps rewardFunction for the next reward and shows the placement: a rewarded video for
  // AD_DAILY, AD_RETRY and AD_X2MISIONFINISH, an interstitial for INT_GOTOMENU and
  // INT_10MINUTE, nothing for anything else. Returns at once; the reward comes with a later
  // frame's events.
  void CallAddAndExecuteFunctionAfterSucces(ads placement, AdRewardCallback rewardFunction);

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  static void Register(engine::TypeRegistry& types);

 private:
  void OnAdEvent(const engine::services::AdEvent& event);

  std::optional<engine::services::AdListenerId> listener_;
};

}  // namespace game
