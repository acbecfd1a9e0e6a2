/*
 * Holds the behaviour behind the interface widgets: button presses, slider values, child layout
 * and scrolling. Setters clamp before they store, and button and slider listeners run through the
 * runtime's Call with the widget and an event name. Layout writes only the children's
 * anchoredPosition, from their sizes and pivots, so it has to run again after children are added,
 * resized or shown. The Register functions bind field names directly to members, including private
 * ones, so access by name does not pass through the setters.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {

void UIRect::Register(TypeRegistry& types) {
  types.Component<UIRect>("UIRect")
      .Field("anchorMin", &UIRect::anchorMin)
      .Field("anchorMax", &UIRect::anchorMax)
      .Field("pivot", &UIRect::pivot)
      .Field("anchoredPosition", &UIRect::anchoredPosition)
      .Field("sizeDelta", &UIRect::sizeDelta);
}

void Text::Register(TypeRegistry& types) {
  types.Component<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment);
}

void Image::SetFillAmount(float v) {
  fillAmount_ = std::clamp(v, 0.f, 1.f);
}

void Image::Register(TypeRegistry& types) {
  types.Component<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("filled", &Image::filled)
      .Field("fillAmount", &Image::fillAmount_);
}

namespace {
std::function<void(Button&)>& PressObserver() {
  static std::function<void(Button&)> observer;
  return observer;
}
}  // namespace

void Button::SetPressObserver(std::function<void(Button&)> observer) {
  PressObserver() = std::move(observer);
}

// True means the button accepted the event, even if nothing listens to it.
bool Button::Fire(Event& event, const char* name) {
  if (!interactable || !isActiveAndEnabled()) return false;
  runtime().Call(*this, name, [&event] { event.Invoke(); });
  return true;
}

bool Button::Click() {
  return Fire(onClick, "onClick");
}

bool Button::PointerDown() {
  // A refused press leaves pressed_ false, so the matching PointerUp does nothing either. The
  // observer hears of a press only after the button's own listeners have run.
  if (!Fire(onPointerDown, "onPointerDown")) return false;
  pressed_ = true;
  if (const auto& observer = PressObserver())
    runtime().Call(*this, "press observer", [&] { observer(*this); });
  return true;
}

// A release always gets through while the button is held, so a control never sticks.
bool Button::PointerUp() {
  if (!pressed_) return false;
  // Cleared before the listeners run, so a repeated or nested PointerUp returns false and the
  // release is reported once per press.
  pressed_ = false;
  runtime().Call(*this, "onPointerUp", [this] { onPointerUp.Invoke(); });
  return true;
}

void Button::Register(TypeRegistry& types) {
  types.Component<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("onPointerDown", &Button::onPointerDown)
      .Field("onPointerUp", &Button::onPointerUp);
}

float Slider::Clamp(float v) const {
  // The ends may be given in reverse, but std::clamp needs them in order. With wholeNumbers over
  // 0..10, 12.4 becomes 10 and 3.5 becomes 4.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  const float c = Clamp(v);
  // Compared after clamping, so pushing a slider further past its end notifies nobody. The new
  // value is stored before the listeners run, so they can read it back from the slider.
  if (c == value_) return;
  value_ = c;
  runtime().Call(*this, "onValueChanged", [this] { onValueChanged.Invoke(value_); });
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp(v);
}

float Slider::normalizedValue() const {
  // An empty range gives 0 instead of dividing by zero. A reversed one still runs from minValue to
  // maxValue: for 10..0, a value of 4 gives 0.6.
  return maxValue == minValue ? 0.f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::Awake() {
  // Brings a value set through the registered field into the range, without notifying.
  value_ = Clamp(value_);
}

void Slider::Register(TypeRegistry& types) {
  types.Component<Slider>("Slider")
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged);
}

void LayoutGroup::Arrange() {
  if (columns > 1) {
    ArrangeGrid();
    return;
  }
  // The cursor is the next child's leading edge; y is up, so a column runs into negative values.
  // With padding.y 10, spacing 5 and two children 100 high with pivot 0.5, the positions are -60
  // and -165. Children that are inactive or have no UIRect take no space.
  float cursor = vertical ? -padding.y : padding.x;
  for (const auto& child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    auto* rect = child->GetComponent<UIRect>();
    if (rect == nullptr) continue;
    if (vertical) {
      rect->anchoredPosition = {padding.x, cursor - rect->sizeDelta.y * (1.f - rect->pivot.y)};
      cursor -= rect->sizeDelta.y + spacing;
    } else {
      rect->anchoredPosition = {cursor + rect->sizeDelta.x * rect->pivot.x, -padding.y};
      cursor += rect->sizeDelta.x + spacing;
    }
  }
}

void LayoutGroup::ArrangeGrid() {
  int cell = 0;
  Vec2 size{0.f, 0.f};
  for (const auto& child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    auto* rect = child->GetComponent<UIRect>();
    if (rect == nullptr) continue;
    // Taken from the first child that gets a cell, not from one skipped above. A larger child
    // later on overlaps its neighbours instead of widening the grid.
    if (cell == 0) size = rect->sizeDelta;
    // With 3 columns, 100x80 cells and spacing 10, the fifth child (cell 4) goes to column 1, row
    // 1: left 110, top -90 without padding, and position (160, -130) with a centred pivot.
    const int column = cell % columns;
    const int row = cell / columns;
    const float left = padding.x + static_cast<float>(column) * (size.x + spacing);
    const float top = -padding.y - static_cast<float>(row) * (size.y + spacing);
    rect->anchoredPosition = {left + rect->sizeDelta.x * rect->pivot.x,
                              top - rect->sizeDelta.y * (1.f - rect->pivot.y)};
    ++cell;
  }
}

void LayoutGroup::Register(TypeRegistry& types) {
  types.Component<LayoutGroup>("LayoutGroup")
      .Field("vertical", &LayoutGroup::vertical)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("padding", &LayoutGroup::padding)
      .Field("columns", &LayoutGroup::columns)
      .Operation("Arrange", &LayoutGroup::Arrange);
}

void ScrollView::ScrollBy(float units) {
  offset_ = std::clamp(offset_ + units, 0.f, range_);
}

void ScrollView::SetRange(float range) {
  range_ = std::max(range, 0.f);
  // When the content shrinks, the view is pulled back with it: at offset 300, a new range of 250
  // moves the offset to 250.
  offset_ = std::clamp(offset_, 0.f, range_);
}

void ScrollView::Register(TypeRegistry& types) {
  // Only step is registered; offset and range are working state.
  types.Component<ScrollView>("ScrollView").Field("step", &ScrollView::step);
}

}  // namespace engine
