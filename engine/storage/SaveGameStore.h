#pragma once
// Saved games: JSON documents under string keys (a slot, a campaign), in their own SQLite file.
// Every save is on the disk when SaveJson returns. Safe to use from several threads.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/storage/StoreError.h"

namespace engine {

// LoadJson of a key that was never saved. The message names the key.
class MissingSaveKeyError : public std::runtime_error {
 public:
  MissingSaveKeyError(std::string key, const std::string& message)
      : std::runtime_error(message), key_(std::move(key)) {}
  const std::string& key() const noexcept { return key_; }

 private:
  std::string key_;
};

class SaveGameStore {
 public:
  // Opens the store in `file`, creating it when absent (the folder must exist). A file that
  // cannot be read as a store is moved aside to `<file>.corrupt`, logged as one error, and a
  // fresh store is started. Throws StoreError when no store can be opened at all.
  static std::unique_ptr<SaveGameStore> Open(const std::filesystem::path& file);
  ~SaveGameStore();
  SaveGameStore(const SaveGameStore&) = delete;
  SaveGameStore& operator=(const SaveGameStore&) = delete;

  // Stores `value` under `key`, replacing what was there; durable (fsynced) when it returns.
  // Throws StoreError when the file cannot be written.
  void SaveJson(std::string_view key, const nlohmann::json& value);
  // Throws MissingSaveKeyError for a key never saved, StoreError when the stored text is not
  // JSON.
  nlohmann::json LoadJson(std::string_view key) const;
  bool Has(std::string_view key) const;

  // Through nlohmann's to_json / from_json for T.
  template <class T>
  void Save(std::string_view key, const T& value) {
    SaveJson(key, nlohmann::json(value));
  }
  // Throws StoreError naming the key when the stored JSON does not fit T.
  template <class T>
  T Load(std::string_view key) const {
    const nlohmann::json json = LoadJson(key);
    try {
      return json.get<T>();
    } catch (const nlohmann::json::exception& e) {
      ThrowDoesNotFit(key, e.what());
    }
  }

  const std::filesystem::path& file() const;

 private:
  struct Impl;
  explicit SaveGameStore(std::unique_ptr<Impl> impl);
  [[noreturn]] void ThrowDoesNotFit(std::string_view key, const char* why) const;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
