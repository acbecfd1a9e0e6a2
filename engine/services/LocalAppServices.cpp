/*
 * Answers each dependency check with Available from its own std::async task and keeps the task's
 * future in a list guarded by mutex_. WaitForChecks and the destructor wait on those futures, and
 * each new check first drops the finished ones.
 */
#include "engine/services/LocalAppServices.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/runtime/Log.h"

namespace engine::services {

std::string_view ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "Unknown";
}

LocalAppServices::~LocalAppServices() {
  WaitForChecks();
}

void LocalAppServices::CheckAndFixDependenciesAsync(DependencyContinuation done) {
  calls_.Add("CheckAndFixDependenciesAsync()");
  log::Info("app services: checking dependencies");
  // launch::async is needed: a deferred task would not start until someone waited, and its future
  // would not test as ready below.
  auto check = std::async(std::launch::async, [continuation = std::move(done)] {
    log::Info("app services: dependencies available (local)");
    if (!continuation) return;
    // An exception leaving the task would only be stored in its future, and wait() does not
    // rethrow it, so it is logged here.
    try {
      continuation(DependencyStatus::Available);
    } catch (const std::exception& e) {
      log::Error("app services: the dependency check's continuation failed: {}", e.what());
    } catch (...) {
      log::Error("app services: the dependency check's continuation failed");
    }
  });
  std::lock_guard lock(mutex_);
  // Forget the checks that are over, so repeated menu starts do not pile them up.
  std::erase_if(checks_, [](const std::future<void>& f) {
    // Unfinished futures must stay: destroying one from std::async blocks until its task ends,
    // here with mutex_ held.
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  checks_.push_back(std::move(check));
}

AppInstance LocalAppServices::DefaultInstance() {
  calls_.Add("DefaultInstance()");
  return AppInstance{"[DEFAULT]"};
}

void LocalAppServices::WaitForChecks() {
  // The futures are swapped out under the lock but waited for outside it, so a continuation that
  // starts another check can still take mutex_. A continuation must not call this itself, as it
  // could wait on its own future.
  std::vector<std::future<void>> checks;
  {
    std::lock_guard lock(mutex_);
    checks.swap(checks_);
  }
  for (auto& check : checks) check.wait();
}

}  // namespace engine::services
