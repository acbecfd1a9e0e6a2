// The rooms' relay turns: spread over the interval however many rooms are made at once, each
// room relayed once per interval on its own phase whatever the ticks do, phases given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/net/RelaySchedule.h"

namespace engine::net {
namespace {

constexpr double kInterval = 0.05;

// Where within the interval a time falls (seconds from the interval's start).
double PhaseOf(double t) {
  double r = std::fmod(t, kInterval);
  return r < 0 ? r + kInterval : r;
}

double CircularGap(double a, double b) {
  double d = std::fabs(a - b);
  return std::min(d, kInterval - d);
}

struct SpreadCase {
  int rooms;
  int phases;
};

class RelaySpread : public ::testing::TestWithParam<SpreadCase> {};

// Rooms made in the same instant get turns at different times, spread round the interval: no
// phase holds two rooms more than another, and the first few rooms are far apart too.
TEST_P(RelaySpread, RoomsMadeTogetherTakeEvenlySpreadPhases) {
  const SpreadCase c = GetParam();
  RelaySchedule schedule(kInterval, c.phases);
  std::vector<RelayTurn> turns;
  for (int i = 0; i < c.rooms; ++i) turns.push_back(schedule.Take(3.0));
  for (const RelayTurn& t : turns) {
    EXPECT_GT(t.next, 3.0);
    EXPECT_LE(t.next, 3.0 + kInterval + 1e-9);
  }
  int most = 0, least = c.rooms;
  for (int p = 0; p < schedule.Phases(); ++p) {
    most = std::max(most, schedule.RoomsOnPhase(p));
    least = std::min(least, schedule.RoomsOnPhase(p));
  }
  EXPECT_LE(most - least, 1);
  // The first rooms (fewer than the phases) lie at least a fifth of their even spacing apart.
  int first = std::min(c.rooms, std::min(c.phases, 8));
  for (int a = 0; a < first; ++a) {
    for (int b = a + 1; b < first; ++b) {
      EXPECT_GE(CircularGap(PhaseOf(turns[a].next), PhaseOf(turns[b].next)), kInterval / first / 5)
          << "rooms " << a << " and " << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, RelaySpread,
                         ::testing::Values(SpreadCase{2, 50}, SpreadCase{4, 50}, SpreadCase{7, 50},
                                           SpreadCase{50, 50}, SpreadCase{375, 50}, SpreadCase{5, 8},
                                           SpreadCase{9, 1}),
                         [](const auto& info) {
                           return "Rooms" + std::to_string(info.param.rooms) + "Phases" +
                                  std::to_string(info.param.phases);
                         });

struct TickCase {
  const char* name;
  double shortestTick, longestTick;  // the gaps between ticks are drawn from this range
  double stallAt, stallFor;          // one tick comes this late (0: none)
};

class RelayTicks : public ::testing::TestWithParam<TickCase> {};

// Over two seconds of ticks, each room is due once per interval, every turn on its phase; a
// stall merges the turns it missed into one and then the phases are what they were.
TEST_P(RelayTicks, EachRoomOncePerIntervalOnItsOwnPhase) {
  const TickCase c = GetParam();
  RelaySchedule schedule(kInterval);
  std::vector<RelayTurn> turns;
  std::vector<double> phases;
  for (int i = 0; i < 12; ++i) {
    turns.push_back(schedule.Take(0.0));
    phases.push_back(PhaseOf(turns.back().next));
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> gap(c.shortestTick, c.longestTick);
  std::vector<int> relays(turns.size(), 0);
  std::vector<double> lastDue(turns.size(), -1);
  const double end = 2.0;
  bool stalled = false;
  for (double now = 0; now < end; now += gap(rng)) {
    if (c.stallFor > 0 && !stalled && now >= c.stallAt) {
      now += c.stallFor;
      stalled = true;
    }
    for (size_t i = 0; i < turns.size(); ++i) {
      double due = turns[i].next;
      if (!schedule.Due(turns[i], now)) continue;
      ++relays[i];
      ASSERT_GE(now, due);
      // Turns a whole number of intervals apart (never two in one), the next one after now and
      // on the room's own phase.
      if (lastDue[i] >= 0) {
        double periods = (due - lastDue[i]) / kInterval;
        EXPECT_GE(periods, 1 - 1e-6) << "room " << i;
        EXPECT_NEAR(periods, std::round(periods), 1e-6) << "room " << i;
      }
      lastDue[i] = due;
      EXPECT_GT(turns[i].next, now);
      EXPECT_LE(turns[i].next, now + kInterval + 1e-9);
      EXPECT_NEAR(CircularGap(PhaseOf(turns[i].next), phases[i]), 0, 1e-9) << "room " << i;
    }
  }
  const int intervals = static_cast<int>(end / kInterval);
  const int missed = static_cast<int>(c.stallFor / kInterval);
  for (size_t i = 0; i < turns.size(); ++i) {
    EXPECT_GE(relays[i], intervals - missed - 2) << "room " << i;
    EXPECT_LE(relays[i], intervals + 1) << "room " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Ticks, RelayTicks,
                         ::testing::Values(TickCase{"Steady", 0.001, 0.001, 0, 0},
                                           TickCase{"Irregular", 0.0001, 0.007, 0, 0},
                                           TickCase{"Coarse", 0.02, 0.045, 0, 0},
                                           TickCase{"StalledThreeIntervals", 0.0005, 0.004, 0.7, 0.16},
                                           TickCase{"StalledShortly", 0.0005, 0.004, 1.1, 0.03}),
                         [](const auto& info) { return std::string(info.param.name); });

// A closed room's phase is the one the next room takes, so the spread stays even.
TEST(RelaySchedule, ClosedRoomsPhaseIsTakenAgain) {
  RelaySchedule schedule(kInterval, 10);
  std::vector<RelayTurn> turns;
  for (int i = 0; i < 20; ++i) turns.push_back(schedule.Take(1.0));
  RelayTurn closed = turns[13];
  schedule.Release(turns[13]);
  EXPECT_EQ(turns[13].phase, -1);
  schedule.Release(turns[13]);  // twice changes nothing
  EXPECT_EQ(schedule.RoomsOnPhase(closed.phase), 1);
  RelayTurn next = schedule.Take(2.0);
  EXPECT_EQ(next.phase, closed.phase);
  for (int p = 0; p < schedule.Phases(); ++p) EXPECT_EQ(schedule.RoomsOnPhase(p), 2) << p;
}

}  // namespace
}  // namespace engine::net
