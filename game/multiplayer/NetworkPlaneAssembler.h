#pragma once
// Dresses every copy of a networked plane when it is created: the graphics of its owner's
// plane (the name travels with the plane's creation), a drag point and the body for the
// flight model, crash detection and the safety object. Only this client's own plane gets the
// camera rig, the fixed cameras, the HUD's controls and the settings window's pilot options;
// the copies of other players' planes leave their flight model, keys, pilot options and crash
// detection off, follow their owner's stream and carry their owner's name (PlayerTag).
#include <string>

#include "game/flight/PlaneAssembly.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class NetworkPlaneAssembler : public PlaneAssembly {
 public:
  void Awake() override;

  // A plane name fit for a resource path: letters, digits and underscores, at most 64.
  static bool IsPlaneName(const std::string& name);

  static void Register(engine::TypeRegistry& types);

 private:
  bool IsOwnPlane() const;
  std::string OwnersPlaneName() const;
  // The nick name of the player whose plane this is, as the room lists it.
  std::string OwnersNickname() const;
  void FindSceneParts();
  void FollowWithCameras();
  void HandControlsToPilot();
  void LeaveToStream();
};

}  // namespace game
