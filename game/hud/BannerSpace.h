#pragma once
// Keeps the top banner's strip clear of the HUD from the scene's first frame. The banner is
// asked for as the scene starts but arrives some frames later; without this the whole HUD
// would jump down when it does. The interface keeps the taller of this strip and the banner's.
#include "engine/runtime/Component.h"
#include "engine/ui/ScreenOverlay.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class BannerSpace : public engine::Component, public engine::ScreenOverlay {
 public:
  float height = 64.f;  // canvas units: the strip an adaptive top banner takes

  void OnEnable() override;
  void OnDisable() override;

  float ReservedTop(const engine::Vec2& canvasSize) const override;
  void DrawOverlay(engine::OverlayPainter& painter) override { (void)painter; }

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
