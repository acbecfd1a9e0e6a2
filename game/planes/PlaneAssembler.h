#pragma once
// The menu's plane viewer: builds the shown plane on the hangar stand and keeps the hangar
// and market lists. So far it writes the first-run profile and holds the name of the plane
// on the stand, which the plane's Stats component reads; the hangar and market operations
// join it with the menu.
#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UIHandler;

class PlaneAssembler : public engine::Component {
 public:
  std::string activePlaneName;
  engine::Ref<UIHandler> uiHandler;

  // The menu is where a new installation gets its starting profile: first-run defaults,
  // then the currency bar.
  void Awake() override;

  static void Register(engine::TypeRegistry& types);
};

}  // namespace game
