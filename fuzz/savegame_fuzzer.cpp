// Save-game entries: the stored text of a level mission ("Mission" + index in the save-game
// store), written into the store's file as it might be found there, then read as the flight
// scene reads it (SaveGameStore::Load<Mission>) and the course it names looked up. A
// StoreError is the expected answer to a bad entry; an entry that loads must come back the
// same after it is saved again.
#include <stdexcept>
#include <string>

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Errors.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/backend/Sqlite.h"
#include "fuzz/support/FuzzSupport.h"
#include "game/profile/SaveRecords.h"
#include "game/profile/SaveSystem.h"

namespace {

// Writes entries into the store's file behind its back, as raw text.
class RawWriter {
 public:
  explicit RawWriter(const std::filesystem::path& file)
      : db_(file),
        upsert_(db_,
                "INSERT INTO saves(key, payload) VALUES(?1, ?2) "
                "ON CONFLICT(key) DO UPDATE SET payload = excluded.payload") {}
  void Put(const std::string& key, std::string_view payload) {
    upsert_.Bind(1, key);
    upsert_.Bind(2, payload);
    upsert_.Run();
  }

 private:
  engine::sqlite::Connection db_;
  engine::sqlite::Statement upsert_;
};

std::optional<game::Mission> ReadEntry(engine::SaveGameStore& saves, const std::string& key) {
  try {
    if (!saves.Has(key)) fuzz::Finding("savegame", "an entry just written is not in the store");
    return saves.Load<game::Mission>(key);
  } catch (const engine::StoreError& e) {
    fuzz::Refused("savegame", e.what());
  } catch (const std::exception& e) {
    fuzz::UnexpectedError("savegame", e);
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine& rt = fuzz::GameRuntime();
  static RawWriter writer(rt.saves().file());
  const std::string key = game::SaveSystem::MissionEntry(1);
  writer.Put(key, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::optional<game::Mission> mission = ReadEntry(rt.saves(), key);
  if (!mission) return 0;
  try {
    rt.saves().Save(key, *mission);
    if (rt.saves().Load<game::Mission>(key) != *mission)
      fuzz::Finding("savegame", "an entry read back differs from the one saved");
    rt.resources().LoadTemplate("Missions/Mission" + std::to_string(mission->pathIndex));
  } catch (const engine::ContentError& e) {
    fuzz::Refused("savegame", e.what());
  } catch (const std::exception& e) {
    fuzz::UnexpectedError("savegame", e);
  }
  return 0;
}
