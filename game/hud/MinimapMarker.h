#pragma once
// The player's arrow on the minimap. The minimap camera hangs over the player, turned with the
// heading, so an arrow in the middle of its picture, pointing up, is where the player is and
// where the player goes. Sits on the minimap camera's object; drawn under the interface.
#include "engine/runtime/Component.h"
#include "engine/ui/ScreenOverlay.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class MinimapMarker : public engine::Component, public engine::ScreenOverlay {
 public:
  engine::Color color{1.f, 0.85f, 0.15f, 1.f};
  float size = 14.f;  // half the arrow's length, in canvas units

  void OnEnable() override;
  void OnDisable() override;

  Layer layer() const override { return Layer::UnderInterface; }
  void DrawOverlay(engine::OverlayPainter& painter) override;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
