#pragma once
// The menu's plane viewer: builds the shown plane on the hangar stand and keeps the hangar
// and market lists. This part holds the name of the plane on the stand, which the plane's
// Stats component reads; the hangar and market operations join it with the menu.
#include <string>

#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlaneAssembler : public engine::Component {
 public:
  std::string activePlaneName;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
