#pragma once
// A scripted run's touches without a window: the interface is laid out on the canvas of the
// --size screen, clear of a shown banner, and each touch goes to the widgets as the window's
// pointer events do; while a full-screen advertisement is up only its close button answers.
#include <vector>

#include "apps/kestrova/InputScript.h"
#include "engine/runtime/Math.h"
#include "engine/ui/backend/PointerRouter.h"

namespace engine {
class Runtime;
}

namespace app {

class HeadlessTouches {
 public:
  HeadlessTouches(engine::Runtime& runtime, const engine::Vec2& screenPixels)
      : runtime_(runtime), screen_(screenPixels) {}

  // Touches in canvas units, in script order.
  void Apply(const std::vector<InputScript::Touch>& touches);

 private:
  engine::Runtime& runtime_;
  engine::Vec2 screen_;
  engine::ui_backend::PointerRouter pointers_;
};

}  // namespace app
