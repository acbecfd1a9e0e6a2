// A circuit flown headless in the real flight scene with untimed input: keys held for whole
// seconds and the trim set once. Without the trim the same keys lose the height.
#include <gtest/gtest.h>

#include "tests/support/TestRuntime.h"
#include "tests/window/CircuitFlight.h"
#include "tests/window/FlightProfile.h"

namespace {

circuit::Log FlyCircuit(const circuit::Plan& plan) {
  testing_support::TestRuntime t;
  window_tests::WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  return circuit::Fly(t.engine(), plan);
}

TEST(CircuitFlight, TakesOffHoldsItsHeightForAMinuteAndLandsOnTheRunwayItLeft) {
  circuit::ExpectCircuitFlown(FlyCircuit(circuit::Circuit()));
}

TEST(CircuitFlight, WithoutTheTrimTheSameKeysLoseTheHeight) {
  circuit::Plan untrimmed = circuit::Circuit();
  untrimmed.trimSteps = 0;
  untrimmed.seconds = static_cast<int>(circuit::kLevelFrom + circuit::kLevelFor);
  const circuit::Log log = FlyCircuit(untrimmed);
  ASSERT_FALSE(log.samples.empty());
  const auto [lo, hi] = log.Band(circuit::kLevelFrom, circuit::kLevelFor);
  EXPECT_GT(hi - lo, 100.f) << "the nose held level by itself";
}

}  // namespace
