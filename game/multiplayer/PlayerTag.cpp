/*
 * Draws a name tag for another player's plane as a screen overlay, registered while the component
 * is enabled. Each draw picks the camera, projects a point just above the body, lets Place choose
 * between over the plane and the edge, then paints an arrow and a captioned box. Nothing is drawn
 * without a camera or a body.
 */
#include "game/multiplayer/PlayerTag.h"

#include <cmath>
#include <optional>

#include "engine/app/Engine.h"
#include "engine/app/NetworkObjects.h"
#include "engine/net/Client.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/flight/Cameras.h"
#include "game/hud/NextGoalPointer.h"

namespace game {
namespace {

constexpr float kFeetPerUnit = 5.f;
constexpr float kAbove = 0.8f;   // world units over the body's middle the arrow points at
constexpr float kMargin = 70.f;  // canvas units kept between an edge-held tag and the edge
constexpr float kTextSize = 30.f;
constexpr float kArrow = 14.f;
const engine::Color kTagText{1.f, 0.92f, 0.45f, 1.f};
const engine::Color kBackdrop{0.f, 0.f, 0.f, 0.55f};

}  // namespace

PlayerTag::Placement PlayerTag::Place(const engine::Vec3& seen, const engine::CanvasRect& area,
                                      float margin) {
  // With an area from 0 to 1000 across and a margin of 70, x must lie within 70 to 930. A point at
  // 950 goes to the edge, as does any point with a depth of zero or less, wherever its x and y
  // fall.
  const engine::CanvasRect inner{area.min + margin, area.max - margin};
  const engine::Vec2 point{seen.x, seen.y};
  if (seen.z > 0.f && inner.Contains(point)) return {point, true, {0.f, 0.f}};
  // Held on the inner edge the way the level's goal arrow is.
  const std::optional<GoalPointer> edge = EdgePointerTowards(area, seen, margin);
  if (!edge) return {point, true, {0.f, 0.f}};  // an area too small for an edge
  return {edge->at, false, edge->direction};
}

// The distance is in world units and is rounded after scaling: 48 units give 240 ft, and 0.5 units
// give 2.5, shown as 3 ft.
std::string PlayerTag::Caption(const std::string& nickname, float distance, bool away) {
  return nickname + (away ? " (away)" : "") + "  " +
         std::to_string(static_cast<long>(std::lround(distance * kFeetPerUnit))) + " ft";
}

const engine::net::Player* PlayerTag::OwnerOf(const engine::GameObject& object) {
  const auto* view = object.GetComponent<engine::NetView>();
  const engine::net::RoomView* room =
      view != nullptr && view->client() != nullptr ? view->client()->CurrentRoom() : nullptr;
  return room != nullptr ? room->Find(view->ownerActor()) : nullptr;
}

// An owner who cannot be found counts as present, so the caption stays plain.
bool PlayerTag::OwnerAway() const {
  const engine::net::Player* owner = OwnerOf(gameObject());
  return owner != nullptr && owner->isInactive;
}

void PlayerTag::OnEnable() {
  engine::overlays().Add(this);
}

void PlayerTag::OnDisable() {
  // Does nothing when no engine is current, as can happen during shutdown.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->overlays().Remove(this);
}

const engine::Camera* PlayerTag::Viewer() const {
  if (const GamePlaneOffset* fixed = fixedCameras.get())
    if (const engine::Camera* camera = fixed->mainCamera.get())
      if (camera->isActiveAndEnabled()) return camera;
  return engine::Camera::main();
}

void PlayerTag::DrawOverlay(engine::OverlayPainter& painter) {
  const engine::Camera* camera = Viewer();
  const engine::GameObject* followed = body.get();
  if (camera == nullptr || followed == nullptr) return;
  const engine::Vec3 at = followed->transform().position();
  // Only the arrow's target is raised; the caption's distance is measured to the body's own
  // position.
  const engine::Vec3 seen =
      camera->WorldToScreenPoint(at + engine::Vec3{0.f, kAbove, 0.f}, painter.canvasSize());
  const Placement place = Place(seen, painter.interfaceArea(), kMargin);
  const std::string text = Caption(nickname, glm::distance(camera->transform().position(), at), OwnerAway());
  // The width is estimated from the caption's length: the 11 characters of "Ann  240 ft" give 30 *
  // 0.55 * 11 + 24 = 205.5, and the height is 42.
  const float width = kTextSize * 0.55f * static_cast<float>(text.size()) + 24.f;
  const float height = kTextSize + 12.f;
  // Over the plane the tag stands on its arrow; at an edge the arrow points out from the tag.
  engine::Vec2 arrowTip = place.at;
  engine::Vec2 box = place.at + engine::Vec2{0.f, kArrow + height * 0.5f};
  if (!place.onPicture) {
    // The tip goes 56 units out of the 70-unit margin, so an arrow pointing straight out stops 14
    // short of the area's edge.
    arrowTip = place.at + place.outwards * (kMargin * 0.8f);
    box = place.at - engine::Vec2{place.outwards.x * width * 0.3f, place.outwards.y * height * 0.5f};
  }
  // Runs from the tip to the arrow's base; side is the same vector turned a quarter, giving a base
  // 16.8 units wide.
  const engine::Vec2 back = place.onPicture ? engine::Vec2{0.f, 1.f} : -place.outwards;
  const engine::Vec2 side{-back.y, back.x};
  painter.FillTriangle(arrowTip, arrowTip + back * kArrow + side * (kArrow * 0.6f),
                       arrowTip + back * kArrow - side * (kArrow * 0.6f), kTagText);
  const engine::CanvasRect r{box - engine::Vec2{width, height} * 0.5f,
                             box + engine::Vec2{width, height} * 0.5f};
  painter.FillRect(r, kBackdrop, 8.f);
  painter.Text(r, text, kTextSize, kTagText, engine::TextAlign::Center, true);
}

void PlayerTag::Register(engine::TypeRegistry& types) {
  types.Component<PlayerTag>("PlayerTag")
      .Field("nickname", &PlayerTag::nickname)
      .Field("body", &PlayerTag::body)
      .Field("fixedCameras", &PlayerTag::fixedCameras);
}

}  // namespace game
