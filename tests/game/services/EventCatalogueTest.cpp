// Every analytics progression event of the game, each sent at its own moment of play on the
// real scenes: one row per moment, with what the game has done just before it and the events
// that moment alone sends, counters and stored values as the game reads them then.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/services/ServiceStartup.h"
#include "tests/game/missions/LevelMissions.h"

namespace service_tests {
namespace {

using engine::services::ProgressionEvent;
using engine::services::ProgressionStatus;
using mission_tests::LevelMissions;
namespace keys = game::keys;

constexpr ProgressionStatus Start = ProgressionStatus::Start;
constexpr ProgressionStatus Complete = ProgressionStatus::Complete;
constexpr ProgressionStatus Fail = ProgressionStatus::Fail;
const std::string kPlane = career_tests::kPlane;

// Declared ahead because Step takes a Catalogue by reference, while Catalogue itself derives from
// WithParamInterface<Moment> and so needs the complete Moment first.
class Catalogue;
struct Moment;
void PrintTo(const Moment& m, std::ostream* os);
using Step = std::function<void(Catalogue&)>;

// One row of the table. The sent list holds only what the moment itself sends; events caused by
// the before step are cleared before the moment runs.
struct Moment {
  const char* name;
  Step before;  // the game brought to just before the moment
  Step moment;
  std::vector<ProgressionEvent> sent;
  bool oncePerReport = false;  // the moment may report several times (one crash, several colliders)
};

// googletest finds this overload by argument lookup and prints the row's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Moment& m, std::ostream* os) {
  *os << m.name;
}

// The helpers are public because the steps in the table are lambdas outside the class and reach
// the scene only through the Catalogue reference they are given.
class Catalogue : public LevelMissions, public testing::WithParamInterface<Moment> {
 public:
  void Career() {
    StoreMenuChoice();
    Fly();
  }
  void Set(std::string_view key, int value) { rt().settings().SetInt(key, value); }
  // The plane dropped onto a hill, whose slopes are an obstacle.
  void CrashIntoAHill() {
    // The plane is placed 66 above the hill's position and then given a straight downward
    // velocity, which replaces whatever the flight had left it with, so the contact happens within
    // the steps that follow.
    const engine::Vec3 top = Obj("Hills/Hill0").transform().position() + engine::Vec3(0, 66, 0);
    Body().transform().SetPosition(top);
    FC().rigidBody->SetVelocity({0, -25, 0});
    Steps(20);
  }
  int CourseOf(int k) { return Entry(k).pathIndex; }
};

TEST_P(Catalogue, EachMomentSendsItsEvents) {
  const Moment& m = GetParam();
  m.before(*this);
  // Set-up sends events of its own, such as the start events of a flight. Without this clear they
  // would end up in the exact comparison below.
  analytics->Clear();
  m.moment(*this);
  std::vector<ProgressionEvent> sent = analytics->Events();
  if (m.oncePerReport) {
    // The loop below passes on an empty list, so at least one event is required first. Only the
    // front of the expected list is read, so a row with oncePerReport set must list exactly the
    // one event that may repeat.
    ASSERT_FALSE(sent.empty());
    for (const auto& e : sent) EXPECT_EQ(e, m.sent.front());
    return;
  }
  // Order, count and values must all match, so an extra event fails the row as much as a missing
  // one.
  EXPECT_EQ(sent, m.sent);
}

std::vector<Moment> Moments() {
  return {
      {"MenuStarts",
       [](Catalogue& c) { c.OpenMenu(); },
       [](Catalogue&) {
         game::ServiceStartup::InitializeAnalytics();
         game::ServiceStartup::SendGameStart();
       },
       {{Start, {"USER_FLOW", "GAME_START"}, {}}}},
      {"LevelFlightBuildsThePlane",
       [](Catalogue& c) {
         c.OpenMenuAndGenerate();
         // The stored count is raised before it is sent: 4 here gives the value 5 in the LEVELS
         // event. The LEVEL_6 event carries no value.
         c.Set(keys::LEVELS_ATTEMPTS, 4);
       },
       [](Catalogue& c) { c.FlyMission(6); },
       {{Start, {"USER_FLOW", "LEVELS"}, 5}, {Start, {"USER_FLOW", "LEVELS", "LEVEL_6"}, {}}}},
      {"CareerFlightBuildsThePlane",
       [](Catalogue& c) {
         c.StoreMenuChoice();
         c.Set(keys::OPEN_WORLD_ATTEMPTS, 2);
       },
       [](Catalogue& c) { c.Fly(); },
       {{Start, {"USER_FLOW", "OPEN_WORLD"}, 3}}},
      {"JobChosen",
       [](Catalogue& c) {
         c.Career();
         // Here the raised count goes into the event's name, not its value: 4 stored gives
         // MISSION_GET_5.
         c.Set(keys::MISSION_ATTEMPTS, 4);
         c.EnterAt(*c.Station());
       },
       [](Catalogue& c) { c.Click("JobSelection/Card/Row1"); },
       {{Start, {"USER_FLOW", "OPEN_WORLD", "MISSION_GET_5"}, {}},
        {Start, {"USER_FLOW", "MISSION_GET", kPlane}, {}}}},
      {"DestinationReached",
       [](Catalogue& c) {
         c.Career();
         c.EnterAt(*c.Station());
         // The job is taken during set-up, so its two start events are cleared and only the
         // completion is left to compare.
         c.Click("JobSelection/Card/Row1");
       },
       [](Catalogue& c) { c.EnterAt(*c.DeliveryPoint()); },
       {{Complete, {"USER_FLOW", "MISSION_GET", kPlane}, {}}}},
      {"CrashShowsTheFailurePrompt",
       [](Catalogue& c) { c.Career(); },
       [](Catalogue& c) { c.CrashIntoAHill(); },
       {{Fail, {"USER_FLOW", "MISSION_GET", kPlane}, {}}},
       true},
      {"LevelMissionCompleted",
       [](Catalogue& c) {
         c.OpenMenuAndGenerate();
         c.FlyMission(3);
         c.FlyTheRings(c.CourseOf(3));
       },
       [](Catalogue& c) { c.FlyIntoTheFinish(c.CourseOf(3)); },
       {{Complete, {"USER_FLOW", "LEVELS", "LEVEL_3"}, {}}}},
      {"LevelTimerRanOutAndThePlayerRetries",
       [](Catalogue& c) {
         c.OpenMenuAndGenerate();
         c.FlyMission(5);
         // A tenth of a second is left and the frames run it out before the moment begins. The
         // failure is expected from the retry click, not from the timer reaching zero.
         c.Countdown().currentTime = 0.1f;
         c.Frames(20);
       },
       [](Catalogue& c) { c.Click(mission_tests::kRetry); },
       {{Fail, {"USER_FLOW", "LEVELS", "LEVEL_5"}, {}}}},
  };
}

// The row names become the test names, so each must be unique and made of letters, digits or
// underscores, or googletest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Events, Catalogue, testing::ValuesIn(Moments()),
                         [](const testing::TestParamInfo<Moment>& info) { return info.param.name; });

}  // namespace
}  // namespace service_tests
