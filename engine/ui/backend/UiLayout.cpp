#include "engine/ui/backend/UiLayout.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"

namespace engine::ui_backend {
namespace {

template <class T>
T* Enabled(const GameObject& o) {
  T* c = o.GetComponent<T>();
  return c != nullptr && c->enabled() ? c : nullptr;
}

void Walk(GameObject& o, const Rect& parentRect, int parentNode, std::vector<UiNode>& out) {
  if (o.IsDestroyed() || !o.activeInHierarchy()) return;
  Rect rect = parentRect;
  if (const UIRect* r = o.GetComponent<UIRect>()) rect = PlaceRect(*r, parentRect);
  UiNode node;
  node.object = &o;
  node.rect = rect;
  node.parent = parentNode;
  node.image = Enabled<Image>(o);
  node.text = Enabled<Text>(o);
  node.button = Enabled<Button>(o);
  node.slider = Enabled<Slider>(o);
  node.joystick = Enabled<Joystick>(o);
  node.input = Enabled<InputField>(o);
  int self = parentNode;
  if (node.image || node.text || node.button || node.slider || node.joystick || node.input) {
    node.target = (node.image != nullptr && node.image->raycastTarget) || node.button || node.slider ||
                  node.joystick || node.input;
    out.push_back(node);
    self = static_cast<int>(out.size()) - 1;
  }
  for (const auto& child : o.children()) Walk(*child, rect, self, out);
}

}  // namespace

Canvas Canvas::ForScreen(const Vec2& pixels) {
  Canvas c;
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
    for (const auto& root : scene->roots()) Walk(*root, whole, -1, nodes);
  return nodes;
}

Canvas ClearOfOverlays(Canvas canvas, const OverlayList& overlays) {
  for (const ScreenOverlay* o : overlays.items()) {
    canvas.bannerTop = std::max(canvas.bannerTop, o->ReservedTop(canvas.size));
    canvas.bannerBottom = std::max(canvas.bannerBottom, o->ReservedBottom(canvas.size));
  }
  return canvas;
}

int HitTest(const std::vector<UiNode>& nodes, const Vec2& point) {
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
    const UiNode& n = nodes[static_cast<size_t>(i)];
    if (n.target && n.rect.Contains(point)) return i;
  }
  return -1;
}

int Handler(const std::vector<UiNode>& nodes, int hit) {
  for (int i = hit; i >= 0; i = nodes[static_cast<size_t>(i)].parent) {
    const UiNode& n = nodes[static_cast<size_t>(i)];
    if (n.button || n.slider || n.joystick || n.input) return i;
  }
  return -1;
}

}  // namespace engine::ui_backend
