#pragma once
// A message about the game itself (progress that cannot be saved), in a strip along the
// bottom of the interface over everything; the game goes on under it.
#include <string>

#include "engine/ui/ScreenOverlay.h"

namespace engine {

class NoticeOverlay final : public ScreenOverlay {
 public:
  explicit NoticeOverlay(const std::string& notice) : notice_(notice) {}
  void DrawOverlay(OverlayPainter& painter) override;

 private:
  const std::string& notice_;  // empty while there is nothing to say
};

}  // namespace engine
