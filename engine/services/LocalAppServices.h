#pragma once
// The app-services client the game ships with: nothing is missing on the device, so every
// check completes Available, on a worker thread as a real check would. Records and logs its
// calls; safe from any thread.
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/AppServices.h"
#include "engine/services/CallLog.h"

namespace engine::services {

class LocalAppServices final : public IAppServices {
 public:
  LocalAppServices() = default;
  LocalAppServices(const LocalAppServices&) = delete;
  LocalAppServices& operator=(const LocalAppServices&) = delete;
  // Waits for checks still running.
  ~LocalAppServices() override;

  void CheckAndFixDependenciesAsync(DependencyContinuation done) override;
  AppInstance DefaultInstance() override;

  // Returns once every check started so far has run its continuation.
  void WaitForChecks();

  // "CheckAndFixDependenciesAsync()", "DefaultInstance()", in the order they happened.
  std::vector<std::string> Calls() const { return calls_.Calls(); }

 private:
  CallLog calls_;
  std::mutex mutex_;  // guards checks_
  std::vector<std::future<void>> checks_;
};

}  // namespace engine::services
