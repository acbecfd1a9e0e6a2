#include "apps/kestrova/HeadlessTouches.h"

#include "engine/runtime/Runtime.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/ServiceHub.h"
#include "engine/ui/backend/UiLayout.h"

namespace app {

void HeadlessTouches::Apply(const std::vector<InputScript::Touch>& touches) {
  namespace ui = engine::ui_backend;
  for (const InputScript::Touch& t : touches) {
    engine::services::HouseAdService* ads = runtime_.services().houseAds;
    const ui::Canvas screen = ui::Canvas::ForScreen(screen_);
    const ui::Canvas canvas = ads != nullptr ? ui::ClearOfBanner(screen, ads->Banner()) : screen;
    const engine::Vec2 at{t.x, t.y};
    if (ads != nullptr) {
      if (const engine::services::AdOverlay* overlay = ads->ActiveOverlay()) {
        if (t.phase == 0 && overlay->closable && ui::AdCloseRect(canvas).Contains(at)) ads->CloseOverlay();
        continue;
      }
    }
    // Every touch sees the interface as the one before left it.
    const auto nodes = ui::LayoutInterface(runtime_, canvas);
    if (t.phase == 0)
      pointers_.Down(t.pointer, at, nodes);
    else if (t.phase == 2)
      pointers_.Up(t.pointer, at, nodes);
    else
      pointers_.Move(t.pointer, at, nodes);
  }
}

}  // namespace app
