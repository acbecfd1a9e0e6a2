#pragma once
// The first flight's hints: once the pilot has a control scheme (stored or just chosen), a
// window with a few lines on the controls of that scheme and on what the flight is for: where
// the career's jobs are, or a level mission's rings and clock. It is shown
// once per installation: closing it (its button, a tap anywhere on it, Return, Space or a
// controller's A) stores 1 under "FirstFlightHintsShown". The component sits on the HUD, which
// is always active, and shows and hides the window it is given.
#include <string>
#include <string_view>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class InGameUIHandler;

class FirstFlightHints : public engine::Component {
 public:
  engine::Ref<InGameUIHandler> hud;
  engine::Ref<engine::GameObject> window;
  engine::Ref<engine::Text> body;

  void Update() override;
  void Dismiss();
  // Up, or due to come up at this frame's update (the scheme is chosen, they were never shown).
  bool Waiting() const;

  // The hint lines of a stored scheme ("JOYSTICK" or "KEYS"), one per line, for the career or
  // for a level mission.
  static std::string HintsFor(std::string_view scheme, bool levelMission);

  static void Register(engine::TypeRegistry& types);

 private:
  bool Due() const;
  void Show();

  bool shown_ = false;
};

}  // namespace game
