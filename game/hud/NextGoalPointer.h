#pragma once
// Where a level mission's course goes on: a marker over the next goal ring while it is in view,
// an arrow at the screen's edge towards it while it is not (off to a side, above, below or
// behind). The next ring is the first one not yet flown after the last one flown, so a missed
// ring is left behind; after the last ring the finish gate is pointed at. Sits on the object the
// course is built under. Without a course (a career flight) it points in its own colour at the
// job station while one stands, the gate a new player has to find first: off to the side of the
// runway's start, or on the apron of a city just flown to.
#include <optional>
#include <vector>

#include "engine/render/Presentation.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/ui/ScreenOverlay.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class JobSystem;

// The goal to point at, by its place in the course: rings first, in the course's order, then
// the finish at index flown.size(). None when the finish is flown too.
std::optional<size_t> NextGoal(const std::vector<bool>& flown, bool finishFlown);

struct GoalPointer {
  bool inView = false;     // a marker at `at`; otherwise an arrow at the edge
  engine::Vec2 at;         // the marker's point, or the arrow's tip
  engine::Vec2 direction;  // the arrow's, unit length
};

// The pointer for a goal at this screen point and depth (negative behind the camera, whose
// projection mirrors it): a marker while it lies in view, else an arrow on the edge of view
// shrunk by inset. None when the view is too small for an arrow.
std::optional<GoalPointer> PointerTowards(const engine::CanvasRect& view, const engine::Vec3& screenPoint,
                                          float inset);
// The arrow alone, for a point the caller has found out of view: on the edge of view shrunk by
// inset, towards the point (mirrored when it is behind the camera; straight behind reads as
// down). None when the view is too small, or the point in front lies inside the shrunk edge.
std::optional<GoalPointer> EdgePointerTowards(const engine::CanvasRect& view, const engine::Vec3& screenPoint,
                                              float inset);

class NextGoalPointer : public engine::Component, public engine::ScreenOverlay {
 public:
  // The views the pilot may look through; the last one active draws over the others.
  std::vector<engine::Ref<engine::Camera>> views;
  engine::Color color{0.35f, 1.f, 0.45f, 1.f};
  engine::Ref<JobSystem> jobSystem;                   // a career flight's, for its station
  engine::Color stationColor{0.3f, 0.75f, 1.f, 1.f};  // the station's own blue
  float size = 34.f;                                  // the arrow's length, in canvas units
  float inset = 60.f;                                 // kept between the arrow and the screen's edge
  float markerLift = 20.f;  // the marker's tip, in world units above a goal's centre (a ring's top)

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  Layer layer() const override { return Layer::UnderInterface; }
  void DrawOverlay(engine::OverlayPainter& painter) override;
  // The goal pointed at now (a ring, the finish or a career's job station), or none.
  engine::GameObject* Target() const;

  static void Register(engine::TypeRegistry& types);

 private:
  const engine::Camera* View() const;
  bool HasCourse() const;

  std::vector<engine::Ref<engine::GameObject>> rings_;
  engine::Ref<engine::GameObject> finish_;
};

}  // namespace game
