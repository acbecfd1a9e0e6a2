#include "engine/storage/backend/Sqlite.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/runtime/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/StoreError.h"

namespace engine::sqlite {

bool Error::FileIsUnreadable() const noexcept {
  switch (code_ & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    // A valid database that is not one of ours (a table with other columns, say).
    case SQLITE_ERROR:
    case SQLITE_MISMATCH:
      return true;
    case SQLITE_IOERR:
      // Out of memory is reported as an I/O error too; a fresh file would not help.
      return code_ != SQLITE_IOERR_NOMEM;
    default:
      return false;
  }
}

bool Error::DiskIsFull() const noexcept {
  return (code_ & 0xff) == SQLITE_FULL;
}

// --- Connection ---

Connection::Connection(const std::filesystem::path& file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The handle exists even on failure (unless memory ran out) and holds the message.
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw Error(rc, message);
  }
  // The stores are used from the game's threads one at a time (each guards itself), so another
  // process holding the lock is the only wait; give it a moment instead of failing at once.
  sqlite3_busy_timeout(db_, 2000);
  // Closing the last connection normally checkpoints the WAL into the file and deletes it; on a
  // file we are about to move aside as broken that would change the file and lose the WAL.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Connection::CheckpointOnClose() {
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

Connection::~Connection() {
  // Statements are owned by the stores and finalized before the connection goes.
  sqlite3_close(db_);
}

void Connection::Fail(int code) const {
  throw Error(code, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
}

void Connection::Exec(std::string_view sql) {
  const std::string text(sql);
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

std::string Connection::QueryText(std::string_view sql) {
  Statement statement(*this, sql);
  if (!statement.Step()) return {};
  return std::string(statement.Text(0));
}

void Connection::CheckIntegrity() {
  const std::string result = QueryText("PRAGMA quick_check");
  if (result != "ok") throw Error(SQLITE_CORRUPT, "damaged: " + result);
}

// --- Statement ---

Statement::Statement(Connection& db, std::string_view sql) : db_(db) {
  const int rc = sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) db.Fail(rc);
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

void Statement::Reset() noexcept {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

void Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT: SQLite copies the text, so the caller's view may die before the step.
  const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) db_.Fail(rc);
}

void Statement::Bind(int index, int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) db_.Fail(rc);
}

void Statement::Bind(int index, double value) {
  const int rc = sqlite3_bind_double(stmt_, index, value);
  if (rc != SQLITE_OK) db_.Fail(rc);
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Rewind first so that a failed write leaves no half-run statement holding a transaction.
  sqlite3_reset(stmt_);
  db_.Fail(rc);
}

void Statement::Run() {
  while (Step()) {
  }
  Reset();
}

ColumnType Statement::Type(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
      return ColumnType::Integer;
    case SQLITE_FLOAT:
      return ColumnType::Float;
    case SQLITE_TEXT:
      return ColumnType::Text;
    case SQLITE_BLOB:
      return ColumnType::Blob;
    default:
      return ColumnType::Null;
  }
}

int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double Statement::Float(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string_view Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

// --- Checkpoints on a thread of their own ---

struct BackgroundCheckpoints::State {
  std::filesystem::path file;
  int pages = 0;
  std::mutex mutex;
  std::condition_variable wake;
  // Held through each checkpoint. SQLite lets one checkpoint run at a time and a passive one
  // that finds another running gives up at once, so a commit that must fold the WAL in waits
  // here for the thread's checkpoint to end instead of failing behind it.
  std::mutex checkpointing;
  bool wanted = false;
  bool stopping = false;
  std::atomic<int64_t> done{0};
  std::thread thread;

  int Checkpoint(sqlite3* db) {
    std::lock_guard hold(checkpointing);
    return sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  void Run() {
    std::unique_ptr<Connection> own;
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return wanted || stopping; });
      if (stopping) return;
      wanted = false;
      lock.unlock();
      try {
        // Its own connection; the store's closes last and folds in whatever is left.
        if (!own) {
          own = std::make_unique<Connection>(file);
          // A connection learns that the file is in WAL mode only once it reads it.
          own->QueryText("SELECT count(*) FROM sqlite_master");
        }
        // Passive: copies what no reader still needs and never waits for, or blocks, a writer.
        const int rc = Checkpoint(own->handle());
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) own->Fail(rc);
        ++done;
      } catch (const std::exception& e) {
        log::Warning("{}: a checkpoint of its WAL failed ({}); the next commit asks again", file.string(),
                     e.what());
      }
      lock.lock();
    }
  }
};

BackgroundCheckpoints::BackgroundCheckpoints(Connection& db, const std::filesystem::path& file, int pages)
    : db_(db), state_(std::make_unique<State>()) {
  state_->file = file;
  state_->pages = pages;
  state_->thread = std::thread([s = state_.get()] { s->Run(); });
  // Replaces the automatic checkpoint, which is itself a commit hook.
  sqlite3_wal_hook(db_.handle(), &BackgroundCheckpoints::OnCommit, state_.get());
}

BackgroundCheckpoints::~BackgroundCheckpoints() {
  sqlite3_wal_hook(db_.handle(), nullptr, nullptr);
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_one();
  state_->thread.join();
}

int64_t BackgroundCheckpoints::done() const {
  return state_->done.load();
}

int BackgroundCheckpoints::OnCommit(void* state, sqlite3* db, const char*, int pages) {
  auto* s = static_cast<State*>(state);
  // The WAL starts again from its beginning only once a checkpoint has caught up with every
  // commit. Commits in a long unbroken run outpace the thread; past four times the mark this
  // commit folds the WAL in itself, as SQLite's own checkpoint would, so it stays bounded. It
  // waits for a checkpoint of the thread's still running (one slowed by a busy disk, say), or
  // it would find it running every time and the WAL would grow without end.
  if (pages >= 4 * s->pages) {
    s->Checkpoint(db);
    return SQLITE_OK;
  }
  if (pages >= s->pages) {
    {
      std::lock_guard lock(s->mutex);
      s->wanted = true;
    }
    s->wake.notify_one();
  }
  return SQLITE_OK;
}

// --- Opening with recovery ---

namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  result += suffix;
  return result;
}

bool AnyExists(const std::filesystem::path& file) {
  std::error_code ec;
  for (std::string_view suffix : {"", "-wal", "-shm", "-journal"}) {
    if (std::filesystem::exists(WithSuffix(file, suffix), ec)) return true;
  }
  return false;
}

// Moves the file and its -wal/-shm (or rollback -journal) aside, keeping them together under a name not yet
// taken, so that SQLite can still open the copy (with its WAL) to look at later. The WAL goes first: a fresh
// database must never meet the old WAL, which SQLite would replay into it.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view what) {
  std::filesystem::path target = WithSuffix(file, ".corrupt");
  for (int n = 2; AnyExists(target); ++n) {
    if (n > 1000) {
      throw StoreError(file, fmt::format("{} {} is unreadable and there is no free name to move "
                                         "it aside to",
                                         what, file.string()));
    }
    target = WithSuffix(file, fmt::format(".corrupt.{}", n));
  }
  for (std::string_view suffix : {"-wal", "-journal", "-shm", ""}) {
    const std::filesystem::path from = WithSuffix(file, suffix);
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) continue;
    std::filesystem::rename(from, WithSuffix(target, suffix), ec);
    if (ec) {
      throw StoreError(file, fmt::format("{} {} is unreadable and cannot be moved aside to {}: {}", what,
                                         file.string(), target.string(), ec.message()));
    }
  }
  try {
    SyncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
  } catch (const FileError&) {
    // The move happened; only its durability is in doubt, and the store still works.
  }
  return target;
}

uint32_t Word(const unsigned char* p, bool bigEndian) {
  return bigEndian ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                   : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

// SQLite's WAL checksum over `size` bytes (a multiple of 8), continuing from s.
void WalChecksum(const unsigned char* data, size_t size, bool bigEndian, uint32_t s[2]) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    s[0] += Word(data + i, bigEndian) + s[1];
    s[1] += Word(data + i + 4, bigEndian) + s[0];
  }
}

// Why the WAL beside `file` is damaged, or "" when it is sound (or absent). SQLite reads a
// WAL only up to its first bad frame and ignores one with a bad header, silently; the last
// frame a killed game wrote may be torn, which is no damage, but a bad frame with good frames
// of the same generation after it, or a bad header, is.
std::string WalDamage(const std::filesystem::path& file) {
  std::ifstream in(WithSuffix(file, "-wal"), std::ios::binary);
  if (!in) return "";
  const std::string wal((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (wal.empty()) return "";
  constexpr size_t kHeader = 32, kFrameHeader = 24;
  if (wal.size() < kHeader) return "it is shorter than its header";
  const auto* bytes = reinterpret_cast<const unsigned char*>(wal.data());
  const uint32_t magic = Word(bytes, true);
  if (magic != 0x377f0682 && magic != 0x377f0683) return "its header is not a WAL header";
  const bool bigEndian = (magic & 1) != 0;
  const uint32_t pageSize = Word(bytes + 8, true);
  if (Word(bytes + 4, true) != 3007000 || pageSize < 512 || pageSize > 65536 ||
      (pageSize & (pageSize - 1)) != 0)
    return "its header is damaged";
  uint32_t sum[2] = {0, 0};
  WalChecksum(bytes, 24, bigEndian, sum);
  if (sum[0] != Word(bytes + 24, true) || sum[1] != Word(bytes + 28, true))
    return "its header fails its checksum";
  const size_t frame = kFrameHeader + pageSize;
  const auto sameGeneration = [&](size_t at) { return std::memcmp(bytes + at + 8, bytes + 16, 8) == 0; };
  for (size_t at = kHeader, n = 1; at + frame <= wal.size(); at += frame, ++n) {
    if (!sameGeneration(at)) break;  // frames of an earlier generation: the WAL ends here
    uint32_t next[2] = {sum[0], sum[1]};
    WalChecksum(bytes + at, 8, bigEndian, next);
    WalChecksum(bytes + at + kFrameHeader, pageSize, bigEndian, next);
    if (next[0] == Word(bytes + at + 16, true) && next[1] == Word(bytes + at + 20, true)) {
      sum[0] = next[0];
      sum[1] = next[1];
      continue;
    }
    for (size_t later = at + frame; later + frame <= wal.size(); later += frame)
      if (sameGeneration(later)) return "frame " + std::to_string(n) + " fails its checksum";
    break;  // the last frame written, torn by a kill: no damage
  }
  return "";
}

// Copies the file and its -wal/-shm aside under a free ".corrupt" name, leaving them in place.
std::filesystem::path CopyAside(const std::filesystem::path& file, std::string_view what) {
  std::filesystem::path target = WithSuffix(file, ".corrupt");
  for (int n = 2; AnyExists(target) && n <= 1000; ++n)
    target = WithSuffix(file, fmt::format(".corrupt.{}", n));
  for (std::string_view suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    if (!std::filesystem::exists(WithSuffix(file, suffix), ec)) continue;
    std::filesystem::copy_file(WithSuffix(file, suffix), WithSuffix(target, suffix),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      throw StoreError(file, fmt::format("{} {} has a damaged WAL that cannot be kept aside at {}: {}", what,
                                         file.string(), target.string(), ec.message()));
    }
  }
  return target;
}

std::unique_ptr<Connection> TryOpen(const std::filesystem::path& file,
                                    const std::function<void(Connection&)>& prepare) {
  auto db = std::make_unique<Connection>(file);
  prepare(*db);
  db->CheckpointOnClose();
  return db;
}

}  // namespace

std::unique_ptr<Connection> OpenRecovering(const std::filesystem::path& file, std::string_view what,
                                           const std::function<void(Connection&)>& prepare) {
  // Checked before SQLite opens it, which would read past the damage without a word and then
  // overwrite the WAL: a copy of everything is kept to recover from, and the store goes on
  // with what SQLite can read. (When the database itself turns out unreadable, it is moved
  // aside whole below instead.)
  const std::string walDamage = WalDamage(file);
  std::optional<std::filesystem::path> keptAt;
  if (!walDamage.empty()) {
    keptAt = CopyAside(file, what);
    // The index of the WAL was made for it before the damage; SQLite rebuilds it from the
    // frames that check out.
    std::error_code ec;
    std::filesystem::remove(WithSuffix(file, "-shm"), ec);
  }
  std::string reason;
  try {
    auto db = TryOpen(file, prepare);
    if (keptAt) {
      log::Error(
          "{} {} has a damaged WAL ({}); kept it with the database at {} and went on with what could be read",
          what, file.string(), walDamage, keptAt->string());
    }
    return db;
  } catch (const Error& e) {
    if (keptAt) {
      std::error_code ec;
      for (std::string_view suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(WithSuffix(*keptAt, suffix), ec);
    }
    // Nothing to move aside when there is no file: the folder is missing or not writable.
    if (!e.FileIsUnreadable() || !AnyExists(file)) {
      throw StoreError(file, fmt::format("cannot open {} {}: {}", what, file.string(), e.what()));
    }
    reason = e.what();
  }
  // The connection that failed is closed by now, so the files can move.
  const std::filesystem::path movedTo = MoveAside(file, what);
  try {
    auto db = TryOpen(file, prepare);
    log::Error("{} {} is unreadable ({}); moved it to {} and started a fresh one", what, file.string(),
               reason, movedTo.string());
    return db;
  } catch (const Error& e) {
    throw StoreError(file, fmt::format("{} {} is unreadable ({}); moved it to {} but cannot start a "
                                       "fresh one: {}",
                                       what, file.string(), reason, movedTo.string(), e.what()));
  }
}

}  // namespace engine::sqlite
