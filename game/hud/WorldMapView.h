#pragma once
// What the world map adds to its city markers: the plane where it is, pointing where it flies,
// with "You are here" beside it, and the job's route from its origin to its destination. Sits
// on the world map's panel, so it draws only while the map is open; the map's cities are laid
// out with the same scale and centre. (The back inputs close the map through its ClosesOnBack.)
#include <optional>
#include <string_view>
#include <utility>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/ScreenOverlay.h"

namespace engine {
class TypeRegistry;
class MinimapLine;
}  // namespace engine

namespace game {

class FlightController;
class InGameUIHandler;

inline constexpr std::string_view kYouAreHere = "You are here";

class WorldMapView : public engine::Component, public engine::ScreenOverlay {
 public:
  engine::Ref<InGameUIHandler> hud;
  engine::Ref<FlightController> flight;
  engine::Ref<engine::MinimapLine> route;  // the job's route; folded to a point without a job
  float mapScale = 0.12f;                  // canvas units per world unit
  engine::Vec2 mapCentre{0.f, 0.f};        // the world's x and z drawn at the map's centre
  engine::Color planeColor{1.f, 0.35f, 0.2f, 1.f};
  engine::Color routeColor{1.f, 0.85f, 0.15f, 1.f};

  void OnEnable() override;
  void OnDisable() override;

  // A world point on the map drawn in area (the interface's area, the map filling it).
  engine::Vec2 MapPoint(const engine::Vec3& world, const engine::CanvasRect& area) const;
  // The route's two ends in the world, or none while no job runs.
  std::optional<std::pair<engine::Vec3, engine::Vec3>> Route() const;

  void DrawOverlay(engine::OverlayPainter& painter) override;

  static void Register(engine::TypeRegistry& types);

 private:
  void DrawRoute(engine::OverlayPainter& painter, const engine::CanvasRect& area) const;
  void DrawPlane(engine::OverlayPainter& painter, const engine::CanvasRect& area) const;
};

}  // namespace game
