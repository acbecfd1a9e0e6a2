#include "engine/net/RelaySchedule.h"

#include <algorithm>
#include <cmath>

namespace engine::net {

RelaySchedule::RelaySchedule(double intervalSeconds, int phases)
    : interval_(intervalSeconds), uses_(static_cast<size_t>(std::max(1, phases)), 0) {}

double RelaySchedule::Offset(int phase) const {
  return interval_ * phase / static_cast<double>(uses_.size());
}

RelayTurn RelaySchedule::Take(double now) {
  const int n = Phases();
  // Looking from the phase after the last one taken spreads rooms made one after another
  // round the interval instead of piling them on its start.
  int best = -1;
  for (int k = 1; k <= n; ++k) {
    int phase = (lastTaken_ + k) % n;
    if (best < 0 || uses_[static_cast<size_t>(phase)] < uses_[static_cast<size_t>(best)]) best = phase;
  }
  ++uses_[static_cast<size_t>(best)];
  lastTaken_ = best;
  RelayTurn turn{best, 0};
  double periods = std::floor((now - Offset(best)) / interval_) + 1;
  turn.next = Offset(best) + periods * interval_;
  return turn;
}

void RelaySchedule::Release(RelayTurn& turn) {
  if (turn.phase < 0) return;
  --uses_[static_cast<size_t>(turn.phase)];
  turn.phase = -1;
}

bool RelaySchedule::Due(RelayTurn& turn, double now) const {
  if (now < turn.next) return false;
  // Behind by more than an interval (a stalled tick): the turns missed are one turn now.
  turn.next += interval_ * (std::floor((now - turn.next) / interval_) + 1);
  return true;
}

}  // namespace engine::net
