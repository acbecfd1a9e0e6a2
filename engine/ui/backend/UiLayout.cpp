/*
 * Flattens the object trees of the two scenes into one vector of nodes, placing each rectangle
 * inside its parent's on the way down. The vector's order is the drawing order, so hit testing
 * walks it backwards and the first match is the one on top. A node's parent index is smaller than
 * its own, so a climb from a hit to the widget that handles it ends at -1. The walk also reads a
 * scroll view's offset and writes its range. Nodes hold bare pointers, so a list must not outlive
 * the objects it was built from.
 */
#include "engine/ui/backend/UiLayout.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace engine::ui_backend {
namespace {

// Gives null for a missing and for a disabled component alike, so a non-null widget pointer in a
// node means it is enabled.
template <class T>
T* Enabled(const GameObject& o) {
  T* c = o.GetComponent<T>();
  return c != nullptr && c->enabled() ? c : nullptr;
}

struct Clip {
  bool on = false;
  Rect rect;
};

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
         {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
  // Rectangles that do not meet would come out with max below min; raising max gives a zero-sized
  // one. Spans 0..100 and 150..200 become 150..150.
  r.max = {std::max(r.max.x, r.min.x), std::max(r.max.y, r.min.y)};
  return r;
}

void Walk(GameObject& o, const Rect& parentRect, int parentNode, const Clip& clip, std::vector<UiNode>& out);

// A scroll view's children, moved up by its offset and clipped to it; the range is how far the
// lowest of them reaches below the view.
void WalkScrolled(GameObject& o, ScrollView& scroll, const Rect& view, int self, const Clip& clip,
                  std::vector<UiNode>& out) {
  // A view nested in another shows its children only where both views overlap.
  const Clip inner{true, clip.on ? Intersect(clip.rect, view) : view};
  Rect content = view;
  content.min.y += scroll.offset();
  content.max.y += scroll.offset();
  const size_t first = out.size();
  for (const auto& child : o.children()) Walk(*child, content, self, inner, out);
  float lowest = view.min.y;
  // The children were placed moved up by the offset; taking it off again makes the range
  // independent of the current scroll position. With the view's bottom at 100, an offset of 50 and
  // a child's bottom at -150, lowest is -200 and the range 300.
  for (size_t i = first; i < out.size(); ++i) lowest = std::min(lowest, out[i].rect.min.y - scroll.offset());
  scroll.SetRange(view.min.y - lowest);
}

void Walk(GameObject& o, const Rect& parentRect, int parentNode, const Clip& clip, std::vector<UiNode>& out) {
  // A subtree without a rect or widget adds no node.
  if (o.interfaceInSubtree() == 0 || o.IsDestroyed() || !o.activeInHierarchy()) return;
  Rect rect = parentRect;
  if (const UIRect* r = o.GetComponent<UIRect>()) rect = PlaceRect(*r, parentRect);
  UiNode node;
  node.object = &o;
  node.rect = rect;
  node.parent = parentNode;
  node.clipped = clip.on;
  node.clip = clip.rect;
  node.image = Enabled<Image>(o);
  node.text = Enabled<Text>(o);
  node.button = Enabled<Button>(o);
  node.slider = Enabled<Slider>(o);
  node.joystick = Enabled<Joystick>(o);
  node.input = Enabled<InputField>(o);
  node.scroll = Enabled<ScrollView>(o);
  // An object without a widget adds no node, so its children link to the nearest node above it.
  int self = parentNode;
  if (node.image || node.text || node.button || node.slider || node.joystick || node.input || node.scroll) {
    // Text alone never takes the pointer; a press on a label goes to whatever lies beneath.
    node.target = (node.image != nullptr && node.image->raycastTarget) || node.button || node.slider ||
                  node.joystick || node.input || node.scroll;
    out.push_back(node);
    self = static_cast<int>(out.size()) - 1;
  }
  if (node.scroll != nullptr) {
    WalkScrolled(o, *node.scroll, rect, self, clip, out);
    return;
  }
  for (const auto& child : o.children()) Walk(*child, rect, self, clip, out);
}

}  // namespace

Canvas Canvas::ForScreen(const Vec2& pixels) {
  Canvas c;
  // A window of zero height, as when minimised, would otherwise give a zero scale to divide by.
  const float h = std::max(pixels.y, 1.f);
  c.scale = h / kReferenceHeight;
  c.size = {std::max(pixels.x, 1.f) / c.scale, kReferenceHeight};
  return c;
}

Vec2 Canvas::FromScreen(const Vec2& pixels) const {
  return {pixels.x / scale, size.y - pixels.y / scale};
}

Vec2 Canvas::ToScreen(const Vec2& units) const {
  return {units.x * scale, (size.y - units.y) * scale};
}

// Anchors are fractions of the parent, and sizeDelta adds to the span between them. In a 100x100
// parent, anchors 0 and 1, pivot 0.5 and sizeDelta -20 give a size of 80 around 50, so 10 to 90.
Rect PlaceRect(const UIRect& r, const Rect& parent) {
  const Vec2 ps = parent.size();
  const Vec2 a0 = parent.min + r.anchorMin * ps;
  const Vec2 a1 = parent.min + r.anchorMax * ps;
  const Vec2 size = (a1 - a0) + r.sizeDelta;
  const Vec2 pivotAt = a0 + (a1 - a0) * r.pivot + r.anchoredPosition;
  Rect out;
  out.min = pivotAt - size * r.pivot;
  out.max = out.min + size;
  return out;
}

std::vector<UiNode> LayoutInterface(Runtime& runtime, const Canvas& canvas) {
  std::vector<UiNode> nodes;
  const Rect whole{{0.f, canvas.bannerBottom}, {canvas.size.x, canvas.size.y - canvas.bannerTop}};
  for (Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()})
    for (const auto& root : scene->roots()) Walk(*root, whole, -1, Clip{}, nodes);
  return nodes;
}

Canvas ClearOfOverlays(Canvas canvas, const OverlayList& overlays) {
  for (const ScreenOverlay* o : overlays.items()) {
    // Overlays on the same edge share one strip: reserves of 90 and 60 keep 90, not 150.
    canvas.bannerTop = std::max(canvas.bannerTop, o->ReservedTop(canvas.size));
    canvas.bannerBottom = std::max(canvas.bannerBottom, o->ReservedBottom(canvas.size));
  }
  return canvas;
}

int HitTest(const std::vector<UiNode>& nodes, const Vec2& point) {
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
    const UiNode& n = nodes[static_cast<size_t>(i)];
    if (n.target && n.Shows(point)) return i;
  }
  return -1;
}

int Handler(const std::vector<UiNode>& nodes, int hit) {
  for (int i = hit; i >= 0; i = nodes[static_cast<size_t>(i)].parent) {
    const UiNode& n = nodes[static_cast<size_t>(i)];
    if (n.button || n.slider || n.joystick || n.input || n.scroll) return i;
  }
  return -1;
}

int ScrollerOf(const std::vector<UiNode>& nodes, int i) {
  for (; i >= 0; i = nodes[static_cast<size_t>(i)].parent)
    if (nodes[static_cast<size_t>(i)].scroll != nullptr) return i;
  return -1;
}

}  // namespace engine::ui_backend
