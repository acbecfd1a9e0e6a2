// The job file: <data folder>/CurrentMission.json as SaveSystem reads it, and what the flight
// scene does with a job it read: the reward dialog and the pay-out. A FileError or a
// SaveRecordError is the expected answer to a bad file; a job that loads must come back the
// same after it is written again, and its reward must show and pay without an error.
#include <fstream>
#include <stdexcept>

#include "engine/app/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/storage/Files.h"
#include "engine/storage/SettingsStore.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/career/JobSystem.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/StoredKeys.h"

namespace {

constexpr int kFlightScene = 1;

// The open-world flight from a settled profile, as the menu leaves it.
game::JobSystem& FlyCareer(engine::Engine& rt) {
  auto& store = rt.settings();
  store.SetString(game::keys::SelectedPlane, "Wrenlet");
  store.SetString(game::keys::OriginCity, "Alderport");
  store.SetInt(game::keys::MissionTypeGame, 0);
  store.SetInt(game::keys::CurrentMission, -1);
  rt.runtime().LoadSceneNow(kFlightScene);
  rt.RunFrames(2);
  engine::GameObject* career = rt.runtime().activeScene().Find("Career");
  game::JobSystem* jobs = career != nullptr ? career->GetComponent<game::JobSystem>() : nullptr;
  if (jobs == nullptr) throw std::runtime_error("the flight scene has no Career/JobSystem");
  return *jobs;
}

std::optional<game::MissionParameters> ReadJob() {
  try {
    return game::SaveSystem::LoadMission();
  } catch (const engine::FileError& e) {
    fuzz::Refused("job", e.what());
  } catch (const game::SaveRecordError& e) {
    fuzz::Refused("job", e.what());
  } catch (const std::exception& e) {
    fuzz::UnexpectedError("job", e);
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine& rt = fuzz::GameRuntime();
  static game::JobSystem& jobs = FlyCareer(rt);
  fuzz::WriteBytes(game::SaveSystem::CurrentMissionPath(), data, size);
  const std::optional<game::MissionParameters> job = ReadJob();
  if (!job) return 0;
  try {
    game::SaveSystem::SaveMission(*job);
    if (game::SaveSystem::LoadMission() != *job)
      fuzz::Finding("job", "a job read back differs from the one written");
    jobs.GetRewardValues();
    jobs.MissionComplete();
  } catch (const game::SaveRecordError& e) {
    fuzz::Refused("job", e.what());  // a job no board could have offered: refused at the reward
  } catch (const std::exception& e) {
    fuzz::UnexpectedError("job", e);
  }
  return 0;
}
