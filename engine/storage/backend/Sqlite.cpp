#include "engine/storage/backend/Sqlite.h"

#include <sqlite3.h>

#include <system_error>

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

bool Error::DiskIsFull() const noexcept { return (code_ & 0xff) == SQLITE_FULL; }

// --- Connection ---

Connection::Connection(const std::filesystem::path& file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                    SQLITE_OPEN_EXRESCODE;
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

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Reset() noexcept {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

void Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT: SQLite copies the text, so the caller's view may die before the step.
  const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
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
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Float;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
  }
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::Float(int column) const { return sqlite3_column_double(stmt_, column); }

std::string_view Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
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

// Moves the file and its -wal/-shm (or rollback -journal) aside, keeping them together under a name not yet taken,
// so that SQLite can still open the copy (with its WAL) to look at later. The WAL goes first:
// a fresh database must never meet the old WAL, which SQLite would replay into it.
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
      throw StoreError(file, fmt::format("{} {} is unreadable and cannot be moved aside to {}: {}",
                                         what, file.string(), target.string(), ec.message()));
    }
  }
  try {
    SyncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
  } catch (const FileError&) {
    // The move happened; only its durability is in doubt, and the store still works.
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
  std::string reason;
  try {
    return TryOpen(file, prepare);
  } catch (const Error& e) {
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
    log::Error("{} {} is unreadable ({}); moved it to {} and started a fresh one", what,
               file.string(), reason, movedTo.string());
    return db;
  } catch (const Error& e) {
    throw StoreError(file, fmt::format("{} {} is unreadable ({}); moved it to {} but cannot start a "
                                       "fresh one: {}",
                                       what, file.string(), reason, movedTo.string(), e.what()));
  }
}

}  // namespace engine::sqlite
