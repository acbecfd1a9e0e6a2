#pragma once
// An analytics service that keeps the events in memory, for tests of the game's events.
#include <vector>

#include "engine/services/Analytics.h"

namespace engine::services::testing {

class RecordingAnalytics final : public IAnalytics {
 public:
  void Initialize() override { ++initializeCount_; }
  void Send(const ProgressionEvent& event) override { events_.push_back(event); }

  int InitializeCount() const { return initializeCount_; }
  const std::vector<ProgressionEvent>& Events() const { return events_; }
  void Clear() {
    events_.clear();
    initializeCount_ = 0;
  }

 private:
  int initializeCount_ = 0;
  std::vector<ProgressionEvent> events_;
};

}  // namespace engine::services::testing
