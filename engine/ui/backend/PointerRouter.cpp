#include "engine/ui/backend/PointerRouter.h"

#include <algorithm>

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
    const bool vertical = size.y > size.x;
    const float length = vertical ? size.y : size.x;
    const float along = vertical ? at.y - r.min.y : at.x - r.min.x;
    const float t = length > 0.f ? std::clamp(along / length, 0.f, 1.f) : 0.f;
    s->SetValue(s->minValue + (s->maxValue - s->minValue) * t);
  }
  if (Joystick* j = c.joystick.get()) j->Drag(at - (j->floating ? c.origin : r.center()));
}

bool PointerRouter::Down(int64_t pointer, const Vec2& at, const std::vector<UiNode>& nodes) {
  if (captures_.count(pointer) != 0) Up(pointer, at, nodes);  // a lost lift: finish it first
  const int hit = HitTest(nodes, at);
  const int h = hit < 0 ? -1 : Handler(nodes, hit);
  // A press on a text field gives it the keyboard; a press anywhere else ends the typing.
  InputField* field = h < 0 ? nullptr : nodes[static_cast<size_t>(h)].input;
  if (InputField* typing = InputField::Focused(); typing != nullptr && typing != field) typing->Blur();
  if (hit < 0) return false;
  if (h < 0) return true;  // a plain image: it blocks the pointer and does nothing
  const UiNode& node = nodes[static_cast<size_t>(h)];
  if (field != nullptr) {
    field->Focus();
    return true;
  }
  Capture c;
  c.object = node.object;
  c.origin = at;
  if (node.slider != nullptr) {
    c.slider = node.slider;
  } else if (node.joystick != nullptr) {
    c.joystick = node.joystick;
  } else if (node.button != nullptr) {
    if (!node.button->PointerDown()) return true;  // not interactable: nothing to hold
    c.button = node.button;
  }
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
  if (Button* b = c.button.get()) {
    if (!c.slidOff && !node->rect.Contains(at)) {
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
  captures_.erase(it);
  const UiNode* node = Find(nodes, c);
  if (Button* b = c.button.get()) {
    if (!c.slidOff) {
      b->PointerUp();
      if (node != nullptr && node->rect.Contains(at)) b->Click();
    }
  }
  if (Joystick* j = c.joystick.get()) j->Release();
  if (node != nullptr && c.slider) Steer(c, *node, at);
  return true;
}

void PointerRouter::CancelAll() {
  for (auto& [id, c] : captures_) {
    if (Button* b = c.button.get(); b != nullptr && !c.slidOff) b->PointerUp();
    if (Joystick* j = c.joystick.get()) j->Release();
  }
  captures_.clear();
}

}  // namespace engine::ui_backend
