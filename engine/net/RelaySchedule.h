#pragma once
// When each room relays its players' states. Every room relays once per interval, each on a
// phase of its own: a new room takes the least used of a fixed set of phases spread evenly
// over the interval, so rooms created together do not all relay in one tick. A late tick
// relays what is due at once and keeps each room's phase, so late ticks neither skip a room's
// states nor pull the rooms' phases together.
#include <cstddef>
#include <vector>

namespace engine::net {

struct RelayTurn {
  int phase = -1;   // which of the schedule's phases; -1: none taken
  double next = 0;  // when the room relays next (seconds)
};

class RelaySchedule {
 public:
  static constexpr int kPhases = 50;

  explicit RelaySchedule(double intervalSeconds, int phases = kPhases);

  // A new room's turn: the least used phase, its first time after now.
  RelayTurn Take(double now);
  // Gives a closed room's phase back.
  void Release(RelayTurn& turn);
  // True when the turn is due at now; its next time then moves on to the next time on its
  // phase after now.
  bool Due(RelayTurn& turn, double now) const;

  double Interval() const { return interval_; }
  int RoomsOnPhase(int phase) const { return uses_[static_cast<size_t>(phase)]; }
  int Phases() const { return static_cast<int>(uses_.size()); }
  // When the phase's turns fall within an interval, from its start.
  double Offset(int phase) const;

 private:
  double interval_;
  std::vector<int> uses_;  // rooms on each phase
  int stride_ = 1;         // the step between phases visited one after another by Take
  int cursor_ = 0;         // where Take's next search starts, in steps
};

}  // namespace engine::net
