#pragma once
// A sounding object's velocity, worked out from where it is frame by frame: the sounds follow
// what the player sees move, whatever moves it (its own flight model or another player's
// stream). Frames in which no time passes leave it as it was.
#include "engine/runtime/Math.h"

namespace game {

class MotionTracker {
 public:
  void Track(const engine::Vec3& at, float dt) {
    if (dt <= 0.f) return;
    velocity_ = hasPosition_ ? (at - lastPosition_) / dt : engine::Vec3{0.f};
    lastPosition_ = at;
    hasPosition_ = true;
  }
  const engine::Vec3& velocity() const { return velocity_; }

 private:
  engine::Vec3 lastPosition_{0.f};
  engine::Vec3 velocity_{0.f};
  bool hasPosition_ = false;
};

}  // namespace game
