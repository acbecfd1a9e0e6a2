#pragma once
// A dial: a value shown as a partly filled image with its number beside it. The hangar's stat
// panel shows each of a plane's stats on one.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class RadialFill : public engine::Component {
 public:
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Text> displayText;
  float maxValue = 2.f;
  float minValue = 0.f;
  float currentValue = 0.f;

  float CurrentValue() const { return currentValue; }
  // Clamps the value into minValue..maxValue, fills the image to value / maxValue (the empty
  // point stays at 0 whatever minValue is) and writes the value in the general number format.
  virtual void SetCurrentValue(float value);

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
