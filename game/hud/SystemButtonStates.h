#pragma once
// The Gear, Brakes and Lights buttons show the plane's state: a lit face and a word under the
// caption ("DOWN"/"UP", "ON"/"OFF"), read from the flight controller every frame, so the keys,
// a controller's buttons and a tap all show alike.
#include <string_view>

#include "engine/runtime/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/Widgets.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FlightController;

class SystemButtonStates : public engine::Component {
 public:
  engine::Ref<FlightController> flight;
  engine::Ref<engine::Image> gear, brakes, lights;                // the buttons' faces
  engine::Ref<engine::Text> gearState, brakesState, lightsState;  // the words under the captions
  engine::Color onColor{0.12f, 0.5f, 0.26f, 0.95f};
  engine::Color offColor{0.1f, 0.12f, 0.18f, 0.75f};

  void Start() override { Show(); }
  void LateUpdate() override { Show(); }

  static void Register(engine::TypeRegistry& types);

 private:
  void Show();
  void ShowOne(engine::Image* face, engine::Text* word, bool on, std::string_view onWord,
               std::string_view offWord) const;
};

}  // namespace game
