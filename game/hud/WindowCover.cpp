/*
 * Works out a backdrop's colour and touch blocking anew on every call from whether another listed
 * window is open, so closing that window undoes the cover by itself.
 */
#include "game/hud/WindowCover.h"

#include "engine/runtime/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

bool WindowCover::OverAnotherWindow() const {
  for (const auto& window : below)
    if (window && window.get() != &gameObject() && window->activeInHierarchy()) return true;
  return false;
}

void WindowCover::Apply() {
  auto* backdrop = gameObject().GetComponent<engine::Image>();
  if (backdrop == nullptr) return;
  const bool over = OverAnotherWindow();
  backdrop->color = over ? covering : dimmed;
  backdrop->raycastTarget = over || touchesOverFlight;
}

void WindowCover::Register(engine::TypeRegistry& types) {
  types.Component<WindowCover>("WindowCover")
      .Field("below", &WindowCover::below)
      .Field("dimmed", &WindowCover::dimmed)
      .Field("covering", &WindowCover::covering)
      .Field("touchesOverFlight", &WindowCover::touchesOverFlight);
}

}  // namespace game
