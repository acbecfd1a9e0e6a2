/*
 * Feeds a script's touches to one PointerRouter kept between calls, working out canvas and
 * covering overlay afresh for each touch, since an earlier touch may have changed them.
 */
#include "apps/kestrova/HeadlessTouches.h"

#include "engine/app/Engine.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/backend/UiLayout.h"

namespace app {

void HeadlessTouches::Apply(const std::vector<InputScript::Touch>& touches) {
  namespace ui = engine::ui_backend;
  for (const InputScript::Touch& t : touches) {
    const ui::Canvas canvas = ui::ClearOfOverlays(ui::Canvas::ForScreen(screen_), engine_.overlays());
    const engine::Vec2 at{t.x, t.y};
    if (engine::ScreenOverlay* cover = engine_.overlays().Covering()) {
      // Moves and releases are swallowed as well while the screen is covered, so pointers_ hears
      // nothing of them.
      if (t.phase == 0) cover->PressOverlay(at, canvas.size);
      continue;
    }
    // Every touch sees the interface as the one before left it.
    const auto nodes = ui::LayoutInterface(engine_.runtime(), canvas);
    if (t.phase == 0)
      pointers_.Down(t.pointer, at, nodes);
    else if (t.phase == 2)
      pointers_.Up(t.pointer, at, nodes);
    else
      pointers_.Move(t.pointer, at, nodes);
  }
}

}  // namespace app
