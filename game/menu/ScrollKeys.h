#pragma once
// Keys and a controller's d-pad scroll the ScrollView beside this component while it is shown:
// the buttons "ScrollUp" and "ScrollDown" of config/input (the arrow keys, PageUp and PageDown,
// the d-pad), one view step a press.
#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ScrollKeys : public engine::Component {
 public:
  void Update() override;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
