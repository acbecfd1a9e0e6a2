#pragma once
// A scripted run's touches without a window: the interface is laid out on the canvas of the
// --size screen, clear of the overlays' strips (a shown banner), and each touch goes to the
// widgets as the window's pointer events do; while an overlay covers the screen (a full-screen
// advertisement) only it answers.
#include <vector>

#include "apps/kestrova/InputScript.h"
#include "engine/runtime/Math.h"
#include "engine/ui/backend/PointerRouter.h"

namespace engine {
class Engine;
}

namespace app {

class HeadlessTouches {
 public:
  HeadlessTouches(engine::Engine& engine, const engine::Vec2& screenPixels)
      : engine_(engine), screen_(screenPixels) {}

  // Touches in canvas units, in script order.
  void Apply(const std::vector<InputScript::Touch>& touches);

 private:
  engine::Engine& engine_;
  engine::Vec2 screen_;
  engine::ui_backend::PointerRouter pointers_;
};

}  // namespace app
