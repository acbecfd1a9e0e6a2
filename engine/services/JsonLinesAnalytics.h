#pragma once
// The analytics sink the game ships with: each event becomes one compact JSON line appended
// to a file in the data folder, e.g.
//   {"status":"Start","levels":["USER_FLOW","LEVELS"],"score":3}
// Each line is flushed as it is written, so a killed app loses at most the event being sent.
// A file that cannot be written is logged as an error and the event is dropped.
#include <filesystem>

#include "engine/services/Analytics.h"

namespace engine::services {

class JsonLinesAnalytics final : public IAnalytics {
 public:
  explicit JsonLinesAnalytics(std::filesystem::path file);

  void Initialize() override;
  void Send(const ProgressionEvent& event) override;

  const std::filesystem::path& File() const { return file_; }

  // The line written for an event, without its line break.
  static std::string ToJsonLine(const ProgressionEvent& event);

 private:
  std::filesystem::path file_;
};

}  // namespace engine::services
