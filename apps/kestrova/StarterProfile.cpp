/*
 * Gives a profile without a selected plane one it can fly, working entirely through the settings
 * store. The selected plane is both the guard read first and a value written last, after the
 * catalogue search succeeds, so a run that finds no plane leaves the guard open for the next call.
 */
#include "apps/kestrova/StarterProfile.h"

#include <climits>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/app/Engine.h"
#include "engine/storage/SettingsStore.h"
#include "game/hud/InGameUIHandler.h"
#include "game/planes/PlaneParameters.h"
#include "game/profile/Initializer.h"
#include "game/profile/StoredKeys.h"

namespace app {
namespace {

constexpr const char* kStartCity = "Alderport";  // the first city of the world
constexpr int kOpenWorld = 0;                    // "MissionTypeGame": a career flight, not a level

}  // namespace

bool WriteStarterProfileIfNeeded(engine::Engine& runtime) {
  namespace keys = game::keys;
  auto& store = runtime.settings();
  if (!store.GetString(keys::SelectedPlane).empty()) return false;
  // Must come before the writes below, so that the starter values win over the defaults.
  game::Initializer::InitializeStoredKeys();

  // The cheapest catalogue entry in coins; the first of equals.
  std::string cheapest;
  int price = INT_MAX;
  for (int i = 0;; ++i) {
    const std::string name = store.GetString(keys::PlaneEntry(i));
    // The first empty name ends the catalogue, so entries after a gap are not seen.
    if (name.empty()) break;
    const auto params = runtime.resources().Load<game::PlaneParameters>(game::plane_paths::Parameters(name));
    // Parameters that fail to load skip only that entry. With prices 500, 200, 200 the second is
    // kept, as the third is not lower.
    if (params != nullptr && params->coinPrice < price) {
      price = params->coinPrice;
      cheapest = name;
    }
  }
  if (cheapest.empty()) {
    engine::log::Warning("starter profile: the plane catalogue is empty; no plane selected");
    return false;
  }
  store.SetInt(keys::Ownership(cheapest), 1);
  store.SetString(keys::SelectedPlane, cheapest);
  store.SetString(keys::OriginCity, kStartCity);
  store.SetInt(keys::MissionTypeGame, kOpenWorld);
  store.SetString(keys::INPUT, game::input_scheme::KEYS);
  store.Flush();
  engine::log::Info("starter profile: flying the {} from {}", cheapest, kStartCity);
  return true;
}

}  // namespace app
