/*
 * Routes presses, moves, lifts and the wheel to the widgets under them. Down records a capture for
 * the pointer, and later Move and Up calls go to that captured widget wherever the pointer is,
 * until Up or CancelAll ends it. The node list is passed in with each call, so a capture is
 * matched to its node again by object. A vertical drag that starts inside a scroll view turns the
 * press into scrolling and cancels the button's click.
 */
#include "engine/ui/backend/PointerRouter.h"

#include <algorithm>
#include <cmath>

namespace engine::ui_backend {

const UiNode* PointerRouter::Find(const std::vector<UiNode>& nodes, const Capture& c) {
  const GameObject* o = c.object.get();
  if (o == nullptr) return nullptr;
  for (const UiNode& n : nodes)
    if (n.object == o) return &n;
  return nullptr;
}

void PointerRouter::Steer(const Capture& c, const UiNode& node, const Vec2& at) {
  const Rect& r = node.rect;
  if (Slider* s = c.slider.get()) {
    const Vec2 size = r.size();
    // The longer side is the sliding axis; a square counts as horizontal. On a 200 by 20 slider
    // starting at x 100 with values 0..10, a touch at x 150 gives t 0.25 and value 2.5.
    const bool vertical = size.y > size.x;
    const float length = vertical ? size.y : size.x;
    const float along = vertical ? at.y - r.min.y : at.x - r.min.x;
    const float t = length > 0.f ? std::clamp(along / length, 0.f, 1.f) : 0.f;
    s->SetValue(s->minValue + (s->maxValue - s->minValue) * t);
  }
  // A floating stick measures from where the finger went down, a fixed one from its centre.
  if (Joystick* j = c.joystick.get()) j->Drag(at - (j->floating ? c.origin : r.center()));
}

bool PointerRouter::Down(int64_t pointer, const Vec2& at, const std::vector<UiNode>& nodes) {
  if (captures_.count(pointer) != 0) Up(pointer, at, nodes);  // a lost lift: finish it first
  const int hit = HitTest(nodes, at);
  const int h = hit < 0 ? -1 : Handler(nodes, hit);
  // A press on a text field gives it the keyboard; a press anywhere else ends the typing.
  InputField* field = h < 0 ? nullptr : nodes[static_cast<size_t>(h)].input;
  // Done before the early returns below, so a press on empty space or a plain image also ends the
  // typing.
  if (InputField* typing = InputField::Focused(); typing != nullptr && typing != field) typing->Blur();
  if (hit < 0) return false;
  if (h < 0) return true;  // a plain image: it blocks the pointer and does nothing
  const UiNode& node = nodes[static_cast<size_t>(h)];
  // No capture is made for a text field, so this pointer's later Move and Up return false.
  if (field != nullptr) {
    field->Focus();
    return true;
  }
  Capture c;
  c.object = node.object;
  c.origin = c.last = at;
  if (const int view = ScrollerOf(nodes, h); view >= 0) c.scroll = nodes[static_cast<size_t>(view)].scroll;
  if (node.slider != nullptr) {
    c.slider = node.slider;
  } else if (node.joystick != nullptr) {
    c.joystick = node.joystick;
  } else if (node.button != nullptr) {
    if (!node.button->PointerDown()) return true;  // not interactable: nothing to hold
    c.button = node.button;
  }
  // A slider jumps to the pressed point at once, without waiting for a move.
  Steer(c, node, at);
  captures_[pointer] = c;
  return true;
}

bool PointerRouter::Move(int64_t pointer, const Vec2& at, const std::vector<UiNode>& nodes) {
  auto it = captures_.find(pointer);
  if (it == captures_.end()) return false;
  Capture& c = it->second;
  const UiNode* node = Find(nodes, c);
  if (node == nullptr) {  // the widget went away under the pointer
    if (Button* b = c.button.get()) b->PointerUp();
    if (Joystick* j = c.joystick.get()) j->Release();
    captures_.erase(it);
    return true;
  }
  // Scrolling is tried first; once it takes the move, the widget gets neither steering nor a
  // slide-off check.
  if (Drag(c, at)) return true;
  if (Button* b = c.button.get()) {
    if (!c.slidOff && !node->Shows(at)) {
      // Final for this press: sliding back on neither presses the button again nor allows a click.
      c.slidOff = true;
      b->PointerUp();
    }
    return true;
  }
  Steer(c, *node, at);
  return true;
}

bool PointerRouter::Up(int64_t pointer, const Vec2& at, const std::vector<UiNode>& nodes) {
  auto it = captures_.find(pointer);
  if (it == captures_.end()) return false;
  const Capture c = it->second;
  // Removed before any listener runs, so a handler that calls back into the router finds this
  // pointer already lifted.
  captures_.erase(it);
  const UiNode* node = Find(nodes, c);
  if (Button* b = c.button.get()) {
    if (!c.slidOff) {
      // The release comes before the click, and the click needs the lift to land on the button.
      b->PointerUp();
      if (node != nullptr && node->Shows(at)) b->Click();
    }
  }
  if (Joystick* j = c.joystick.get()) j->Release();
  if (node != nullptr && c.slider) Steer(c, *node, at);
  return true;
}

bool PointerRouter::Drag(Capture& c, const Vec2& at) {
  ScrollView* view = c.scroll.get();
  if (view == nullptr) return false;
  // Only vertical travel from the press point starts a drag. Since last still equals origin then,
  // the first scroll covers the whole distance moved so far.
  if (!c.dragging && std::abs(at.y - c.origin.y) <= kDragSlop) return false;
  if (!c.dragging) {
    c.dragging = true;
    if (Button* b = c.button.get(); b != nullptr && !c.slidOff) b->PointerUp();
    c.slidOff = true;
  }
  // Canvas y is up: the finger moving up carries the content up, towards its end.
  view->ScrollBy(at.y - c.last.y);
  c.last = at;
  return true;
}

bool PointerRouter::Wheel(const Vec2& at, float notches, const std::vector<UiNode>& nodes) {
  const int hit = HitTest(nodes, at);
  // Searches from the hit node itself, so the wheel also works over images that handle no press.
  const int view = hit < 0 ? -1 : ScrollerOf(nodes, hit);
  if (view < 0) return false;
  ScrollView& scroll = *nodes[static_cast<size_t>(view)].scroll;
  // Positive notches scroll towards the start: with a step of 120, -1 notch moves the content 120
  // units towards its end.
  scroll.ScrollBy(-notches * scroll.step);
  return true;
}

void PointerRouter::CancelAll() {
  for (auto& [id, c] : captures_) {
    // Held buttons are released without a click, and sliders keep the value they had reached.
    if (Button* b = c.button.get(); b != nullptr && !c.slidOff) b->PointerUp();
    if (Joystick* j = c.joystick.get()) j->Release();
  }
  captures_.clear();
}

}  // namespace engine::ui_backend
