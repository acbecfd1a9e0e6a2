#pragma once
// The game opens in the menu; runs that start in the flight scene (--scene 1) get the profile
// a player leaves there: a plane bought and selected, a city picked.
#include <filesystem>

#include "tests/support/TestRuntime.h"
#include "tests/window/FlightProfile.h"

namespace app_tests {

inline void WriteFlightReadyProfile(const std::filesystem::path& data, const std::filesystem::path& assets) {
  testing_support::TestRuntimeOptions options;
  options.dataFolder = data;
  options.assetsRoot = assets;
  testing_support::TestRuntime device(options);
  window_tests::WriteFlightProfile(device.engine());
}

}  // namespace app_tests
