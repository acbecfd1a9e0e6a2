/*
 * Gives progression values their text. An event streams as the line JsonLinesAnalytics::ToJsonLine
 * builds, so that format is defined there alone.
 */
#include "engine/services/Analytics.h"

#include "engine/services/JsonLinesAnalytics.h"

namespace engine::services {

std::string_view ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached only by a value outside the enumerators.
  return "Unknown";
}

std::ostream& operator<<(std::ostream& out, const ProgressionEvent& event) {
  return out << JsonLinesAnalytics::ToJsonLine(event);
}

}  // namespace engine::services
