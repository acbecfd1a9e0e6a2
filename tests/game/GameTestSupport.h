#pragma once
// Helpers the game tests share: a small content folder a test writes its own assets into,
// raw file access that bypasses the code under test, the scene managers, and a guard that
// puts the number culture back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/app/Engine.h"
#include "engine/storage/SettingsStore.h"
#include "engine/text/NumberFormat.h"
#include "game/profile/CurrencyManager.h"
#include "tests/support/TestRuntime.h"

namespace game_tests {

inline constexpr int kMenuScene = 0;
inline constexpr int kFlightScene = 1;

// Loads the real flight scene the way the menu leaves the profile: a plane selected and a
// city picked (a plane and city of the test's choosing stay as they are).
inline void LoadFlightScene(engine::Runtime& rt) {
  auto& store = engine::settings();
  if (store.GetString("SelectedPlane").empty()) store.SetString("SelectedPlane", "Wrenlet");
  if (store.GetString("OriginCity").empty()) store.SetString("OriginCity", "Alderport");
  rt.LoadSceneNow(kFlightScene);
}

// Runtime options: an existing data folder (a later start of the app on the same device), or
// an assets folder of the test's own.
inline testing_support::TestRuntimeOptions DataIn(const std::filesystem::path& folder) {
  testing_support::TestRuntimeOptions o;
  o.dataFolder = folder;
  return o;
}
inline testing_support::TestRuntimeOptions AssetsIn(const std::filesystem::path& root) {
  testing_support::TestRuntimeOptions o;
  o.assetsRoot = root;
  return o;
}

// An assets folder of a test's own: Write("Properties/A-Engine", doc) makes
// <root>/Properties/A-Engine.json.
class ContentFolder {
 public:
  void Write(std::string_view path, const nlohmann::json& doc) const {
    const auto file = root() / (std::string(path) + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << doc.dump(2);
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
  void MakeFolder(std::string_view path) const { std::filesystem::create_directories(root() / path); }
  const std::filesystem::path& root() const { return folder_.path(); }

 private:
  testing_support::TempFolder folder_;
};

// A parameter asset with the given coin price and every other field at its default.
inline nlohmann::json PlaneAsset(int coinPrice) {
  return {{"type", "PlaneParameters"}, {"fields", {{"coinPrice", coinPrice}}}};
}

inline std::string RawRead(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void RawWrite(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The CurrencyManager of the loaded scene (on "Managers" in the flight scene, on
// "Canvas/Menu" in the menu).
inline game::CurrencyManager& SceneCurrencyManager(engine::Runtime& rt, std::string_view holder) {
  engine::GameObject* obj = rt.FindObject(holder);
  if (obj == nullptr) throw std::runtime_error("no object " + std::string(holder) + " in the scene");
  auto* cm = obj->GetComponent<game::CurrencyManager>();
  if (cm == nullptr) throw std::runtime_error("no CurrencyManager on " + std::string(holder));
  return *cm;
}

// Sets a culture for one test and restores the previous one afterwards.
class CultureGuard {
 public:
  explicit CultureGuard(std::string_view culture) : previous_(engine::text::CurrentCulture()) {
    engine::text::SetCulture(culture);
  }
  ~CultureGuard() { engine::text::SetCulture(previous_); }
  CultureGuard(const CultureGuard&) = delete;
  CultureGuard& operator=(const CultureGuard&) = delete;

 private:
  std::string previous_;
};

}  // namespace game_tests
