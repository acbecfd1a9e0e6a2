/*
 * Draws an arrow at the edge of the minimap camera's view when the route's end lies outside it.
 * The component joins the engine's overlays while enabled; DrawOverlay then takes the end from the
 * route line, projects it to the canvas and lets EdgeArrowTowards decide whether and where an
 * arrow is needed.
 */
#include "game/hud/MinimapDestinationArrow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {

// For a view from 0 to 200 on both axes with inset 10, the half size is 90; a target at (400, 100)
// gives t = 90 / 300 = 0.3, so the tip is (190, 100), pointing along (1, 0). A target within the
// inset box, or an inset that leaves no box, gives no arrow.
std::optional<EdgeArrow> EdgeArrowTowards(const engine::CanvasRect& view, const engine::Vec2& target,
                                          float inset) {
  const engine::Vec2 c = view.center();
  const engine::Vec2 half = view.size() * 0.5f - engine::Vec2{inset, inset};
  if (half.x <= 0.f || half.y <= 0.f) return std::nullopt;
  const engine::Vec2 d = target - c;
  if (std::abs(d.x) <= half.x && std::abs(d.y) <= half.y) return std::nullopt;
  constexpr float kNone = std::numeric_limits<float>::infinity();
  // The ray from the centre leaves the inset box through the side it reaches first.
  const float t =
      std::min(d.x != 0.f ? half.x / std::abs(d.x) : kNone, d.y != 0.f ? half.y / std::abs(d.y) : kNone);
  // Cannot be zero: a target at the centre has already returned above.
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  return EdgeArrow{c + d * t, d / length};
}

void MinimapDestinationArrow::OnEnable() {
  engine::overlays().Add(this);
}

void MinimapDestinationArrow::OnDisable() {
  // The engine may already be gone when this runs at shutdown, hence the null test.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->overlays().Remove(this);
}

std::optional<engine::Vec3> MinimapDestinationArrow::Destination() const {
  const engine::MinimapLine* line = route.get();
  if (line == nullptr || !line->isActiveAndEnabled() || line->points.size() < 2) return std::nullopt;
  const engine::Vec2 from = line->points.front(), to = line->points.back();
  if (from == to) return std::nullopt;  // no job: the route is folded to a point
  // The line's flat points lie in its local x-z plane, so y becomes z.
  return line->transform().TransformPoint({to.x, 0.f, to.y});
}

void MinimapDestinationArrow::DrawOverlay(engine::OverlayPainter& painter) {
  const engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
  if (camera == nullptr || !camera->isActiveAndEnabled()) return;
  const std::optional<engine::Vec3> destination = Destination();
  if (!destination) return;
  const engine::Vec2 canvas = painter.canvasSize();
  const engine::CanvasRect view{camera->viewportMin * canvas, camera->viewportMax * canvas};
  const engine::Vec3 at = camera->WorldToScreenPoint(*destination, canvas);
  const std::optional<EdgeArrow> arrow = EdgeArrowTowards(view, {at.x, at.y}, inset);
  if (!arrow) return;
  const engine::Vec2 d = arrow->direction;
  const engine::Vec2 side{-d.y, d.x};
  // The tip stays at the edge and the body reaches back towards the centre; a size of 10 makes a
  // base 12 wide.
  const engine::Vec2 base = arrow->tip - d * size;
  const std::vector<engine::Vec2> shape = {arrow->tip, base + side * (size * 0.6f),
                                           base - side * (size * 0.6f)};
  painter.PushClip(view);
  painter.FillTriangle(shape[0], shape[1], shape[2], color);
  painter.Outline(shape, {0.f, 0.f, 0.f, 200.f / 255.f}, 2.f);
  painter.PopClip();
}

void MinimapDestinationArrow::Register(engine::TypeRegistry& types) {
  using A = MinimapDestinationArrow;
  types.Component<A>("MinimapDestinationArrow")
      .Field("route", &A::route)
      .Field("color", &A::color)
      .Field("size", &A::size)
      .Field("inset", &A::inset);
}

}  // namespace game
