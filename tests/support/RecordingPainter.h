/*
 * Stands in for a real painter so that a test can check an overlay's drawing without a screen.
 * Triangles, lines and texts are kept in call order with their positions, while the other shapes
 * are merely counted. Nothing is cleared between draws, so records add up over the painter's life.
 */
#pragma once
// A painter that keeps what the overlays draw, on a 1920x1080 canvas whose top 64 units a
// banner keeps.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/ScreenOverlay.h"

namespace testing_support {

class RecordingPainter final : public engine::OverlayPainter {
 public:
  using Vec2 = engine::Vec2;
  struct Triangle {
    Vec2 a, b, c;
    engine::Color color;
  };

  Vec2 canvasSize() const override { return {1920, 1080}; }
  // The area starts at y 0 and ends at 1080 - 64 = 1016; y grows upwards, so the strip left out is
  // at the top.
  engine::CanvasRect interfaceArea() const override { return {{0, 0}, {1920, 1016}}; }
  void FillRect(const engine::CanvasRect&, const engine::Color&, float) override { ++shapes; }
  void FillGradient(const engine::CanvasRect&, const engine::Color&, const engine::Color&,
                    const engine::Color&, const engine::Color&) override {
    ++shapes;
  }
  void FillCircle(const Vec2&, float, const engine::Color&) override { ++shapes; }
  void FillTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const engine::Color& color) override {
    // The centre is the mean of the corners: (0,0), (3,0), (0,3) gives (1,1). Both lists grow
    // together, so an index means the same triangle in each.
    triangles.push_back((a + b + c) / 3.f);
    corners.push_back({a, b, c, color});
  }
  void Line(const Vec2& a, const Vec2& b, const engine::Color&, float) override { lines.emplace_back(a, b); }
  void Outline(const std::vector<Vec2>&, const engine::Color&, float) override { ++shapes; }
  void Text(const engine::CanvasRect& r, std::string_view text, float, const engine::Color&,
            engine::TextAlign, bool) override {
    // The text is copied because a string_view does not own its characters.
    texts.emplace_back(std::string(text), r.center());
  }
  // Clips are ignored, so drawing outside a clip is recorded as well.
  void PushClip(const engine::CanvasRect&) override {}
  void PopClip() override {}

  int shapes = 0;
  std::vector<Vec2> triangles;    // their centres
  std::vector<Triangle> corners;  // as drawn, the first corner first
  std::vector<std::pair<Vec2, Vec2>> lines;
  std::vector<std::pair<std::string, Vec2>> texts;
};

}  // namespace testing_support
