#include "game/menu/RadialFill.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/text/NumberFormat.h"

namespace game {
namespace {

// Below the minimum gives the minimum, above the maximum the maximum, tested in that order,
// so a range set the wrong way round still gives a defined value.
float ClampToRange(float v, float min, float max) {
  if (v < min) return min;
  if (v > max) return max;
  return v;
}

}  // namespace

void RadialFill::SetCurrentValue(float value) {
  currentValue = ClampToRange(value, minValue, maxValue);
  // A zero range end has no share to show: the dial stays empty rather than filling with NaN.
  fillImage->SetFillAmount(maxValue != 0.f ? currentValue / maxValue : 0.f);
  displayText->text = engine::text::FormatNumber(currentValue);
}

void RadialFill::Register(engine::TypeRegistry& types) {
  types.Component<RadialFill>("RadialFill")
      .Field("fillImage", &RadialFill::fillImage)
      .Field("displayText", &RadialFill::displayText)
      .Field("maxValue", &RadialFill::maxValue)
      .Field("minValue", &RadialFill::minValue)
      .Field("currentValue", &RadialFill::currentValue)
      .Operation("CurrentValue", &RadialFill::SetCurrentValue);
}

}  // namespace game
