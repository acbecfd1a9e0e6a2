#pragma once
// The app-services platform: before its other services are used, its dependencies on the
// device are checked (and fixed where possible), asynchronously.
#include <functional>
#include <string>
#include <string_view>

namespace engine::services {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdating = 5,
  UnavailableUpdateRequired = 6,
  UnavailableOther = 7,
};
std::string_view ToString(DependencyStatus status);

struct AppInstance {
  std::string name;
};

using DependencyContinuation = std::function<void(DependencyStatus)>;

class IAppServices {
 public:
  virtual ~IAppServices() = default;
  // Starts the check and returns at once. `done` runs once with the outcome, possibly on
  // another thread: it may touch only this service and the log, nothing of the game.
  virtual void CheckAndFixDependenciesAsync(DependencyContinuation done) = 0;
  // The service's default application instance. Safe from any thread.
  virtual AppInstance DefaultInstance() = 0;
};

}  // namespace engine::services
