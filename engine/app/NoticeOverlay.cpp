/*
 * Draws the notice, centred, on a red strip across the middle 80% of the canvas width, 20 to 110
 * units from the interface area's lower edge.
 */
#include "engine/app/NoticeOverlay.h"

namespace engine {

void NoticeOverlay::DrawOverlay(OverlayPainter& painter) {
  if (notice_.empty()) return;
  const Vec2 canvas = painter.canvasSize();
  const float bottom = painter.interfaceArea().min.y;
  const CanvasRect strip{{canvas.x * 0.1f, bottom + 20.f}, {canvas.x * 0.9f, bottom + 110.f}};
  painter.FillRect(strip, {120.f / 255.f, 24.f / 255.f, 24.f / 255.f, 235.f / 255.f}, 12.f);
  painter.Text(strip, notice_, 30.f, Color::White(), TextAlign::Center, false);
}

}  // namespace engine
