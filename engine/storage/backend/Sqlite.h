#pragma once
// A small RAII layer over SQLite for the stores: one connection, prepared statements, errors
// that carry SQLite's message, and opening a store file with recovery from a broken one.
// Only this folder includes <sqlite3.h>; everything else sees the opaque handles below.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite {

// A failed SQLite call: SQLite's message plus its result code.
class Error : public std::runtime_error {
 public:
  Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const noexcept { return code_; }
  // True when the file itself is the problem (not a database, damaged, cannot be read), as
  // opposed to a busy lock, a full disk or a lack of memory, which a fresh file would not fix.
  bool FileIsUnreadable() const noexcept;
  bool DiskIsFull() const noexcept;

 private:
  int code_;
};

enum class ColumnType { Integer, Float, Text, Blob, Null };

class Connection;

class Statement {
 public:
  Statement(Connection& db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Clears the bindings and rewinds, ready for the next use.
  void Reset() noexcept;
  void Bind(int index, std::string_view text);
  void Bind(int index, int64_t value);
  void Bind(int index, double value);
  // Runs one step: true while there is a row to read.
  bool Step();
  // Runs the statement to completion and rewinds it, for writes.
  void Run();

  ColumnType Type(int column) const;
  int64_t Int(int column) const;
  double Float(int column) const;
  std::string_view Text(int column) const;

 private:
  Connection& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
 public:
  // Opens (creating when absent) the database file for reading and writing. Until
  // CheckpointOnClose() is called, closing leaves the file and its WAL exactly as they are, so
  // that a file found broken can be moved aside untouched.
  explicit Connection(const std::filesystem::path& file);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // From now on closing folds the WAL back into the file and removes it, as usual.
  void CheckpointOnClose();

  void Exec(std::string_view sql);
  // The first column of the first row of `sql` as text ("" when there is no row).
  std::string QueryText(std::string_view sql);

  // Reads every page (without writing) and throws a corruption Error when the file is damaged anywhere, so
  // that damage shows at open rather than on some later write.
  void CheckIntegrity();

  [[noreturn]] void Fail(int code) const;
  sqlite3* handle() const noexcept { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Folds a store's WAL back into its database on a thread of its own, so that the commits of
// the game's thread never wait for a checkpoint's page copies and fsyncs. It replaces the
// connection's automatic checkpoints: once a commit leaves `pages` pages or more in the WAL,
// the thread runs a passive checkpoint (which never blocks a writer) through a connection of
// its own. Only a long unbroken run of commits that outpaces it (four times `pages`) makes a
// commit fold the WAL in itself. Must be destroyed before `db`.
class BackgroundCheckpoints {
 public:
  BackgroundCheckpoints(Connection& db, const std::filesystem::path& file, int pages = 1000);
  ~BackgroundCheckpoints();
  BackgroundCheckpoints(const BackgroundCheckpoints&) = delete;
  BackgroundCheckpoints& operator=(const BackgroundCheckpoints&) = delete;

  // Checkpoints run so far (for tests).
  int64_t done() const;

 private:
  struct State;
  static int OnCommit(void* state, sqlite3* db, const char* name, int pages);
  Connection& db_;
  std::unique_ptr<State> state_;
};

// Opens `file` and runs `prepare` on it (schema, pragmas, reading what the store keeps). When
// that shows the file is unreadable, the file and its -wal/-shm are moved aside to
// `<file>.corrupt` (or `.corrupt.2`, ... when taken), one error line says so, and `prepare` runs
// on a fresh file. Throws StoreError when no working store can be had. `what` names the kind
// of store in messages ("settings store").
std::unique_ptr<Connection> OpenRecovering(const std::filesystem::path& file, std::string_view what,
                                           const std::function<void(Connection&)>& prepare);

}  // namespace engine::sqlite
