#pragma once
// A window's backdrop that hides the windows below it. Over the flight alone it dims the
// screen (or leaves it as it is), so the pilot still sees where the plane is; opened over
// another window (the controls' choice from the pause menu, the pause menu over a job dialog)
// it turns opaque and takes every touch, so none of the lower window's buttons shows through or
// around it, or is pressed. Sits on the backdrop's object, beside its Image.
#include <vector>

#include "engine/runtime/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class WindowCover : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> below;  // the windows this one may open over
  engine::Color dimmed{0.f, 0.f, 0.f, 0.45f};
  engine::Color covering{0.03f, 0.04f, 0.07f, 1.f};
  bool touchesOverFlight = true;  // over the flight alone the backdrop takes the touches its card does not

  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }
  // Whether one of the windows below is open.
  bool OverAnotherWindow() const;

  static void Register(engine::TypeRegistry& types);

 private:
  void Apply();
};

}  // namespace game
