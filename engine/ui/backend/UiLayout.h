#pragma once
// Where the interface's widgets are on screen. The canvas is the 1920x1080 reference canvas
// scaled by the window's height: it is always 1080 units high and as wide as the window's
// aspect makes it (1440 at 4:3, 1920 at 16:9, 2520 at 21:9), so anchored rectangles keep
// their corners and edges on every screen. Units: reference pixels, y up from the bottom left.
#include <optional>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScreenOverlay.h"
#include "engine/ui/Widgets.h"

namespace engine {
class Runtime;
}

namespace engine::ui_backend {

inline constexpr float kReferenceHeight = 1080.f;

using Rect = CanvasRect;

struct Canvas {
  Vec2 size{1920.f, kReferenceHeight};  // reference units
  float scale = 1.f;                    // screen pixels per reference unit
  // The strips along the top and bottom edges that overlays keep (a shown banner); the
  // interface is laid out between them, so no control hides under an advertisement.
  float bannerTop = 0.f, bannerBottom = 0.f;
  // The canvas of a screen of this many pixels.
  static Canvas ForScreen(const Vec2& pixels);
  // Screen pixels (x right, y down from the top left, as the window reports) to canvas units.
  Vec2 FromScreen(const Vec2& pixels) const;
  Vec2 ToScreen(const Vec2& units) const;
};

// A widget's rectangle inside its parent's: anchors, pivot, position and size.
Rect PlaceRect(const UIRect& rect, const Rect& parent);

// One object of the interface, in drawing order (parents before children, earlier siblings
// first, so later ones are on top).
struct UiNode {
  GameObject* object = nullptr;
  Rect rect;
  int parent = -1;         // index of the nearest enclosing node, -1 at the top
  Image* image = nullptr;  // enabled widgets only
  Text* text = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  Joystick* joystick = nullptr;
  InputField* input = nullptr;
  ScrollView* scroll = nullptr;
  // Takes the pointer: a touchable image, a button, a slider, a joystick, a text field or a
  // scroll view.
  bool target = false;
  // Inside a scroll view: drawn and touched only within clip (the views' rectangles met).
  bool clipped = false;
  Rect clip;

  // Whether point is on this node where it can be seen.
  bool Shows(const Vec2& point) const { return rect.Contains(point) && (!clipped || clip.Contains(point)); }
};

// Every active widget of the loaded scenes (the active one, then the kept-across-loads one).
// An object without a UIRect fills its parent's rectangle; a top-level one, the canvas. A
// scroll view's children are laid out moved up by its offset, and its range is set from how
// far they reach below it.
std::vector<UiNode> LayoutInterface(Runtime& runtime, const Canvas& canvas);

// The canvas with the strips the overlays keep along its edges cleared of the interface.
Canvas ClearOfOverlays(Canvas canvas, const OverlayList& overlays);

// The topmost node taking the pointer at point, or -1.
int HitTest(const std::vector<UiNode>& nodes, const Vec2& point);
// The node that handles a pointer landing on node hit: the nearest one at or above it with a
// button, slider, joystick, text field or scroll view; -1 when there is none (a plain image
// just blocks the pointer).
int Handler(const std::vector<UiNode>& nodes, int hit);
// The nearest scroll view at or above node i, or -1.
int ScrollerOf(const std::vector<UiNode>& nodes, int i);

}  // namespace engine::ui_backend
