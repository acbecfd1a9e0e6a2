#pragma once
// Routes pointers (the mouse and every finger on a touch screen, each by its own id) to the
// widgets under them: a press goes to the topmost widget there and stays with it until that
// pointer lifts, so a finger on the joystick and another on the throttle work at once.
//   Button    down: PointerDown; lifting over it: PointerUp then Click; sliding off: PointerUp
//             (and no click)
//   Slider    the value follows the pointer along the long side (bottom or left is minValue)
//   Joystick  the knob follows the pointer's offset from the centre (from where it went down, for
//             a floating one); lifting releases it
//   InputField  down: takes the keyboard focus; a press anywhere else takes it away
//   ScrollView  a pointer going down in it (on a row's button too) and moving more than
//             kDragSlop up or down drags the content with it; the button it went down on
//             gets its PointerUp and no click. The mouse wheel scrolls the view under it.
// Positions are canvas units (see UiLayout.h).
#include <cstdint>
#include <map>
#include <vector>

#include "engine/runtime/Ref.h"
#include "engine/ui/backend/UiLayout.h"

namespace engine::ui_backend {

class PointerRouter {
 public:
  static constexpr int64_t kMouse = -1;
  static constexpr float kDragSlop = 24.f;  // canvas units a press moves before it is a drag

  // Each returns whether a widget took the pointer (it did not fall through to the world).
  bool Down(int64_t pointer, const Vec2& at, const std::vector<UiNode>& nodes);
  bool Move(int64_t pointer, const Vec2& at, const std::vector<UiNode>& nodes);
  bool Up(int64_t pointer, const Vec2& at, const std::vector<UiNode>& nodes);
  // The wheel turned by notches (positive: away from the user, towards the content's start)
  // over at; whether a scroll view took it.
  bool Wheel(const Vec2& at, float notches, const std::vector<UiNode>& nodes);
  // Lets go of everything without clicks (focus lost, the app paused, a scene change).
  void CancelAll();

  bool Holds(int64_t pointer) const { return captures_.count(pointer) != 0; }
  size_t held() const { return captures_.size(); }

 private:
  struct Capture {
    Ref<GameObject> object;
    Ref<Button> button;
    Ref<Slider> slider;
    Ref<Joystick> joystick;
    Ref<ScrollView> scroll;  // the view the press is in, which a drag scrolls
    bool slidOff = false;
    bool dragging = false;
    Vec2 origin{0.f, 0.f};  // where the pointer went down
    Vec2 last{0.f, 0.f};    // where it was at the previous event
  };
  // Moves the content with a drag once the pointer left the slop; whether it drags.
  static bool Drag(Capture& c, const Vec2& at);
  static const UiNode* Find(const std::vector<UiNode>& nodes, const Capture& c);
  static void Steer(const Capture& c, const UiNode& node, const Vec2& at);

  std::map<int64_t, Capture> captures_;
};

}  // namespace engine::ui_backend
