#pragma once
// Drawing over the 3D picture by whoever owns what is drawn (an advertisement, a marker on a
// map), through a painter the interface backend offers. Overlays are not widgets: they draw
// in canvas units (1080 high, y up from the bottom left, as the interface's layout) and may
// keep a strip along the top or bottom edge for themselves, or cover the whole screen and
// take every touch while they do.
#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/runtime/Color.h"
#include "engine/runtime/Math.h"

namespace engine {

struct CanvasRect {
  Vec2 min{0.f, 0.f};
  Vec2 max{0.f, 0.f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(const Vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

enum class TextAlign { Center = 0, Left = 1, Right = 2 };

class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  virtual Vec2 canvasSize() const = 0;
  // Where the interface is laid out: the canvas less the strips overlays keep.
  virtual CanvasRect interfaceArea() const = 0;
  virtual void FillRect(const CanvasRect& r, const Color& c, float rounding) = 0;
  // Corners' colours: top left, top right, bottom right, bottom left.
  virtual void FillGradient(const CanvasRect& r, const Color& topLeft, const Color& topRight,
                            const Color& bottomRight, const Color& bottomLeft) = 0;
  virtual void FillCircle(const Vec2& centre, float radius, const Color& c) = 0;
  virtual void FillTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color& color) = 0;
  virtual void Line(const Vec2& a, const Vec2& b, const Color& c, float thickness) = 0;
  virtual void Outline(const std::vector<Vec2>& points, const Color& c, float thickness) = 0;  // closed
  virtual void Text(const CanvasRect& r, std::string_view text, float size, const Color& c, TextAlign align,
                    bool shadow) = 0;
  // Draws only inside r until PopClip.
  virtual void PushClip(const CanvasRect& r) = 0;
  virtual void PopClip() = 0;
};

class ScreenOverlay {
 public:
  enum class Layer { UnderInterface, OverInterface };
  virtual ~ScreenOverlay() = default;
  virtual Layer layer() const { return Layer::OverInterface; }
  // Strips along the top and bottom edges kept for the overlay; the interface is laid out
  // between them, so no control hides under it.
  virtual float ReservedTop(const Vec2& canvasSize) const {
    (void)canvasSize;
    return 0.f;
  }
  virtual float ReservedBottom(const Vec2& canvasSize) const {
    (void)canvasSize;
    return 0.f;
  }
  virtual void DrawOverlay(OverlayPainter& painter) = 0;
  // While true the overlay covers the screen: the interface gets no touches, and touches that
  // land go to PressOverlay (at a point of a canvas of canvasSize).
  virtual bool CoversScreen() const { return false; }
  virtual void PressOverlay(const Vec2& at, const Vec2& canvasSize) {
    (void)at;
    (void)canvasSize;
  }
};

// The overlays drawn in a window, in the order they were added; their owners add and remove
// them. Holds no ownership.
class OverlayList {
 public:
  void Add(ScreenOverlay* overlay) {
    if (overlay != nullptr && std::find(items_.begin(), items_.end(), overlay) == items_.end())
      items_.push_back(overlay);
  }
  void Remove(ScreenOverlay* overlay) {
    items_.erase(std::remove(items_.begin(), items_.end(), overlay), items_.end());
  }
  const std::vector<ScreenOverlay*>& items() const { return items_; }
  // The first overlay covering the screen, or none.
  ScreenOverlay* Covering() const {
    for (ScreenOverlay* o : items_)
      if (o->CoversScreen()) return o;
    return nullptr;
  }

 private:
  std::vector<ScreenOverlay*> items_;
};

}  // namespace engine
