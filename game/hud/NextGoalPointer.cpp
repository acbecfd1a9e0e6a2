/*
 * Picks the goal to fly to next and draws a triangle over it, or at the screen's edge towards it.
 * Start gathers the rings and the finish once; after that every draw works out what has been flown
 * from which objects are still active, so no progress is stored here. Target chooses the goal,
 * View the camera, and PointerTowards turns the projected point into the tip and direction that
 * DrawOverlay builds its triangle from.
 */
#include "game/hud/NextGoalPointer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/app/Engine.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/career/DisableOnEnter.h"
#include "game/career/JobSystem.h"
#include "game/hud/MinimapDestinationArrow.h"
#include "game/missions/MissionComplete.h"

namespace game {

std::optional<size_t> NextGoal(const std::vector<bool>& flown, bool finishFlown) {
  size_t next = 0;
  // Runs to the end without stopping, so the last ring flown decides: {true, false, true, false}
  // gives 3 and passes over the missed ring 1. With {false, true} next becomes 2, the list's size,
  // which stands for the finish.
  for (size_t i = 0; i < flown.size(); ++i)
    if (flown[i]) next = i + 1;
  if (next < flown.size()) return next;
  if (finishFlown) return std::nullopt;
  return flown.size();
}

std::optional<GoalPointer> PointerTowards(const engine::CanvasRect& view, const engine::Vec3& screenPoint,
                                          float inset) {
  // What is left of half the view inside the inset: 1920 by 1080 with an inset of 60 leaves 900 by
  // 480. At zero or less there is no pointer at all, not even the marker.
  const engine::Vec2 half = view.size() * 0.5f - engine::Vec2{inset, inset};
  if (half.x <= 0.f || half.y <= 0.f) return std::nullopt;
  const engine::Vec2 target{screenPoint.x, screenPoint.y};
  // Tested against the whole view, not the shrunk one, so a goal between the inset and the edge
  // gets a marker. The direction (0, -1) makes the marker point down at the goal.
  if (screenPoint.z > 0.f && view.Contains(target)) return GoalPointer{true, target, {0.f, -1.f}};
  return EdgePointerTowards(view, screenPoint, inset);
}

std::optional<GoalPointer> EdgePointerTowards(const engine::CanvasRect& view, const engine::Vec3& screenPoint,
                                              float inset) {
  const engine::Vec2 c = view.center();
  engine::Vec2 target{screenPoint.x, screenPoint.y};
  if (screenPoint.z <= 0.f) {
    // Behind the camera the projection mirrors the point: the way to turn is the other way,
    // and straight behind reads as down (turn round).
    engine::Vec2 away = c - target;
    // The target is pushed out by the view's width plus height, which puts it beyond every edge.
    // In a 1920 by 1080 view a mirrored point at (1160, 540) gives away (-1, 0) and a target at x
    // = 960 - 3000 = -2040, so the arrow points left. The length check avoids dividing by almost
    // zero.
    const float length = glm::length(away);
    away = length > 1e-3f ? away / length : engine::Vec2{0.f, -1.f};
    target = c + away * (view.size().x + view.size().y);
  }
  const std::optional<EdgeArrow> arrow = EdgeArrowTowards(view, target, inset);
  if (!arrow) return std::nullopt;
  return GoalPointer{false, arrow->tip, arrow->direction};
}

void NextGoalPointer::Start() {
  // The order in which this search returns the rings becomes the course's order, which NextGoal
  // depends on.
  for (DisableOnEnter* ring : gameObject().GetComponentsInChildren<DisableOnEnter>(true))
    rings_.emplace_back(&ring->gameObject());
  if (MissionComplete* finish = gameObject().GetComponentInChildren<MissionComplete>(true))
    finish_ = &finish->gameObject();
}

void NextGoalPointer::OnEnable() {
  engine::overlays().Add(this);
}

void NextGoalPointer::OnDisable() {
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->overlays().Remove(this);
}

bool NextGoalPointer::HasCourse() const {
  // Flown rings keep their entries in rings_, so a finished course with rings still counts as a
  // course, and Target then gives none instead of turning to the station.
  return !rings_.empty() || finish_;
}

engine::GameObject* NextGoalPointer::Target() const {
  if (!HasCourse()) return jobSystem ? jobSystem->Station() : nullptr;
  std::vector<bool> flown;
  // An empty reference counts as flown, and so does a missing finish below. Whatever index
  // NextGoal returns therefore belongs to an object that exists.
  for (const auto& ring : rings_) flown.push_back(!ring || !ring->activeSelf());
  const std::optional<size_t> next = NextGoal(flown, !finish_ || !finish_->activeInHierarchy());
  if (!next) return nullptr;
  return *next < rings_.size() ? rings_[*next].get() : finish_.get();
}

const engine::Camera* NextGoalPointer::View() const {
  const engine::Camera* shown = nullptr;
  for (const auto& view : views)
    if (view && view->isActiveAndEnabled()) shown = view.get();
  return shown;
}

void NextGoalPointer::DrawOverlay(engine::OverlayPainter& painter) {
  if (engine::time().timeScale <= 0.f) return;  // paused, the map or a prompt: nothing to steer
  const engine::GameObject* goal = Target();
  const engine::Camera* camera = View();
  if (goal == nullptr || camera == nullptr) return;
  const engine::CanvasRect area = painter.interfaceArea();
  const engine::Vec3 centre = goal->transform().position();
  const std::optional<GoalPointer> pointer =
      PointerTowards(area, camera->WorldToScreenPoint(centre, painter.canvasSize()), inset);
  if (!pointer) return;
  engine::Vec2 tip = pointer->at;
  if (pointer->inView) {
    // Over the goal, kept on the screen when its top is not.
    const engine::Vec3 top =
        camera->WorldToScreenPoint(centre + engine::vec3::up * markerLift, painter.canvasSize());
    // The triangle's base lies size above the tip, so at size 34 the tip stays at least 34 below
    // the area's top and the whole marker fits under it.
    tip = {top.x, std::min(top.y, area.max.y - size)};
  }
  const engine::Vec2 d = pointer->direction;
  // The direction turned by a quarter, used to spread the base. At size 34 the base reaches 17 to
  // either side for a marker and 20.4 for an edge arrow.
  const engine::Vec2 side{-d.y, d.x};
  const engine::Vec2 base = tip - d * size;
  const float width = size * (pointer->inView ? 0.5f : 0.6f);
  const std::vector<engine::Vec2> shape = {tip, base + side * width, base - side * width};
  painter.FillTriangle(shape[0], shape[1], shape[2], HasCourse() ? color : stationColor);
  painter.Outline(shape, {0.f, 0.f, 0.f, 200.f / 255.f}, 2.f);
}

void NextGoalPointer::Register(engine::TypeRegistry& types) {
  using P = NextGoalPointer;
  types.Component<P>("NextGoalPointer")
      .Field("views", &P::views)
      .Field("color", &P::color)
      .Field("jobSystem", &P::jobSystem)
      .Field("stationColor", &P::stationColor)
      .Field("size", &P::size)
      .Field("inset", &P::inset)
      .Field("markerLift", &P::markerLift);
}

}  // namespace game
