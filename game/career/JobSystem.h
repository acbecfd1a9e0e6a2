#pragma once
// The career's state in the flight scene: the job board, the job in progress and its pay-out.
// So far it carries the way from the plane to the HUD; the job board and the run join it
// with the rest of the career.
#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class InGameUIHandler;

class JobSystem : public engine::Component {
 public:
  engine::Ref<InGameUIHandler> uIHandler;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
