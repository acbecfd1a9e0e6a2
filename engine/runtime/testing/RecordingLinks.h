#pragma once
// For tests of links the game opens: while it lives the app acts as if it ran on the given
// system and every opened link is kept here instead of reaching a handler. Puts the previous
// system and handler back when it goes.
#include <string>
#include <vector>

#include "engine/runtime/Platform.h"

namespace engine::testing {

class RecordingLinks {
 public:
  explicit RecordingLinks(Platform platform)
      : previousPlatform_(platform::SetCurrent(platform)),
        previousHandler_(
            platform::SetLinkHandler([this](const std::string& url) { opened_.push_back(url); })) {}
  ~RecordingLinks() {
    platform::SetLinkHandler(std::move(previousHandler_));
    platform::SetCurrent(previousPlatform_);
  }
  RecordingLinks(const RecordingLinks&) = delete;
  RecordingLinks& operator=(const RecordingLinks&) = delete;

  // Every link opened so far, in order.
  const std::vector<std::string>& Opened() const { return opened_; }
  void Clear() { opened_.clear(); }

 private:
  Platform previousPlatform_;
  platform::LinkHandler previousHandler_;
  std::vector<std::string> opened_;
};

}  // namespace engine::testing
