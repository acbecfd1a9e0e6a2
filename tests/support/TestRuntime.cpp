/*
 * Sets up an engine for one test and takes it down again. The constructor settles the data folder,
 * content folder, types and services in turn, filling in defaults where the options are empty,
 * then builds the engine from them.
 */
#include "tests/support/TestRuntime.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/runtime/TypeRegistry.h"
#include "engine/services/ServiceHub.h"
#ifndef KESTROVA_TEST_ENGINE_ONLY
#include "game/GameTypes.h"
#endif

namespace testing_support {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-test-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, hence the writable string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path AssetsRoot() {
#ifndef KESTROVA_TEST_ENGINE_ONLY
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("KESTROVA_ASSETS"); env != nullptr && *env != '\0') return env;
#endif
  return KESTROVA_TEST_ASSETS_DIR;
}

TestRuntime::TestRuntime(TestRuntimeOptions options) {
  // Being set is enough here, even to an empty value.
  engine::log::SetConsoleEnabled(std::getenv("KESTROVA_TEST_LOG") != nullptr);
  if (options.dataFolder.empty()) {
    temp_ = std::make_unique<TempFolder>();
    dataFolder_ = temp_->path();
  } else {
    dataFolder_ = options.dataFolder;
  }
  engine::EngineOptions ro;
  ro.assetsRoot = options.assetsRoot.empty() ? AssetsRoot() : options.assetsRoot;
  ro.dataFolder = dataFolder_;
  auto extra = options.registerTypes;
  ro.registerTypes = [extra](engine::TypeRegistry& types) {
#ifndef KESTROVA_TEST_ENGINE_ONLY
    game::RegisterGameTypes(types);
#endif
    if (extra) extra(types);
  };
  ro.makeServices = options.makeServices;
  if (!ro.makeServices) {
    // The shipped local services, configured from the real content even when a test brings
    // its own small assets folder.
    ro.makeServices = [](engine::Engine& e) {
      return std::make_unique<engine::services::ServiceHub>(engine::services::MakeLocalServices(
          engine::services::LoadServiceConfig(AssetsRoot()), e.dataFolder()));
    };
  }
  engine_ = std::make_unique<engine::Engine>(ro);
  // A fixed seed makes random draws repeat from run to run.
  engine_->runtime().random().Seed(12345);
}

TestRuntime::~TestRuntime() {
  // The engine must be gone before its temporary data folder is removed.
  engine_.reset();
}

}  // namespace testing_support
