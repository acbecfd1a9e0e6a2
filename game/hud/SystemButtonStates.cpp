/*
 * Copies three flags of the flight controller onto the buttons' faces and words, keeping no record
 * of what was shown before. Show pairs each flag with its widgets and its two words, and ShowOne
 * writes the result.
 */
#include "game/hud/SystemButtonStates.h"

#include "engine/runtime/TypeRegistry.h"
#include "game/flight/FlightController.h"

namespace game {

void SystemButtonStates::Show() {
  const FlightController* fc = flight.get();
  // Without a controller the buttons keep whatever they last showed.
  if (fc == nullptr) return;
  ShowOne(gear.get(), gearState.get(), fc->openWheels, "DOWN", "UP");
  ShowOne(brakes.get(), brakesState.get(), fc->isBreaking, "ON", "OFF");
  ShowOne(lights.get(), lightsState.get(), fc->isLightEnable, "ON", "OFF");
}

void SystemButtonStates::ShowOne(engine::Image* face, engine::Text* word, bool on, std::string_view onWord,
                                 std::string_view offWord) const {
  // Face and word are checked separately, so a button with only one of them set still shows its
  // state through that one.
  if (face != nullptr) face->color = on ? onColor : offColor;
  if (word != nullptr) word->text = on ? onWord : offWord;
}

void SystemButtonStates::Register(engine::TypeRegistry& types) {
  using S = SystemButtonStates;
  types.Component<S>("SystemButtonStates")
      .Field("flight", &S::flight)
      .Field("gear", &S::gear)
      .Field("brakes", &S::brakes)
      .Field("lights", &S::lights)
      .Field("gearState", &S::gearState)
      .Field("brakesState", &S::brakesState)
      .Field("lightsState", &S::lightsState)
      .Field("onColor", &S::onColor)
      .Field("offColor", &S::offColor);
}

}  // namespace game
