#pragma once
// A button that appears only after a delay: its button, its image and the first label on it
// or below it are switched off before the first frame and back on `sec` seconds of game time
// later (a time scale of 0 holds the delay). The object itself stays active.
#include "engine/runtime/Component.h"
#include "engine/runtime/Routine.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class TimedEnable : public engine::Component {
 public:
  float sec = 3.f;

  void Start() override;
  // Waits `sec` seconds of game time, then switches the three parts back on.
  engine::Routine LateCall();

  static void Register(engine::TypeRegistry& types);

 private:
  // The parts found on the object; a part it does not have is left out.
  void SwitchParts(bool on);
};

}  // namespace game
