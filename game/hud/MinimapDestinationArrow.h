#pragma once
// The arrow at the minimap's edge towards the job's destination while it lies beyond the
// minimap's picture. The destination is the end of the minimap's route line, so the arrow shows
// exactly while a route is drawn. Sits on the minimap camera's object, under the interface.
#include <optional>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/ScreenOverlay.h"

namespace engine {
class TypeRegistry;
class MinimapLine;
}  // namespace engine

namespace game {

struct EdgeArrow {
  engine::Vec2 tip;        // on the view's edge, less the inset
  engine::Vec2 direction;  // unit length, from the view's centre towards the target
};

// Where the arrow goes for a target at this point of the canvas: none when the target lies
// inside view shrunk by inset (it is on the map, or the view is too small to hold an arrow).
std::optional<EdgeArrow> EdgeArrowTowards(const engine::CanvasRect& view, const engine::Vec2& target,
                                          float inset);

class MinimapDestinationArrow : public engine::Component, public engine::ScreenOverlay {
 public:
  engine::Ref<engine::MinimapLine> route;  // its last point is the destination
  engine::Color color{0.35f, 1.f, 0.45f, 1.f};
  float size = 22.f;  // the arrow's length, in canvas units
  float inset = 6.f;  // kept between the tip and the minimap's edge

  void OnEnable() override;
  void OnDisable() override;

  Layer layer() const override { return Layer::UnderInterface; }
  void DrawOverlay(engine::OverlayPainter& painter) override;
  // The destination in the world, or none while no route is drawn.
  std::optional<engine::Vec3> Destination() const;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
