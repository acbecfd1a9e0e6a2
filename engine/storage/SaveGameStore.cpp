#include "engine/storage/SaveGameStore.h"

#include <mutex>

#include "engine/runtime/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/backend/Sqlite.h"

namespace engine {

struct SaveGameStore::Impl {
  std::filesystem::path file;
  mutable std::mutex mutex;
  std::unique_ptr<sqlite::Connection> db;
  std::unique_ptr<sqlite::Statement> upsert;
  std::unique_ptr<sqlite::Statement> select;
  std::unique_ptr<sqlite::Statement> exists;
};

namespace {

void Prepare(const std::filesystem::path& file, sqlite::Connection& db) {
  // Checked before anything writes, so a broken file is moved aside exactly as it was found.
  db.CheckIntegrity();
  const std::string mode = db.QueryText("PRAGMA journal_mode=WAL");
  if (mode != "wal") {
    log::Warning("save game store {} cannot use WAL (journal mode is '{}')", file.string(), mode);
  }
  // FULL: each save's commit ends with an fsync of the WAL, so a save that returned survives a
  // power loss. Saves are rare enough for that fsync to be cheap.
  db.Exec("PRAGMA synchronous=FULL");
  db.Exec(
      "CREATE TABLE IF NOT EXISTS saves(key TEXT PRIMARY KEY NOT NULL, payload TEXT NOT NULL)"
      " WITHOUT ROWID");
  // Touch every row's key so that a table of another shape is caught here.
  sqlite::Statement keys(db, "SELECT key, length(payload) FROM saves");
  while (keys.Step()) {
  }
}

}  // namespace

SaveGameStore::SaveGameStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Each save commits on its own, so there is nothing left to flush.
SaveGameStore::~SaveGameStore() = default;

std::unique_ptr<SaveGameStore> SaveGameStore::Open(const std::filesystem::path& file) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->db =
      sqlite::OpenRecovering(file, "save game store", [&](sqlite::Connection& c) { Prepare(file, c); });
  try {
    impl->upsert =
        std::make_unique<sqlite::Statement>(*impl->db,
                                            "INSERT INTO saves(key, payload) VALUES(?1, ?2) "
                                            "ON CONFLICT(key) DO UPDATE SET payload = excluded.payload");
    impl->select = std::make_unique<sqlite::Statement>(*impl->db, "SELECT payload FROM saves WHERE key = ?1");
    impl->exists = std::make_unique<sqlite::Statement>(*impl->db, "SELECT 1 FROM saves WHERE key = ?1");
  } catch (const sqlite::Error& e) {
    throw StoreError(file, fmt::format("cannot open save game store {}: {}", file.string(), e.what()));
  }
  // SQLite syncs the WAL on each save but never the folder, which holds the name of a file just
  // created (or put in place of a broken one); one fsync here keeps that name across a power loss.
  try {
    SyncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
  } catch (const FileError& e) {
    throw StoreError(file, fmt::format("cannot open save game store {}: {}", file.string(), e.what()));
  }
  return std::unique_ptr<SaveGameStore>(new SaveGameStore(std::move(impl)));
}

void SaveGameStore::SaveJson(std::string_view key, const nlohmann::json& value) {
  // Serialized before taking the lock; a value with invalid UTF-8 throws nlohmann's error here.
  const std::string text = value.dump();
  std::lock_guard lock(impl_->mutex);
  try {
    impl_->upsert->Bind(1, key);
    impl_->upsert->Bind(2, std::string_view(text));
    impl_->upsert->Run();
  } catch (const sqlite::Error& e) {
    impl_->upsert->Reset();
    throw StoreError(impl_->file, fmt::format("save game store {}: cannot save key '{}' ({})",
                                              impl_->file.string(), key, e.what()));
  }
}

nlohmann::json SaveGameStore::LoadJson(std::string_view key) const {
  std::string text;
  {
    std::lock_guard lock(impl_->mutex);
    sqlite::Statement& select = *impl_->select;
    try {
      select.Bind(1, key);
      const bool found = select.Step();
      if (found) text = select.Text(0);
      select.Reset();
      if (!found) {
        throw MissingSaveKeyError(
            std::string(key), fmt::format("save game store {} has no key '{}'", impl_->file.string(), key));
      }
    } catch (const sqlite::Error& e) {
      select.Reset();
      throw StoreError(impl_->file, fmt::format("save game store {}: cannot read key '{}' ({})",
                                                impl_->file.string(), key, e.what()));
    }
  }
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    throw StoreError(impl_->file, fmt::format("save game store {}: key '{}' does not hold valid JSON",
                                              impl_->file.string(), key));
  }
  return json;
}

bool SaveGameStore::Has(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  sqlite::Statement& exists = *impl_->exists;
  try {
    exists.Bind(1, key);
    const bool found = exists.Step();
    exists.Reset();
    return found;
  } catch (const sqlite::Error& e) {
    exists.Reset();
    throw StoreError(impl_->file, fmt::format("save game store {}: cannot read key '{}' ({})",
                                              impl_->file.string(), key, e.what()));
  }
}

const std::filesystem::path& SaveGameStore::file() const {
  return impl_->file;
}

void SaveGameStore::ThrowDoesNotFit(std::string_view key, const char* why) const {
  throw StoreError(impl_->file, fmt::format("save game store {}: key '{}' does not hold the "
                                            "expected kind of value ({})",
                                            impl_->file.string(), key, why));
}

}  // namespace engine
