// A circuit with untimed input, flown headless in the real flight scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/storage/SettingsStore.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/CircuitFlight.h"
#include "tests/window/FlightProfile.h"

namespace {

TEST(CircuitFlight, Trace) {
  testing_support::TestRuntime t;
  window_tests::WriteFlightProfile(t.engine());
  t.rt().LoadSceneNow(1);
  circuit::Plan plan = circuit::Circuit();
  if (const char* e = std::getenv("PLAN")) {
    // holds as "at key secs;..." then "|trimFrame|steps|seconds"
    plan.holds.clear();
    static std::vector<std::string> keep;
    std::string str(e);
    auto bar = str.find('|');
    std::string hs = str.substr(0, bar);
    std::stringstream ss(hs);
    std::string item;
    while (std::getline(ss, item, ';')) {
      std::stringstream is(item);
      int at, secs;
      std::string key;
      is >> at >> key >> secs;
      keep.push_back(key);
      plan.holds.push_back({at, nullptr, secs});
    }
    size_t k = 0;
    for (auto& h : plan.holds) h.key = keep[k++].c_str();
    std::sscanf(str.c_str() + bar, "|%d|%d|%d", &plan.trimAt, &plan.trimSteps, &plan.seconds);
  }
  const circuit::Log log = circuit::Fly(t.engine(), plan);
  for (const auto& s : log.samples)
    if (static_cast<int>(s.seconds * 60) % 60 == 0)
      std::printf("%5.0f h %7.1f x %7.1f z %7.1f g %d p %6.2f\n", s.seconds, s.heightFeet, s.position.x,
                  s.position.z, s.grounded, s.pitchDegrees);
  std::printf("crashed %d at %.2f\n", log.crashed, log.crashAt);
}

}  // namespace
