#pragma once
// An app-services client whose check outcome a test sets. Checks wait until the test completes
// them, on its own thread or on another one.
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/AppServices.h"
#include "engine/services/CallLog.h"

namespace engine::services::testing {

class ScriptedAppServices final : public IAppServices {
 public:
  void SetStatus(DependencyStatus status);

  void CheckAndFixDependenciesAsync(DependencyContinuation done) override;
  AppInstance DefaultInstance() override;

  // Runs the continuations of the checks started so far with the scripted status, here or on
  // a separate thread (joined before returning). Returns how many ran.
  size_t CompleteChecks();
  size_t CompleteChecksOnAnotherThread();
  size_t PendingChecks() const;

  // "CheckAndFixDependenciesAsync()", "DefaultInstance()", in the order they happened.
  std::vector<std::string> Calls() const { return calls_.Calls(); }

 private:
  std::vector<DependencyContinuation> TakePending();

  CallLog calls_;
  mutable std::mutex mutex_;
  DependencyStatus status_ = DependencyStatus::Available;
  std::vector<DependencyContinuation> pending_;
};

}  // namespace engine::services::testing
