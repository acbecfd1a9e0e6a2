#pragma once
// The name of the player who flies a plane, over that plane as this client sees it, with how
// far off it is ("Ann  240 ft", in the HUD's feet): a plane is a speck a few hundred feet away,
// and without its name nobody could tell who is who. A plane off the picture (beside, above or
// behind the camera) has its tag held at the edge of the interface, in the plane's direction,
// with an arrow pointing out to it, so the others can always be found. While its owner is away
// (gone with their place in the room kept, the plane standing where they left it) the tag says
// so: "Ann (away)  240 ft". NetworkPlaneAssembler
// puts one on every copy of another player's plane; drawn under the interface.
#include <string>

#include "engine/runtime/Component.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/ScreenOverlay.h"

namespace engine {
namespace net {
struct Player;
}
class Camera;
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace game {

class GamePlaneOffset;

class PlayerTag : public engine::Component, public engine::ScreenOverlay {
 public:
  std::string nickname;
  engine::Ref<engine::GameObject> body;       // what the tag follows
  engine::Ref<GamePlaneOffset> fixedCameras;  // this client's fixed cameras, when one of them shows

  // Where a tag goes for a point as the camera sees it (x, y on the canvas, z its depth): over
  // the point while it is inside the area less the margin, else on that inner edge towards it.
  struct Placement {
    engine::Vec2 at;
    bool onPicture = false;
    engine::Vec2 outwards{0.f, 0.f};  // off the picture: the way to the plane, unit length
  };
  static Placement Place(const engine::Vec3& seen, const engine::CanvasRect& area, float margin);
  // "Ann  240 ft": the name and the distance in feet (5 to a world unit, as the height readout);
  // "Ann (away)  240 ft" for an owner who is away.
  static std::string Caption(const std::string& nickname, float distance, bool away = false);
  // The player who owns a networked object, as the room's list has them; none outside a room.
  static const engine::net::Player* OwnerOf(const engine::GameObject& object);

  void OnEnable() override;
  void OnDisable() override;
  Layer layer() const override { return Layer::UnderInterface; }
  void DrawOverlay(engine::OverlayPainter& painter) override;

  static void Register(engine::TypeRegistry& types);

 private:
  // The camera whose picture is on the screen: a fixed camera while one is on, else the main one.
  const engine::Camera* Viewer() const;
  // The plane's owner is in the room's list as inactive.
  bool OwnerAway() const;
};

}  // namespace game
