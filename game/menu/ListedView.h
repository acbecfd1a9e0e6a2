#pragma once
// A carousel: one object of a list shown at a time, stepped through with next and previous
// (both wrap round), and a start button that stores the shown index and flies.
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ListedView : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> planeList;
  int planeIndex = 0;

  void Start() override { activateCar(); }

  // Hides every entry, then shows the one at planeIndex. An empty list, or an index outside
  // it, shows nothing.
  void activateCar();
  void OnNextCar();
  void OnPrevCar();
  // Stores planeIndex as an int under "SelectedPlane" and loads the flight scene at the end of
  // this frame.
  void OnStartGame();

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
