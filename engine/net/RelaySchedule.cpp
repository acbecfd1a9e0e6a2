#include "engine/net/RelaySchedule.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine::net {

RelaySchedule::RelaySchedule(double intervalSeconds, int phases)
    : interval_(intervalSeconds), uses_(static_cast<size_t>(std::max(1, phases)), 0) {
  const int n = Phases();
  stride_ = std::max(1, static_cast<int>(std::lround(n * 0.6180339887)));
  while (std::gcd(stride_, n) != 1) ++stride_;  // so that the stride visits every phase
}

double RelaySchedule::Offset(int phase) const {
  return interval_ * phase / static_cast<double>(uses_.size());
}

RelayTurn RelaySchedule::Take(double now) {
  const int n = Phases();
  // The phases are visited with a stride near the golden share of their number, from where
  // the last search stopped: any run of rooms made one after another is spread round the
  // whole interval, not piled on its start.
  int best = -1, bestStep = 0;
  for (int k = 0; k < n; ++k) {
    int phase = static_cast<int>((static_cast<long>(cursor_ + k) * stride_) % n);
    if (best < 0 || uses_[static_cast<size_t>(phase)] < uses_[static_cast<size_t>(best)]) {
      best = phase;
      bestStep = k;
    }
  }
  cursor_ = (cursor_ + bestStep + 1) % n;
  ++uses_[static_cast<size_t>(best)];
  RelayTurn turn{best, 0};
  turn.next = Offset(best) + (std::floor((now - Offset(best)) / interval_) + 1) * interval_;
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
