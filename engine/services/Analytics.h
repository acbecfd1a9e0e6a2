#pragma once
// The analytics service: progression events (start, completion, failure of a stage of play),
// named by two or three levels such as "USER_FLOW", "LEVELS", "LEVEL_7", or by two levels
// and a score. Main thread only.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services {

enum class ProgressionStatus { Start, Complete, Fail };

std::string_view ToString(ProgressionStatus status);  // "Start", "Complete", "Fail"

struct ProgressionEvent {
  ProgressionStatus status = ProgressionStatus::Start;
  std::vector<std::string> levels;
  std::optional<int> score;
  bool operator==(const ProgressionEvent&) const = default;
};

// The event as its JSON line, for logs and test messages.
std::ostream& operator<<(std::ostream& out, const ProgressionEvent& event);

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;

  // Starts the service; called again each time the menu starts, which must be harmless.
  virtual void Initialize() = 0;
  // Sends one event. Failures are the service's own business: they are logged, never thrown.
  virtual void Send(const ProgressionEvent& event) = 0;

  // The three shapes of event the game sends.
  void Progression(ProgressionStatus status, std::string_view level1, std::string_view level2) {
    Send({status, {std::string(level1), std::string(level2)}, std::nullopt});
  }
  void Progression(ProgressionStatus status, std::string_view level1, std::string_view level2,
                   std::string_view level3) {
    Send({status, {std::string(level1), std::string(level2), std::string(level3)}, std::nullopt});
  }
  void Progression(ProgressionStatus status, std::string_view level1, std::string_view level2, int score) {
    Send({status, {std::string(level1), std::string(level2)}, score});
  }
};

}  // namespace engine::services
