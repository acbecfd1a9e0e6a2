/*
 * Fills the settings store with the starting balances, level and plane list, then sets a flag that
 * makes later calls return at once.
 */
#include "game/profile/Initializer.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/storage/SettingsStore.h"
#include "game/planes/PlaneParameters.h"
#include "game/profile/StoredKeys.h"

namespace game {
namespace {

constexpr int kStartCoins = 100000;
constexpr int kStartCash = 5000;
constexpr int kStartLevel = 1;
constexpr int kStartExp = 0;
constexpr int kNoJob = -1;

}  // namespace

bool Initializer::InitializeStoredKeys() {
  auto& store = engine::settings();
  if (store.GetInt(keys::init) != 0) return false;

  store.SetInt(keys::PlayerCoins, kStartCoins);
  store.SetInt(keys::PlayerCash, kStartCash);
  store.SetInt(keys::PlayerLevel, kStartLevel);
  store.SetInt(keys::PlayerExp, kStartExp);
  // Has to be written, as a missing key reads as 0 and 0 is a valid job row.
  store.SetInt(keys::CurrentMission, kNoJob);

  // The catalogue, dearest in coins first. Equal prices keep no particular order.
  auto planes = engine::resources().LoadAll<PlaneParameters>("Properties/");
  std::sort(planes.begin(), planes.end(),
            [](const auto& a, const auto& b) { return a->coinPrice > b->coinPrice; });
  // Coin prices of 300, 900 and 500 are stored as Plane_0 for 900, Plane_1 for 500 and Plane_2 for
  // 300.
  for (size_t i = 0; i < planes.size(); ++i)
    store.SetString(keys::PlaneEntry(static_cast<int>(i)), plane_paths::PlaneNameOf(planes[i]->name()));

  // Set after the defaults: if loading the planes throws, the flag stays zero and the next call
  // writes everything again.
  store.SetInt(keys::init, 1);
  // On a true first run nothing is selected yet, so this writes "MissionProgression" alone.
  store.SetInt(keys::MissionProgression(store.GetString(keys::SelectedPlane)), 0);
  store.Flush();
  return true;
}

void Initializer::Register(engine::TypeRegistry& types) {
  types.Component<Initializer>("Initializer");
}

}  // namespace game
