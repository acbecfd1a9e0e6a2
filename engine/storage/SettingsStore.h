#pragma once
// The player's settings and profile: typed values (int, float, string) under case-sensitive
// keys, kept in an SQLite file. Reads come from memory; every Set goes to the file at once.
// Safe to use from several threads.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/StoreError.h"

namespace engine {

// What a finished Flush() survives.
enum class Durability {
  // A crash or kill of the game: every Set is written to the OS at once, so nothing set before
  // the process died is lost. A power loss may lose the last moments.
  ProcessKill,
  // A power loss or OS crash as well: Flush() returns only once everything is on the disk.
  PowerLoss,
};

class SettingsStore {
 public:
  // Opens the store in `file`, creating it when absent (the folder must exist). A file that
  // cannot be read as a store is moved aside to `<file>.corrupt`, logged as one error, and a
  // fresh store is started. Throws StoreError when no store can be opened at all.
  static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file,
                                             Durability durability = Durability::ProcessKill);
  // Flushes; an error there is logged, not thrown.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The stored value, or `def` when the key is absent or holds another type.
  int32_t GetInt(std::string_view key, int32_t def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  bool HasKey(std::string_view key) const;

  // Stores the value (replacing whatever type the key held), visible to every later read.
  // Throws StoreError when the file cannot be written (disk full); the old value stays then,
  // unless a refused-write handler is set (see below).
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // Makes everything set so far as durable as the store's Durability promises. Inside a
  // Batch it waits for the batch's end.
  void Flush();

  // Sets made while a batch lives reach the file together when it is committed: a kill keeps
  // all of them or none (a pay-out and the mark that it was paid, say). A batch ended without
  // Commit (an exception on the way) takes its sets back, in the file and in memory. Batches
  // nest; the outermost one commits. Sets from other threads meanwhile join the batch.
  class Batch {
   public:
    explicit Batch(SettingsStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Throws StoreError when the file refuses the commit; the sets are taken back then.
    void Commit();

   private:
    SettingsStore& store_;
    bool done_ = false;
  };

  // With a handler set, a write the file refuses (a full disk, a read-only folder) does not
  // throw: the value is kept in memory, so the game plays on, and the handler is told once,
  // with the store's error, until a later write gets through. Every later write tries the file
  // again with every value still unsaved. A game that cannot save its progress stays playable.
  void SetRefusedWriteHandler(std::function<void(const StoreError&)> handler);
  // Whether values set since are only in memory (a write was refused and none got through).
  bool unsaved() const;

  const std::filesystem::path& file() const;
  Durability durability() const;

 private:
  struct Impl;
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
