#pragma once
// The finish of a level course. The plane flying into it completes the stored mission: the
// reward dialog with the mission's rewards, the goal counter put away, the completion event,
// the rating prompt after the second and later missions, and the next mission opened (or,
// after the last one, the way back to the menu marked). It fires once.
#include "engine/runtime/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class MissionComplete : public engine::Component {
 public:
  // Only the plane's colliders count; the rest of the HUD is reached through the LevelHandler
  // on the plane, its career and that one's HUD.
  void OnTriggerEnter(engine::Collider& other) override;

  static void Register(engine::TypeRegistry& types);

 private:
  // Opens mission + 1 and makes it the next to fly; true when there was one.
  static bool OpenNextMission(int mission);
};

}  // namespace game
