/*
 * Parks the continuation of each check until the test completes them, and passes on the status set
 * at completion, not the one in force when the check began. mutex_ guards the status and the
 * waiting list.
 */
#include "engine/services/testing/ScriptedAppServices.h"

#include <thread>

namespace engine::services::testing {

void ScriptedAppServices::SetStatus(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void ScriptedAppServices::CheckAndFixDependenciesAsync(DependencyContinuation done) {
  calls_.Add("CheckAndFixDependenciesAsync()");
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(done));
}

AppInstance ScriptedAppServices::DefaultInstance() {
  calls_.Add("DefaultInstance()");
  return AppInstance{"[DEFAULT]"};
}

std::vector<DependencyContinuation> ScriptedAppServices::TakePending() {
  std::lock_guard lock(mutex_);
  std::vector<DependencyContinuation> pending;
  // Emptying the list in one step under the lock hands each continuation out once, even if two
  // threads complete checks together.
  pending.swap(pending_);
  return pending;
}

size_t ScriptedAppServices::CompleteChecks() {
  std::vector<DependencyContinuation> pending = TakePending();
  DependencyStatus status;
  {
    std::lock_guard lock(mutex_);
    status = status_;
  }
  // No lock is held here, so a continuation may set the status or start a check; that check waits
  // for the next completion.
  for (auto& done : pending)
    if (done) done(status);
  return pending.size();
}

size_t ScriptedAppServices::CompleteChecksOnAnotherThread() {
  size_t count = 0;
  std::thread worker([&] { count = CompleteChecks(); });
  // The join must come before count is read, since the worker writes it by reference.
  worker.join();
  return count;
}

size_t ScriptedAppServices::PendingChecks() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace engine::services::testing
