// The pointer to a level course's next goal: which goal is next as rings are flown or missed,
// where the marker or the edge arrow goes for a goal in view, off to a side or behind, and what
// the real flight scene's pointer draws over a level mission (and not over a career flight).
#include <algorithm>
#include <glm/geometric.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Presentation.h"
#include "game/hud/NextGoalPointer.h"
#include "tests/game/missions/LevelMissions.h"
#include "tests/support/RecordingPainter.h"

namespace mission_tests {
namespace {

using engine::Vec2;
using engine::Vec3;
using testing_support::RecordingPainter;

TEST(NextGoal, IsTheFirstRingAfterTheLastOneFlownThenTheFinish) {
  struct Case {
    const char* name;
    std::vector<bool> flown;
    bool finishFlown;
    std::optional<size_t> next;
  };
  const Case cases[] = {
      {"none flown", {false, false, false}, false, 0},
      {"the first two flown", {true, true, false}, false, 2},
      {"a ring missed is left behind", {true, false, true, false}, false, 3},
      {"the last ring flown, one missed", {false, true, false, true}, false, 4},
      {"every ring flown", {true, true, true}, false, 3},
      {"the finish flown", {true, true, true}, true, std::nullopt},
      {"a course of no rings", {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(game::NextGoal(c.flown, c.finishFlown), c.next);
  }
}

TEST(NextGoal, PointsAtAGoalInViewAndFromTheEdgeTowardsOneOffItOrBehind) {
  const engine::CanvasRect view{{0, 0}, {1000, 600}};  // centre 500, 300; inset 50
  struct Case {
    const char* name;
    Vec3 screen;  // x, y and the depth: negative behind the camera
    bool inView;
    Vec2 at, direction;
  };
  const Case cases[] = {
      {"ahead in view", {700, 400, 80}, true, {700, 400}, {0, -1}},
      {"ahead in view, by the edge", {990, 595, 80}, true, {990, 595}, {0, -1}},
      {"ahead, off the right", {3000, 300, 80}, false, {950, 300}, {1, 0}},
      {"ahead, above", {500, 2000, 80}, false, {500, 550}, {0, 1}},
      // Behind, the projection mirrors the point: its image right of the centre means a turn left.
      {"behind, image to the right", {800, 300, -40}, false, {50, 300}, {-1, 0}},
      {"straight behind", {500, 300, -40}, false, {500, 50}, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = game::PointerTowards(view, c.screen, 50.f);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->inView, c.inView);
    EXPECT_NEAR(p->at.x, c.at.x, 1e-3f);
    EXPECT_NEAR(p->at.y, c.at.y, 1e-3f);
    EXPECT_NEAR(p->direction.x, c.direction.x, 1e-5f);
    EXPECT_NEAR(p->direction.y, c.direction.y, 1e-5f);
  }
  EXPECT_FALSE(game::PointerTowards({{0, 0}, {80, 80}}, {10, 10, 5}, 50.f))
      << "a view smaller than its inset";
}

class NextGoalInFlight : public LevelMissions {
 protected:
  game::NextGoalPointer& Pointer() { return Comp<game::NextGoalPointer>("LevelSpawn"); }
  const engine::Camera& View() { return Comp<engine::Camera>("FollowCamera"); }
  // What the pointer draws now.
  RecordingPainter Drawn() {
    RecordingPainter painter;
    Pointer().DrawOverlay(painter);
    return painter;
  }
};

TEST_F(NextGoalInFlight, FollowsTheCourseRingByRingToTheFinish) {
  OpenMenuAndGenerate();
  FlyMission(0);
  const int path = Entry(0).pathIndex;
  EXPECT_EQ(Pointer().Target(), &Ring(path, 1));
  PlaceBody(Ring(path, 1).transform().position());
  PlaceBody(Ring(path, 2).transform().position());
  EXPECT_EQ(Pointer().Target(), &Ring(path, 3));
  PlaceBody(Ring(path, 5).transform().position());  // 3 and 4 missed
  EXPECT_EQ(Pointer().Target(), &Ring(path, 6));
  for (int k = 6; k <= kRings; ++k) PlaceBody(Ring(path, k).transform().position());
  EXPECT_EQ(Pointer().Target(), &Finish(path));
  FlyIntoTheFinish(path);
  EXPECT_EQ(Pointer().Target(), nullptr);
  EXPECT_TRUE(Drawn().corners.empty());
}

// At the start the first ring lies ahead, in view: a marker over it points down at it. Turned
// round, the arrow at the edge points the way back; paused, nothing is drawn.
TEST_F(NextGoalInFlight, MarksTheRingAheadAndPointsBackOnceItIsBehind) {
  OpenMenuAndGenerate();
  FlyMission(0);
  const engine::GameObject& ring = Ring(Entry(0).pathIndex, 1);
  const RecordingPainter ahead = Drawn();
  ASSERT_EQ(ahead.corners.size(), 1u);
  const auto& marker = ahead.corners[0];
  const Vec3 top = View().WorldToScreenPoint(ring.transform().position() + Vec3(0, Pointer().markerLift, 0),
                                             ahead.canvasSize());
  // Over the ring, or as near as the screen's top allows.
  const float highest = ahead.interfaceArea().max.y - Pointer().size;
  EXPECT_NEAR(marker.a.x, top.x, 1.f);
  EXPECT_NEAR(marker.a.y, std::min(top.y, highest), 1.f);
  EXPECT_GT(marker.b.y, marker.a.y) << "the marker points down";

  // The plane flown past the ring and turned round to face away from the course.
  engine::Transform& body = Body().transform();
  body.SetPosition(ring.transform().position() - Vec3(0, 0, 200));
  body.SetRotation(glm::angleAxis(glm::radians(180.f), Vec3(0, 1, 0)) * body.rotation());
  Frames(2);
  const RecordingPainter behind = Drawn();
  ASSERT_EQ(behind.corners.size(), 1u);
  const engine::CanvasRect area = behind.interfaceArea();
  const Vec2 tip = behind.corners[0].a;
  EXPECT_TRUE(tip.x < area.min.x + 2 * Pointer().inset || tip.x > area.max.x - 2 * Pointer().inset ||
              tip.y < area.min.y + 2 * Pointer().inset || tip.y > area.max.y - 2 * Pointer().inset)
      << "the arrow is at the edge, not at " << tip.x << "," << tip.y;

  Hud().OnPause();
  EXPECT_TRUE(Drawn().corners.empty());
}

// A career flight has no course: the pointer shows the way to the job station in the station's
// own colour while one stands, the first thing a new player has to find, and draws nothing once
// the station is flown into, nor while the job taken there runs.
TEST_F(NextGoalInFlight, ACareerFlightPointsAtItsJobStationUntilItIsFlownInto) {
  StoreMenuChoice();
  Fly();
  ASSERT_NE(Station(), nullptr);
  EXPECT_EQ(Pointer().Target(), Station());
  const RecordingPainter atStart = Drawn();
  ASSERT_EQ(atStart.corners.size(), 1u);
  EXPECT_EQ(atStart.corners[0].color, Pointer().stationColor);
  EXPECT_NE(Pointer().stationColor, Pointer().color);
  const Vec3 at = View().WorldToScreenPoint(Station()->transform().position(), atStart.canvasSize());
  const auto expected = game::PointerTowards(atStart.interfaceArea(), at, Pointer().inset);
  ASSERT_TRUE(expected);
  if (expected->inView) {
    EXPECT_NEAR(atStart.corners[0].a.x, at.x, 1.f);
  } else {
    EXPECT_NEAR(atStart.corners[0].a.x, expected->at.x, 1.f);
    EXPECT_NEAR(atStart.corners[0].a.y, expected->at.y, 1.f);
  }

  EnterAt(*Station());
  EXPECT_EQ(Pointer().Target(), nullptr);
  EXPECT_TRUE(Drawn().corners.empty());
  Click("JobSelection/Card/Row1");
  EXPECT_GE(Stored(keys::CurrentMission), 0);
  EXPECT_EQ(Pointer().Target(), nullptr);
  EXPECT_TRUE(Drawn().corners.empty());
}

}  // namespace
}  // namespace mission_tests
