#include "game/menu/RadialProgress.h"

#include <cmath>

#include "engine/runtime/Log.h"
#include "engine/runtime/TypeRegistry.h"

namespace game {

void RadialProgress::SetCurrentValue(float value) {
  if (value > maxValue) onProgressComplete.Invoke();
  // With no range to turn through there is no remainder: the dial rests at 0.
  RadialFill::SetCurrentValue(maxValue != 0.f ? std::fmod(value, maxValue) : 0.f);
}

void RadialProgress::Start() {
  onProgressComplete.AddListener([] { engine::log::Info("Progress Complete"); });
}

void RadialProgress::Update() {
  SetCurrentValue(currentValue + kStepPerFrame);
}

void RadialProgress::Register(engine::TypeRegistry& types) {
  // The inherited CurrentValue operation reaches this type's override.
  types.Component<RadialProgress>("RadialProgress")
      .Inherit(types.Get<RadialFill>())
      .Field("onProgressComplete", &RadialProgress::onProgressComplete);
}

}  // namespace game
