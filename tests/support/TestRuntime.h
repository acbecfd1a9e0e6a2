#pragma once
// An engine for tests: a fresh temporary data folder, a content folder, a seeded random
// generator and the log captured (quiet on the console unless KESTROVA_TEST_LOG is set).
// Frames run at a fixed 1/60 s unless a test says otherwise.
//
// Two builds of it: kestrova_testsupport (the game's types and the real content under
// assets/) for game tests, and kestrova_testsupport_engine (the engine's types only and the
// small content folder tests/engine/content) for engine tests, which never link the game.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/Engine.h"
#include "engine/runtime/Log.h"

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
  std::filesystem::path assetsRoot;                          // empty: AssetsRoot()
  std::function<void(engine::TypeRegistry&)> registerTypes;  // in addition to the default ones
  std::function<std::unique_ptr<engine::services::ServiceHub>(engine::Engine&)> makeServices;
  std::filesystem::path dataFolder;  // empty: a fresh temporary one
};

class TestRuntime {
 public:
  explicit TestRuntime(TestRuntimeOptions options = {});
  ~TestRuntime();

  engine::Engine& engine() { return *engine_; }
  engine::Runtime& rt() { return engine_->runtime(); }
  engine::LogCapture& log() { return log_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  void Frames(int n, double dt = 1.0 / 60.0) { engine_->RunFrames(n, dt); }

 private:
  engine::LogCapture log_;
  std::unique_ptr<TempFolder> temp_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<engine::Engine> engine_;
};

// The content folder of this build: the repository's assets/ for game tests (or
// $KESTROVA_ASSETS), tests/engine/content for engine tests.
std::filesystem::path AssetsRoot();

}  // namespace testing_support
