#pragma once
// Snapshot interpolation of a remote object: the owner's samples are kept in the owner's time
// order and drawn a fixed delay in the past, so one late or lost sample does not show. Past the
// newest sample the object is carried on by its velocity and turn for a short while, then held.
#include <deque>
#include <optional>

#include "engine/net/NetTypes.h"

namespace engine::net {

struct InterpolationSettings {
  double delaySeconds = 0.1;              // how far in the past remote objects are drawn
  double maxExtrapolationSeconds = 0.25;  // how long a gap is bridged by velocity
  size_t capacity = 32;                   // samples kept (1.6 s at 20 per second)
};

struct Pose {
  NetVec3 position;
  NetQuat rotation;
  NetVec3 velocity;
  bool extrapolated = false;
};

class SnapshotBuffer {
 public:
  explicit SnapshotBuffer(InterpolationSettings settings = {});

  // A sample that arrived at arrivalSeconds (the local clock). Duplicates and samples older
  // than everything kept are ignored.
  void Push(const ObjectState& state, double arrivalSeconds);

  // Where the object is drawn at nowSeconds (the local clock); nothing before the first sample.
  std::optional<Pose> Sample(double nowSeconds) const;

  size_t Size() const { return samples_.size(); }

 private:
  struct Snapshot {
    double time;  // owner's clock, seconds
    uint32_t seq;
    Pose pose;
  };

  Pose Between(const Snapshot& a, const Snapshot& b, double time) const;
  Pose After(const Snapshot* before, const Snapshot& last, double time) const;

  InterpolationSettings settings_;
  std::deque<Snapshot> samples_;
  // Smallest (arrival - owner time) seen: the owner's clock in ours, plus the fastest trip.
  // Later samples that took longer show as jitter, which the delay absorbs.
  std::optional<double> clockOffset_;
};

// Rotation helpers used by the interpolation (unit quaternions).
NetQuat Slerp(const NetQuat& a, const NetQuat& b, float t);

}  // namespace engine::net
