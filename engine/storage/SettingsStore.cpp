#include "engine/storage/SettingsStore.h"

#include <bit>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/runtime/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/backend/Sqlite.h"

namespace engine {
namespace {

using Value = std::variant<int32_t, float, std::string>;

// The type column of the table; the numbers are on disk, so they never change.
enum StoredType : int64_t { kInt = 0, kFloat = 1, kString = 2 };

// Same type and same bits: -0 differs from 0 and a NaN equals itself, so a Set that changes
// either is never skipped.
bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a)) {
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  }
  return a == b;
}

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

constexpr std::string_view kSchema = R"(
  CREATE TABLE IF NOT EXISTS settings(
    key TEXT PRIMARY KEY NOT NULL,
    type INTEGER NOT NULL,
    value
  ) WITHOUT ROWID;
  CREATE TABLE IF NOT EXISTS flushes(id INTEGER PRIMARY KEY, count INTEGER NOT NULL);
)";

}  // namespace

struct SettingsStore::Impl {
  std::filesystem::path file;
  Durability durability;
  mutable std::mutex mutex;
  std::unique_ptr<sqlite::Connection> db;
  std::unique_ptr<sqlite::BackgroundCheckpoints> checkpoints;  // goes before db
  std::unique_ptr<sqlite::Statement> upsert;
  std::unique_ptr<sqlite::Statement> markFlush;
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values;
  // Possibly not all on the disk yet. True from the start: a killed process may have left
  // writes in the WAL that only the OS holds.
  bool unsynced = true;
  // A new file's name lives in the folder, which needs its own fsync; once is enough.
  bool folderSynced = false;
  // Open batches, and what the keys written in the outermost one held before it (none: absent).
  std::function<void(const StoreError&)> onRefused;
  // Keys whose value in memory the file refused, and whether the handler was told.
  std::unordered_map<std::string, Value> unsavedValues;
  bool refusalReported = false;
  int batchDepth = 0;
  bool batchRefused = false;  // the open batch lives in memory only
  std::unordered_map<std::string, std::optional<Value>> beforeBatch;
  bool flushAfterBatch = false;

  // Reads every row into `values`. Rows this version cannot read (a type from a later version)
  // are left in the file and skipped.
  void Load(sqlite::Connection& connection) {
    values.clear();
    sqlite::Statement select(connection, "SELECT key, type, value FROM settings");
    while (select.Step()) {
      std::string key(select.Text(0));
      const int64_t type = select.Int(1);
      const sqlite::ColumnType column = select.Type(2);
      std::optional<Value> value;
      if (type == kInt && column == sqlite::ColumnType::Integer) {
        const int64_t v = select.Int(2);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
          value = static_cast<int32_t>(v);
        }
      } else if (type == kFloat && column == sqlite::ColumnType::Float) {
        value = static_cast<float>(select.Float(2));
      } else if (type == kFloat && column == sqlite::ColumnType::Null) {
        // SQLite keeps a NaN as NULL.
        value = std::numeric_limits<float>::quiet_NaN();
      } else if (type == kString && column == sqlite::ColumnType::Text) {
        value = std::string(select.Text(2));
      }
      if (value) {
        values.insert_or_assign(std::move(key), std::move(*value));
      } else {
        log::Warning(
            "settings store {}: skipping key '{}' whose stored value this version cannot "
            "read",
            file.string(), key);
      }
    }
  }

  void Prepare(sqlite::Connection& connection) {
    // Checked before anything writes, so a broken file is moved aside exactly as it was found.
    connection.CheckIntegrity();
    const std::string mode = connection.QueryText("PRAGMA journal_mode=WAL");
    if (mode != "wal") {
      log::Warning("settings store {} cannot use WAL (journal mode is '{}'); writes will be slower",
                   file.string(), mode);
    }
    // NORMAL in WAL mode: a commit is a write() into the WAL with no fsync. The OS holds it, so
    // it survives the process being killed; only a power loss can take it. PowerLoss stores add
    // the fsync in Flush() instead of on every Set.
    connection.Exec("PRAGMA synchronous=NORMAL");
    connection.Exec(kSchema);
    Load(connection);
  }

  // One upsert of the statement; throws sqlite::Error.
  void Upsert(std::string_view key, const Value& value) {
    upsert->Bind(1, key);
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) {
            upsert->Bind(2, int64_t{kInt});
            upsert->Bind(3, int64_t{v});
          } else if constexpr (std::is_same_v<T, float>) {
            upsert->Bind(2, int64_t{kFloat});
            upsert->Bind(3, static_cast<double>(v));
          } else {
            upsert->Bind(2, int64_t{kString});
            upsert->Bind(3, std::string_view(v));
          }
        },
        value);
    upsert->Run();
  }

  // With a handler: the refused value stays in memory, and the file is tried again with it on
  // the next write. Returns whether the refusal was taken care of so.
  bool KeepRefused(std::string_view key, const Value& value, const StoreError& error) {
    if (!onRefused) return false;
    if (batchDepth > 0) {
      batchRefused = true;  // the rest of the batch stays in memory, and all of it at its end
    } else {
      unsavedValues.insert_or_assign(std::string(key), value);
    }
    values.insert_or_assign(std::string(key), value);
    Report(error);
    return true;
  }

  void Report(const StoreError& error) {
    if (std::exchange(refusalReported, true)) return;
    onRefused(error);
  }

  // Writes the values a refused write left in memory only; true when none are left.
  bool RetryUnsaved() {
    for (auto it = unsavedValues.begin(); it != unsavedValues.end();) {
      try {
        Upsert(it->first, it->second);
      } catch (const sqlite::Error&) {
        upsert->Reset();
        return false;
      }
      it = unsavedValues.erase(it);
    }
    refusalReported = false;
    return true;
  }

  void Write(std::string_view key, const Value& value) {
    std::lock_guard lock(mutex);
    if (batchDepth > 0 && batchRefused) {
      if (auto it = values.find(key); it != values.end() && SameValue(it->second, value)) return;
      if (beforeBatch.find(std::string(key)) == beforeBatch.end()) {
        auto it = values.find(key);
        beforeBatch.emplace(std::string(key),
                            it == values.end() ? std::nullopt : std::optional<Value>(it->second));
      }
      values.insert_or_assign(std::string(key), value);
      return;
    }
    if (!unsavedValues.empty() && batchDepth == 0 && !RetryUnsaved()) {
      KeepRefused(
          key, value,
          StoreError(file, fmt::format("settings store {}: cannot write key '{}'", file.string(), key)));
      return;
    }
    if (auto it = values.find(key); it != values.end() && SameValue(it->second, value)) return;
    if (batchDepth > 0 && beforeBatch.find(std::string(key)) == beforeBatch.end()) {
      auto it = values.find(key);
      beforeBatch.emplace(std::string(key),
                          it == values.end() ? std::nullopt : std::optional<Value>(it->second));
    }
    try {
      Upsert(key, value);
    } catch (const sqlite::Error& e) {
      upsert->Reset();
      const StoreError error(
          file, fmt::format("settings store {}: cannot write key '{}' ({})", file.string(), key, e.what()));
      if (KeepRefused(key, value, error)) return;
      throw StoreError(error);
    }
    if (auto it = values.find(key); it != values.end()) {
      it->second = value;
    } else {
      values.emplace(std::string(key), value);
    }
    unsynced = true;
  }

  void BeginBatch() {
    std::lock_guard lock(mutex);
    if (batchDepth++ > 0) return;
    batchRefused = false;
    // With values only in memory already, the batch stays there too (see KeepRefused).
    if (onRefused && !unsavedValues.empty() && !RetryUnsaved()) {
      batchRefused = true;
      return;
    }
    try {
      db->Exec("BEGIN IMMEDIATE");
    } catch (const sqlite::Error& e) {
      const StoreError error(
          file, fmt::format("settings store {}: cannot begin a batch ({})", file.string(), e.what()));
      if (onRefused) {
        batchRefused = true;
        Report(error);
        return;
      }
      --batchDepth;
      throw StoreError(error);
    }
  }

  // Ends a batch; the outermost commits (or, when `commit` is false, takes everything back).
  // Returns whether a flush waits for after it.
  bool EndBatch(bool commit) {
    std::lock_guard lock(mutex);
    if (--batchDepth > 0) return false;
    if (batchRefused && commit) {
      // The file refused part of it: all of it stays in memory, to be written later.
      try {
        db->Exec("ROLLBACK");
      } catch (const sqlite::Error&) {
        // No transaction was open, or SQLite ended it itself.
      }
      for (const auto& [key, before] : beforeBatch)
        if (auto it = values.find(key); it != values.end()) unsavedValues.insert_or_assign(key, it->second);
      beforeBatch.clear();
      flushAfterBatch = false;
      return false;
    }
    if (commit) {
      try {
        db->Exec("COMMIT");
        beforeBatch.clear();
        return std::exchange(flushAfterBatch, false);
      } catch (const sqlite::Error& e) {
        RollBack();
        throw StoreError(file, fmt::format("settings store {}: cannot commit ({})", file.string(), e.what()));
      }
    }
    RollBack();
    return false;
  }

  void RollBack() {
    try {
      db->Exec("ROLLBACK");
    } catch (const sqlite::Error&) {
      // SQLite has rolled back by itself after a failed commit; nothing is left to undo there.
    }
    for (auto& [key, before] : beforeBatch) {
      if (batchRefused) unsavedValues.erase(key);
      if (before)
        values.insert_or_assign(key, *before);
      else
        values.erase(key);
    }
    beforeBatch.clear();
    flushAfterBatch = false;
  }

  void Flush() {
    std::lock_guard lock(mutex);
    if (batchDepth > 0) {
      flushAfterBatch = true;
      return;
    }
    // Every Set has already been committed on its own, which is all ProcessKill needs.
    if (durability != Durability::PowerLoss || !unsynced) return;
    // In WAL mode a commit under synchronous=FULL ends with an fsync of the WAL, and that fsync
    // takes every frame written before it along: one tiny commit makes all earlier Sets durable
    // for the price of a single fsync. (A checkpoint would cost two fsyncs plus rewriting the
    // pages into the database file; FULL on every Set would cost an fsync per Set.)
    try {
      if (!folderSynced) {
        SyncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
        folderSynced = true;
      }
      db->Exec("PRAGMA synchronous=FULL");
      markFlush->Run();
      db->Exec("PRAGMA synchronous=NORMAL");
    } catch (const std::exception& e) {
      markFlush->Reset();
      try {
        db->Exec("PRAGMA synchronous=NORMAL");
      } catch (const sqlite::Error&) {
        // Only makes later Sets slower; the flush error below is what matters.
      }
      throw StoreError(
          file, fmt::format("settings store {}: cannot flush to the disk ({})", file.string(), e.what()));
    }
    unsynced = false;
  }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SettingsStore::~SettingsStore() {
  try {
    impl_->Flush();
  } catch (const std::exception& e) {
    log::Error("{}", e.what());
  }
  // Impl's members go in reverse order: the statements before their connection.
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file, Durability durability) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->durability = durability;
  impl->db = sqlite::OpenRecovering(file, "settings store", [&](sqlite::Connection& c) { impl->Prepare(c); });
  try {
    impl->upsert = std::make_unique<sqlite::Statement>(
        *impl->db,
        "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    impl->markFlush = std::make_unique<sqlite::Statement>(*impl->db,
                                                          "INSERT INTO flushes(id, count) VALUES(1, 1) "
                                                          "ON CONFLICT(id) DO UPDATE SET count = count + 1");
  } catch (const sqlite::Error& e) {
    throw StoreError(file, fmt::format("cannot open settings store {}: {}", file.string(), e.what()));
  }
  // A commit on the game's thread never waits for the WAL to be folded back into the file.
  impl->checkpoints = std::make_unique<sqlite::BackgroundCheckpoints>(*impl->db, file);
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t def) const {
  std::lock_guard lock(impl_->mutex);
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return def;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
  std::lock_guard lock(impl_->mutex);
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return def;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
  std::lock_guard lock(impl_->mutex);
  const auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return std::string(def);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

bool SettingsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->values.find(key) != impl_->values.end();
}

void SettingsStore::SetInt(std::string_view key, int32_t value) {
  impl_->Write(key, value);
}
void SettingsStore::SetFloat(std::string_view key, float value) {
  impl_->Write(key, value);
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
  impl_->Write(key, std::string(value));
}

void SettingsStore::Flush() {
  if (unsaved()) return;  // nothing more can be made durable now; the refusal was reported
  impl_->Flush();
}

void SettingsStore::SetRefusedWriteHandler(std::function<void(const StoreError&)> handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->onRefused = std::move(handler);
}

bool SettingsStore::unsaved() const {
  std::lock_guard lock(impl_->mutex);
  return !impl_->unsavedValues.empty();
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
  store_.impl_->BeginBatch();
}

SettingsStore::Batch::~Batch() {
  if (done_) return;
  try {
    store_.impl_->EndBatch(false);
  } catch (const std::exception& e) {
    log::Error("{}", e.what());
  }
}

void SettingsStore::Batch::Commit() {
  done_ = true;
  if (store_.impl_->EndBatch(true)) store_.impl_->Flush();
}

const std::filesystem::path& SettingsStore::file() const {
  return impl_->file;
}
Durability SettingsStore::durability() const {
  return impl_->durability;
}

}  // namespace engine
