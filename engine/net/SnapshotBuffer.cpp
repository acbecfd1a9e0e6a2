#include "engine/net/SnapshotBuffer.h"

#include <algorithm>
#include <cmath>

namespace engine::net {
namespace {

NetVec3 Add(const NetVec3& a, const NetVec3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
NetVec3 Scale(const NetVec3& a, double s) {
  auto f = static_cast<float>(s);
  return {a.x * f, a.y * f, a.z * f};
}

// Gaps longer than this are not curved with the velocities: a straight line is safer.
constexpr double kHermiteMaxGap = 1.0;
// A turn is read from two samples at most this far apart, and taken as at most this sharp
// (world units per second squared; some forty times gravity), so one odd sample cannot fling the
// object away.
constexpr double kTurnSampleMaxGap = 0.5;
constexpr double kMaxExtrapolatedAcceleration = 400;

}  // namespace

NetQuat Slerp(const NetQuat& a, const NetQuat& bIn, float t) {
  NetQuat b = bIn;
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {  // the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa = 1 - t, wb = t;
  if (dot < 0.9995f) {
    float theta = std::acos(std::clamp(dot, -1.0f, 1.0f));
    float s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  NetQuat r{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
  float len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  if (len > 0) r = {r.x / len, r.y / len, r.z / len, r.w / len};
  return r;
}

SnapshotBuffer::SnapshotBuffer(InterpolationSettings settings) : settings_(settings) {}

void SnapshotBuffer::Push(const ObjectState& state, double arrivalSeconds) {
  double time = state.timeMs / 1000.0;
  double offset = arrivalSeconds - time;
  clockOffset_ = clockOffset_ ? std::min(*clockOffset_, offset) : offset;

  Snapshot sample{time, state.seq, Pose{state.position, state.rotation, state.velocity, false}};
  auto at = std::lower_bound(samples_.begin(), samples_.end(), time,
                             [](const Snapshot& s, double t) { return s.time < t; });
  if (at != samples_.end() && at->time == time) return;                         // a duplicate
  if (at == samples_.begin() && samples_.size() >= settings_.capacity) return;  // older than all kept
  samples_.insert(at, sample);
  while (samples_.size() > settings_.capacity) samples_.pop_front();
}

std::optional<Pose> SnapshotBuffer::Sample(double nowSeconds) const {
  if (samples_.empty()) return std::nullopt;
  double render = nowSeconds - *clockOffset_ - settings_.delaySeconds;
  if (render <= samples_.front().time) return samples_.front().pose;
  if (render >= samples_.back().time) {
    const Snapshot* before = samples_.size() > 1 ? &samples_[samples_.size() - 2] : nullptr;
    return After(before, samples_.back(), render);
  }
  auto next = std::upper_bound(samples_.begin(), samples_.end(), render,
                               [](double t, const Snapshot& s) { return t < s.time; });
  return Between(*(next - 1), *next, render);
}

Pose SnapshotBuffer::Between(const Snapshot& a, const Snapshot& b, double time) const {
  double gap = b.time - a.time;
  double u = std::clamp((time - a.time) / gap, 0.0, 1.0);
  Pose out;
  out.rotation = Slerp(a.pose.rotation, b.pose.rotation, static_cast<float>(u));
  if (gap > kHermiteMaxGap) {
    out.position = Add(Scale(a.pose.position, 1 - u), Scale(b.pose.position, u));
    out.velocity = Add(Scale(a.pose.velocity, 1 - u), Scale(b.pose.velocity, u));
    return out;
  }
  // Cubic Hermite: passes through both samples with their velocities, so curves stay curves.
  double u2 = u * u, u3 = u2 * u;
  double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  out.position = Add(Add(Scale(a.pose.position, h00), Scale(a.pose.velocity, h10 * gap)),
                     Add(Scale(b.pose.position, h01), Scale(b.pose.velocity, h11 * gap)));
  double d00 = 6 * u2 - 6 * u, d10 = 3 * u2 - 4 * u + 1, d01 = -6 * u2 + 6 * u, d11 = 3 * u2 - 2 * u;
  out.velocity = Add(Add(Scale(a.pose.position, d00 / gap), Scale(a.pose.velocity, d10)),
                     Add(Scale(b.pose.position, d01 / gap), Scale(b.pose.velocity, d11)));
  return out;
}

// Carries the object on from its newest sample: by its velocity, and by the change of velocity
// since the sample before, so a plane in a turn keeps turning instead of flying off on the tangent.
Pose SnapshotBuffer::After(const Snapshot* before, const Snapshot& last, double time) const {
  double ahead = std::min(time - last.time, settings_.maxExtrapolationSeconds);
  Pose out = last.pose;
  NetVec3 acceleration;
  if (before && last.time - before->time > 0 && last.time - before->time <= kTurnSampleMaxGap) {
    NetVec3 dv = Add(last.pose.velocity, Scale(before->pose.velocity, -1));
    acceleration = Scale(dv, 1.0 / (last.time - before->time));
    double magnitude = std::sqrt(acceleration.x * acceleration.x + acceleration.y * acceleration.y +
                                 acceleration.z * acceleration.z);
    if (magnitude > kMaxExtrapolatedAcceleration)
      acceleration = Scale(acceleration, kMaxExtrapolatedAcceleration / magnitude);
  }
  out.position = Add(Add(last.pose.position, Scale(last.pose.velocity, ahead)),
                     Scale(acceleration, 0.5 * ahead * ahead));
  out.velocity = Add(last.pose.velocity, Scale(acceleration, ahead));
  out.extrapolated = time > last.time;
  return out;
}

}  // namespace engine::net
