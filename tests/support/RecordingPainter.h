#pragma once
// An overlay painter that keeps what the overlays draw, on a 1920 x 1080 canvas whose top strip
// (a banner's) is kept out of the interface.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/ScreenOverlay.h"

namespace testing_support {

// A painter that keeps what the overlays draw.
class RecordingPainter final : public engine::OverlayPainter {
 public:
  engine::Vec2 canvasSize() const override { return {1920, 1080}; }
  engine::CanvasRect interfaceArea() const override { return {{0, 0}, {1920, 1016}}; }
  void FillRect(const engine::CanvasRect&, const engine::Color&, float) override { ++shapes; }
  void FillGradient(const engine::CanvasRect&, const engine::Color&, const engine::Color&,
                    const engine::Color&, const engine::Color&) override {
    ++shapes;
  }
  void FillCircle(const engine::Vec2&, float, const engine::Color&) override { ++shapes; }
  void FillTriangle(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& c,
                    const engine::Color&) override {
    triangles.push_back((a + b + c) / 3.f);
  }
  void Line(const engine::Vec2& a, const engine::Vec2& b, const engine::Color&, float) override {
    lines.emplace_back(a, b);
  }
  void Outline(const std::vector<engine::Vec2>&, const engine::Color&, float) override { ++shapes; }
  void Text(const engine::CanvasRect& r, std::string_view text, float, const engine::Color&,
            engine::TextAlign, bool) override {
    texts.emplace_back(std::string(text), r.center());
  }
  void PushClip(const engine::CanvasRect&) override {}
  void PopClip() override {}

  int shapes = 0;
  std::vector<engine::Vec2> triangles;
  std::vector<std::pair<engine::Vec2, engine::Vec2>> lines;
  std::vector<std::pair<std::string, engine::Vec2>> texts;
};

}  // namespace testing_support
