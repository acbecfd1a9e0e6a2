#pragma once
// Retained interface widgets. They are plain state that game code and tests read and set;
// the window backend draws them and feeds clicks and drags into them. Panels are ordinary
// objects shown and hidden with SetActive.
#include <functional>
#include <string>

#include "engine/runtime/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Math.h"

namespace engine {

class TypeRegistry;

// Where a widget sits inside its parent's rectangle: anchors in 0..1 of the parent, an
// offset from the anchor point and a size, in reference pixels of a 1920x1080 canvas.
class UIRect : public Component {
 public:
  bool IsInterface() const override { return true; }
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.f, 0.f};
  Vec2 sizeDelta{100.f, 100.f};

  static void Register(TypeRegistry& types);
};

class Text : public Component {
 public:
  bool IsInterface() const override { return true; }
  std::string text;
  Color color = Color::White();
  int fontSize = 32;
  int alignment = 0;  // 0 centre, 1 left, 2 right

  static void Register(TypeRegistry& types);
};

class Image : public Component {
 public:
  bool IsInterface() const override { return true; }
  std::string sprite;  // picture by resource path; empty: a plain rectangle of colour
  Color color = Color::White();
  bool raycastTarget = true;  // takes touches
  bool filled = false;        // drawn as a radial dial up to fillAmount

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);  // clamped to 0..1

  static void Register(TypeRegistry& types);

 private:
  float fillAmount_ = 1.f;
};

class Button : public Component {
 public:
  bool IsInterface() const override { return true; }
  bool interactable = true;
  Event onClick;
  // Held controls (the attitude buttons) act while the finger is down: these fire when it
  // goes down and when it comes up again (or slides off the button).
  Event onPointerDown;
  Event onPointerUp;

  // A press by the player (or a test): runs the click listeners when the button is shown
  // and interactable. Returns whether it ran them.
  bool Click();
  bool PointerDown();
  bool PointerUp();
  bool pressed() const { return pressed_; }

  // Told of every press a button takes (the finger going down on it, shown and
  // interactable): the interface's click sound. One observer; empty to remove it.
  static void SetPressObserver(std::function<void(Button&)> observer);

  static void Register(TypeRegistry& types);

 private:
  bool Fire(Event& event, const char* name);
  bool pressed_ = false;
};

class Slider : public Component {
 public:
  bool IsInterface() const override { return true; }
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  FloatEvent onValueChanged;

  float value() const { return value_; }
  // Clamps to the range (and rounds for whole numbers); notifies when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;

  void Awake() override;
  static void Register(TypeRegistry& types);

 private:
  float Clamp(float v) const;
  float value_ = 0.f;
};

// Arranges the UIRects of its active children in a row or a column; with columns > 1, in a
// grid filled row by row, each cell as large as the first child.
class LayoutGroup : public Component {
 public:
  bool IsInterface() const override { return true; }
  bool vertical = true;
  float spacing = 0.f;
  Vec2 padding{0.f, 0.f};
  int columns = 0;  // 0 or 1: one row or column

  void Arrange();
  void Start() override { Arrange(); }
  static void Register(TypeRegistry& types);

 private:
  // Cells from the parent's top left (children anchored there), left to right, then down.
  void ArrangeGrid();
};

// Shows its children through its own rectangle, moved up by the scrolled distance, so content
// taller than the view can be brought into it: the window scrolls it with the mouse wheel and
// a drag (a finger on a phone) and clips drawing and touches to the view; game code scrolls it
// for keys and controllers. The interface's layout tells it how far its content reaches below
// the view (range); the scrolled distance stays within 0..range.
class ScrollView : public Component {
 public:
  bool IsInterface() const override { return true; }
  float step = 120.f;  // canvas units one wheel notch or one key press scrolls

  float offset() const { return offset_; }
  float range() const { return range_; }
  // Scrolls by units (positive: towards the content's end), within the range.
  void ScrollBy(float units);
  // How far the content reaches below the view, 0 when it fits; the offset follows it in.
  void SetRange(float range);

  static void Register(TypeRegistry& types);

 private:
  float offset_ = 0.f;
  float range_ = 0.f;
};

}  // namespace engine
