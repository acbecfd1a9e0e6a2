// Snapshot interpolation of a remote object, case by case: an owner flying along x at 10 units
// a second sends a sample every 50 ms; each reaches us 20 ms later plus its jitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/net/SnapshotBuffer.h"

namespace {

using namespace engine::net;

constexpr double kInterval = 0.05;
constexpr double kLatency = 0.02;

struct Case {
  const char* name;
  int samples;                 // samples 0..samples-1 were sent
  std::vector<int> lost;       // ... except these
  std::vector<double> jitter;  // extra delay of sample i (cycled); empty: none
  double query;                // local time of the look
  double expectedX;
  bool extrapolated;
};

ObjectState At(int i) {
  double t = i * kInterval;
  ObjectState s;
  s.seq = static_cast<uint32_t>(i);
  s.timeMs = static_cast<uint32_t>(std::lround(t * 1000));
  s.position = {static_cast<float>(10 * t), 5, 0};
  s.velocity = {10, 0, 0};
  return s;
}

// Feeds the samples that have arrived by the query time, in the order they arrived.
SnapshotBuffer Fill(const Case& c) {
  struct Arrival {
    double at;
    int i;
  };
  std::vector<Arrival> arrivals;
  for (int i = 0; i < c.samples; ++i) {
    if (std::find(c.lost.begin(), c.lost.end(), i) != c.lost.end()) continue;
    double jitter = c.jitter.empty() ? 0 : c.jitter[static_cast<size_t>(i) % c.jitter.size()];
    arrivals.push_back({i * kInterval + kLatency + jitter, i});
  }
  std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
  SnapshotBuffer buffer;
  for (const Arrival& a : arrivals) {
    if (a.at <= c.query) buffer.Push(At(a.i), a.at);
  }
  return buffer;
}

// Drawn 100 ms behind: at local time q the owner's time shown is q - 20 ms - 100 ms.
const std::vector<Case> kCases{
    {"BetweenTwoSamples", 30, {}, {}, 1.0, 8.8, false},
    {"OnASample", 30, {}, {}, 0.97, 8.5, false},
    {"BeforeTheFirstHoldsIt", 30, {}, {}, 0.05, 0.0, false},
    {"LostSamplesAreBridged", 30, {17, 18}, {}, 1.0, 8.8, false},
    {"EveryOtherLost", 30, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29}, {}, 1.0, 8.8, false},
    {"ShortGapIsExtrapolated", 17, {}, {}, 1.02, 9.0, true},
    {"LongGapStopsAfterAQuarterSecond", 11, {}, {}, 1.62, 7.5, true},
    {"JitterUpTo50msIsAbsorbed", 30, {}, {0.0, 0.05, 0.013, 0.041, 0.027}, 1.0, 8.8, false},
    {"JitterReordersArrivals", 30, {}, {0.049, 0.0, 0.03, 0.001}, 1.0, 8.8, false},
    {"LossAndJitterTogether", 30, {12, 16}, {0.0, 0.04, 0.02}, 1.0, 8.8, false},
};

class SnapshotCase : public ::testing::TestWithParam<Case> {};

TEST_P(SnapshotCase, DrawsThePathInThePast) {
  const Case& c = GetParam();
  SnapshotBuffer buffer = Fill(c);
  std::optional<Pose> pose = buffer.Sample(c.query);
  ASSERT_TRUE(pose);
  EXPECT_NEAR(pose->position.x, c.expectedX, 1e-3);
  EXPECT_FLOAT_EQ(pose->position.y, 5);
  EXPECT_EQ(pose->extrapolated, c.extrapolated);
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapshotCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotBuffer, NothingBeforeTheFirstSample) {
  EXPECT_FALSE(SnapshotBuffer().Sample(1.0));
}

TEST(SnapshotBuffer, DuplicatesAndAncientSamplesAreIgnored) {
  InterpolationSettings s;
  s.capacity = 4;
  SnapshotBuffer b(s);
  for (int i = 10; i < 14; ++i) b.Push(At(i), i * kInterval + kLatency);
  ObjectState again = At(12);
  again.position.x = 1000;
  b.Push(again, 0.7);
  b.Push(At(2), 0.7);  // older than all four kept
  EXPECT_EQ(b.Size(), 4u);
  EXPECT_NEAR(b.Sample(12 * kInterval + kLatency + 0.1)->position.x, 6.0, 1e-3);
}

// On a curve the velocities keep the drawn path on the circle; a straight line between samples
// would cut inside it.
TEST(SnapshotBuffer, CurvesStayOnTheCircle) {
  const double radius = 50, speed = 100, w = speed / radius;
  SnapshotBuffer b;
  double worst = 0;
  for (int i = 0; i < 200; ++i) {
    double t = i * kInterval;
    ObjectState s;
    s.seq = static_cast<uint32_t>(i);
    s.timeMs = static_cast<uint32_t>(std::lround(t * 1000));
    s.position = {static_cast<float>(radius * std::cos(w * t)), 0,
                  static_cast<float>(radius * std::sin(w * t))};
    s.velocity = {static_cast<float>(-speed * std::sin(w * t)), 0,
                  static_cast<float>(speed * std::cos(w * t))};
    b.Push(s, t + kLatency);
    for (double q = t + kLatency; q < t + kLatency + kInterval; q += 0.005) {
      if (q < 0.2) continue;
      Pose p = *b.Sample(q);
      double r = std::hypot(p.position.x, p.position.z);
      worst = std::max(worst, std::abs(r - radius));
    }
  }
  EXPECT_LT(worst, 0.005);  // a straight chord would cut 0.06 inside at this speed

  // When the samples stop, the turn goes on: the drawn plane stays far nearer the circle than
  // one flying on along the tangent.
  double last = 199 * kInterval;
  for (double ahead : {0.05, 0.1, 0.15}) {
    Pose p = *b.Sample(last + kLatency + 0.1 + ahead);
    EXPECT_TRUE(p.extrapolated);
    double tangentOff = std::hypot(radius, speed * ahead) - radius;
    EXPECT_LT(std::abs(std::hypot(p.position.x, p.position.z) - radius), 0.2 * tangentOff) << ahead;
  }
}

TEST(SnapshotBuffer, RotationTurnsTheShortWayHalfWay) {
  NetQuat a{0, 0, 0, 1};
  NetQuat b{0, static_cast<float>(std::sin(M_PI / 4)), 0, static_cast<float>(std::cos(M_PI / 4))};  // 90° yaw
  NetQuat half = Slerp(a, b, 0.5f);
  EXPECT_NEAR(half.y, std::sin(M_PI / 8), 1e-5);
  EXPECT_NEAR(half.w, std::cos(M_PI / 8), 1e-5);
  NetQuat negB{-b.x, -b.y, -b.z, -b.w};  // the same rotation written the other way
  NetQuat viaNeg = Slerp(a, negB, 0.5f);
  EXPECT_NEAR(std::abs(viaNeg.y), std::sin(M_PI / 8), 1e-5);
  EXPECT_NEAR(std::abs(viaNeg.w), std::cos(M_PI / 8), 1e-5);
}

}  // namespace
