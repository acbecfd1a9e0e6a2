/*
 * Draws an arrow head at the middle of a camera's viewport. The component is on the overlay list
 * while enabled, and every draw reads the Camera on its own object afresh, so a camera that is
 * moved, resized or switched off needs no further call here.
 */
#include "game/hud/MinimapMarker.h"

#include <vector>

#include "engine/app/Engine.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {

void MinimapMarker::OnEnable() {
  engine::overlays().Add(this);
}

void MinimapMarker::OnDisable() {
  // With no current engine there is no overlay list left to leave.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->overlays().Remove(this);
}

void MinimapMarker::DrawOverlay(engine::OverlayPainter& painter) {
  const engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
  if (camera == nullptr || !camera->isActiveAndEnabled()) return;
  const engine::Vec2 canvas = painter.canvasSize();
  // The viewport is held as fractions of the canvas: on a 1000 by 500 canvas a corner of (0.75,
  // 0.5) becomes (750, 250).
  const engine::CanvasRect view{camera->viewportMin * canvas, camera->viewportMax * canvas};
  const engine::Vec2 c = view.center();
  const float k = size;
  // At size 14 the tip is 14 above the centre, the wings 10.5 to either side and 14 below, and the
  // notch 6.3 below.
  const std::vector<engine::Vec2> arrow = {c + engine::Vec2{0.f, k}, c + engine::Vec2{k * 0.75f, -k},
                                           c + engine::Vec2{0.f, -k * 0.45f},
                                           c + engine::Vec2{-k * 0.75f, -k}};
  painter.PushClip(view);
  // An arrow head: two convex halves either side of its spine, outlined.
  painter.FillTriangle(arrow[0], arrow[1], arrow[2], color);
  painter.FillTriangle(arrow[0], arrow[2], arrow[3], color);
  painter.Outline(arrow, {0.f, 0.f, 0.f, 200.f / 255.f}, 2.f);
  painter.PopClip();
}

void MinimapMarker::Register(engine::TypeRegistry& types) {
  types.Component<MinimapMarker>("MinimapMarker")
      .Field("color", &MinimapMarker::color)
      .Field("size", &MinimapMarker::size);
}

}  // namespace game
