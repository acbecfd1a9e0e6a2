#pragma once
// The calls a local or scripted service received, in order, as readable lines such as
// "ShowRewardedVideo(AD_DAILY)". Thread-safe: the app-services check records from its worker.
#include <mutex>
#include <string>
#include <vector>

namespace engine::services {

class CallLog {
 public:
  void Add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace engine::services
