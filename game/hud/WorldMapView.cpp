/*
 * Draws the job's route and the plane over the world map, both placed by MapPoint, which lays the
 * world's x and z on the canvas. DrawOverlay draws the route first, so the plane's arrow stays on
 * top where they cross. Nothing is kept between draws: the route's ends, the plane's pose, the
 * scale and the centre are read each time, so a change to one of them shows at the next draw.
 */
#include "game/hud/WorldMapView.h"

#include <cmath>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/flight/FlightController.h"
#include "game/hud/InGameUIHandler.h"

namespace game {
namespace {

constexpr engine::Color kShade{0.f, 0.f, 0.f, 0.7f};
constexpr engine::Color kLabel{1.f, 1.f, 1.f, 1.f};

}  // namespace

void WorldMapView::OnEnable() {
  engine::overlays().Add(this);
}

void WorldMapView::OnDisable() {
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->overlays().Remove(this);
}

engine::Vec2 WorldMapView::MapPoint(const engine::Vec3& world, const engine::CanvasRect& area) const {
  // Height is dropped. With a scale of 0.12 and the centre at (0, 0), the world point (1000, 300,
  // -500) lands 120 to the right of the area's centre and 60 below it.
  return area.center() + (engine::Vec2{world.x, world.z} - mapCentre) * mapScale;
}

std::optional<std::pair<engine::Vec3, engine::Vec3>> WorldMapView::Route() const {
  const engine::MinimapLine* line = route.get();
  if (line == nullptr || line->points.size() < 2) return std::nullopt;
  const engine::Vec2 a = line->points.front(), b = line->points.back();
  // Compared exactly, so ends that differ at all still make a route, however short.
  if (a == b) return std::nullopt;
  const engine::Transform& t = line->transform();
  // The line's points are in its own space, with their second coordinate standing for local z, so
  // the ends follow the line's object when it is moved or turned.
  return std::pair{t.TransformPoint({a.x, 0.f, a.y}), t.TransformPoint({b.x, 0.f, b.y})};
}

void WorldMapView::DrawOverlay(engine::OverlayPainter& painter) {
  if (!isActiveAndEnabled()) return;
  // An advertisement over the whole screen stays on top of the map's marks.
  const engine::ScreenOverlay* cover = engine::overlays().Covering();
  if (cover != nullptr && cover != this) return;
  const engine::CanvasRect area = painter.interfaceArea();
  DrawRoute(painter, area);
  DrawPlane(painter, area);
}

void WorldMapView::DrawRoute(engine::OverlayPainter& painter, const engine::CanvasRect& area) const {
  const auto ends = Route();
  if (!ends) return;
  const engine::Vec2 from = MapPoint(ends->first, area), to = MapPoint(ends->second, area);
  // The wider dark shapes go down first and show as a rim: 2 units on each side of the line, 4
  // around the circle at the destination.
  painter.Line(from, to, kShade, 10.f);
  painter.Line(from, to, routeColor, 6.f);
  painter.FillCircle(to, 16.f, kShade);
  painter.FillCircle(to, 12.f, routeColor);
}

void WorldMapView::DrawPlane(engine::OverlayPainter& painter, const engine::CanvasRect& area) const {
  const FlightController* fc = flight.get();
  if (fc == nullptr) return;
  // Position and heading come from planeEngine where it is set, otherwise from the controller's
  // own object.
  const engine::GameObject* body = fc->planeEngine ? fc->planeEngine.get() : &fc->gameObject();
  const engine::Transform& t = body->transform();
  const engine::Vec2 at = MapPoint(t.position(), area);
  engine::Vec2 d{t.forward().x, t.forward().z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // A climbing or diving nose shortens the flattened heading, so it is scaled back to unit length:
  // (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8). When the nose points almost straight up or
  // down there is nothing to divide by, and the arrow points up the map.
  d = length > 1e-4f ? d / length : engine::Vec2{0.f, 1.f};
  const engine::Vec2 side{-d.y, d.x};
  const float k = 22.f;
  // With k at 22 the tip is 22 ahead of the plane's point, the wings 22 behind and 16.5 to either
  // side, and the notch 9.9 behind.
  const std::vector<engine::Vec2> arrow = {at + d * k, at - d * k + side * (k * 0.75f), at - d * (k * 0.45f),
                                           at - d * k - side * (k * 0.75f)};
  painter.FillCircle(at, k * 1.5f, {0.f, 0.f, 0.f, 0.35f});
  painter.FillTriangle(arrow[0], arrow[1], arrow[2], planeColor);
  painter.FillTriangle(arrow[0], arrow[2], arrow[3], planeColor);
  painter.Outline(arrow, kShade, 2.f);
  // Starts 37.4 to the right of the plane, just past the shaded circle's radius of 33, and does
  // not turn with the heading.
  const engine::CanvasRect label{at + engine::Vec2{k * 1.7f, -20.f},
                                 at + engine::Vec2{k * 1.7f + 260.f, 20.f}};
  painter.Text(label, kYouAreHere, 30.f, kLabel, engine::TextAlign::Left, true);
}

void WorldMapView::Register(engine::TypeRegistry& types) {
  using W = WorldMapView;
  types.Component<W>("WorldMapView")
      .Field("hud", &W::hud)
      .Field("flight", &W::flight)
      .Field("route", &W::route)
      .Field("mapScale", &W::mapScale)
      .Field("mapCentre", &W::mapCentre)
      .Field("planeColor", &W::planeColor)
      .Field("routeColor", &W::routeColor);
}

}  // namespace game
