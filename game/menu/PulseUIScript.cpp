/*
 * Reads the object's width once at Start and hands the tween an endless loop, so no per-frame code
 * is needed here.
 */
#include "game/menu/PulseUIScript.h"

#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {

void PulseUIScript::Start() {
  const float x = transform().localScale().x;
  // Height takes its target from the width too: X scale 2 with multiplier 1.1 heads for (2.2, 2.2,
  // 1), whatever Y and Z were.
  const float target = x * scaleMultiplier;
  engine::tween::ScaleTo(gameObject(), {target, target, 1.f}, duration)
      .SetLoops(engine::ScaleTween::kEndless, loopType);
}

void PulseUIScript::Register(engine::TypeRegistry& types) {
  types.Component<PulseUIScript>("PulseUIScript")
      .Field("scaleMultiplier", &PulseUIScript::scaleMultiplier)
      .Field("duration", &PulseUIScript::duration)
      .Field("loopType", &PulseUIScript::loopType);
}

}  // namespace game
