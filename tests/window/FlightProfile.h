#pragma once
// A profile ready to fly, for the window tests that start in the flight scene: the first-run
// defaults, the cheapest plane of the catalogue owned and selected, "Alderport" as the start
// city, an open-world flight, the on-screen buttons as controls and the first flight's hints
// already seen.
#include <climits>
#include <string>

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/hud/InGameUIHandler.h"
#include "game/planes/PlaneParameters.h"
#include "game/profile/Initializer.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/StoredKeys.h"

namespace window_tests {

inline void WriteFlightProfile(engine::Engine& runtime) {
  namespace keys = game::keys;
  auto& store = runtime.settings();
  game::Initializer::InitializeStoredKeys();
  std::string cheapest;
  int price = INT_MAX;
  for (int i = 0;; ++i) {
    const std::string name = store.GetString(keys::PlaneEntry(i));
    if (name.empty()) break;
    const auto params = runtime.resources().Load<game::PlaneParameters>(game::plane_paths::Parameters(name));
    if (params != nullptr && params->coinPrice < price) {
      price = params->coinPrice;
      cheapest = name;
    }
  }
  store.SetInt(keys::Ownership(cheapest), 1);
  store.SetInt(keys::FirstGame, 1);
  store.SetString(keys::SelectedPlane, cheapest);
  store.SetString(keys::OriginCity, "Alderport");
  store.SetInt(keys::MissionTypeGame, 0);
  store.SetString(keys::INPUT, game::input_scheme::KEYS);
  store.SetInt(game::options::FirstFlightHintsShown, 1);
  store.Flush();
}

}  // namespace window_tests
