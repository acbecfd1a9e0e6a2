#pragma once
// An endless pulse: the object's scale eased to a multiple of its width and back (or round
// again), for buttons that ask to be pressed.
#include "engine/render/Tween.h"
#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PulseUIScript : public engine::Component {
 public:
  float scaleMultiplier = 1.f;
  float duration = 1.f;  // seconds of game time per pass
  engine::LoopType loopType = engine::LoopType::Restart;

  // Tweens the scale to (x * scaleMultiplier, x * scaleMultiplier, 1), x being the current X
  // scale, looping without end.
  void Start() override;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
