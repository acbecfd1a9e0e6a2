#pragma once
// A runtime for tests: a fresh temporary data folder, the real content under assets/, the
// game's types, a seeded random generator and the log captured (quiet on the console unless
// KESTROVA_TEST_LOG is set). Frames run at a fixed 1/60 s unless a test says otherwise.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"

namespace testing_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct TestRuntimeOptions {
  std::filesystem::path assetsRoot;                          // empty: the real assets/
  std::function<void(engine::TypeRegistry&)> registerTypes;  // in addition to the game's
  std::function<std::unique_ptr<engine::services::ServiceHub>(engine::Runtime&)> makeServices;
  std::filesystem::path dataFolder;  // empty: a fresh temporary one
};

class TestRuntime {
 public:
  explicit TestRuntime(TestRuntimeOptions options = {});
  ~TestRuntime();

  engine::Runtime& rt() { return *runtime_; }
  engine::LogCapture& log() { return log_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  void Frames(int n, double dt = 1.0 / 60.0) { runtime_->RunFrames(n, dt); }

 private:
  engine::LogCapture log_;
  std::unique_ptr<TempFolder> temp_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<engine::Runtime> runtime_;
};

// The repository's assets/ folder.
std::filesystem::path AssetsRoot();

}  // namespace testing_support
