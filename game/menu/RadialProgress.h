#pragma once
// A dial that turns by itself: a small step every frame, and an event at each full turn,
// after which it starts again from the remainder.
#include "engine/runtime/Event.h"
#include "game/menu/RadialFill.h"

namespace game {

class RadialProgress : public RadialFill {
 public:
  static constexpr float kStepPerFrame = 0.0273f;

  engine::Event onProgressComplete;

  // A value past maxValue raises onProgressComplete, then the dial shows the remainder of the
  // value divided by maxValue (with the value's sign). maxValue itself becomes 0 silently.
  void SetCurrentValue(float value) override;

  // Logs each full turn.
  void Start() override;
  // One step per frame, however long the frame was.
  void Update() override;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
