/*
 * Gives the fuzz targets their surroundings: a scratch folder, a writable copy of the assets in
 * it, one engine over both, and the reporting of results. Each is made on first use, so
 * GameRuntime pulls in ScratchAssets, which pulls in ScratchFolder, which registers the clean-up
 * at exit. The engine lives in a slot that CleanUp can empty before the folder is deleted.
 */
#include "fuzz/support/FuzzSupport.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/app/Engine.h"
#include "engine/runtime/Log.h"
#include "game/GameTypes.h"

namespace fuzz {
namespace {

constexpr std::string_view kScratchPrefix = "kestrova-fuzz-";

// The process that made a scratch folder, from its name "kestrova-fuzz-<pid>-XXXXXX"; 0 when
// the name is not one of ours.
pid_t OwnerOf(const std::string& name) {
  if (name.rfind(kScratchPrefix, 0) != 0) return 0;
  const char* digits = name.c_str() + kScratchPrefix.size();
  char* end = nullptr;
  const long pid = std::strtol(digits, &end, 10);
  // The number must be positive and followed directly by a dash: "kestrova-fuzz-812-AbC123" gives
  // 812, while "kestrova-fuzz-812" and "kestrova-fuzz-x-1" give 0.
  return end != digits && *end == '-' && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// libFuzzer leaves through _Exit after a crash, a timeout or in fork mode, which skips the
// clean-up at exit: the folders of processes that are gone are removed when the next starts.
void RemoveAbandonedScratchFolders(const std::filesystem::path& base) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const pid_t owner = OwnerOf(entry.path().filename().string());
    // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH means it is
    // gone; with EPERM it is alive under another user, so its folder must stay.
    if (owner != 0 && kill(owner, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
  }
}

std::filesystem::path MakeScratchFolder() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  RemoveAbandonedScratchFolders(base);
  std::string pattern =
      (base / (std::string(kScratchPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so afterwards pattern holds the path of the folder it
  // made.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch folder in " + base.string());
  return pattern;
}

std::unique_ptr<engine::Engine>& RuntimeSlot() {
  static std::unique_ptr<engine::Engine> runtime;
  return runtime;
}

void CleanUp() {
  // The engine's data folder lies inside the scratch folder, so the engine is destroyed before its
  // files are removed.
  RuntimeSlot().reset();
  std::error_code ec;
  std::filesystem::remove_all(ScratchFolder(), ec);
}

}  // namespace

const std::filesystem::path& ScratchFolder() {
  // Never destroyed, so the clean-up at exit still knows the folder.
  static const auto* folder = [] {
    auto* f = new std::filesystem::path(MakeScratchFolder());
    // Registered only after the folder exists; if making it throws, there is nothing to clean up.
    std::atexit(CleanUp);
    return f;
  }();
  return *folder;
}

std::filesystem::path RepositoryAssets() {
  // An empty variable counts as unset and falls back to the folder fixed at build time.
  if (const char* env = std::getenv("KESTROVA_ASSETS"); env != nullptr && *env != '\0') return env;
  return KESTROVA_FUZZ_ASSETS_DIR;
}

const std::filesystem::path& ScratchAssets() {
  static const std::filesystem::path assets = [] {
    const auto to = ScratchFolder() / "assets";
    std::filesystem::copy(RepositoryAssets(), to, std::filesystem::copy_options::recursive);
    return to;
  }();
  return assets;
}

void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

engine::Engine& GameRuntime() {
  // When this comes before the first ScratchFolder call, the slot is constructed before CleanUp is
  // registered. Exit handlers run in reverse order, so CleanUp still finds the slot alive.
  auto& slot = RuntimeSlot();
  if (!slot) {
    engine::log::SetConsoleEnabled(std::getenv("KESTROVA_FUZZ_LOG") != nullptr);
    engine::EngineOptions options;
    options.assetsRoot = ScratchAssets();
    options.dataFolder = ScratchFolder() / "data";
    options.registerTypes = game::RegisterGameTypes;
    slot = std::make_unique<engine::Engine>(options);
    // A fixed seed starts every process on the same random sequence; it is not reseeded between
    // inputs.
    slot->runtime().random().Seed(12345);
  }
  return *slot;
}

void Refused(std::string_view target, std::string_view why) {
  static const bool verbose = std::getenv("KESTROVA_FUZZ_LOG") != nullptr;
  if (verbose)
    std::fprintf(stderr, "%.*s: refused: %.*s\n", static_cast<int>(target.size()), target.data(),
                 static_cast<int>(why.size()), why.data());
}

void Finding(std::string_view target, std::string_view what) {
  std::fprintf(stderr, "\n==== %.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
               static_cast<int>(what.size()), what.data());
  // abort skips the atexit handlers, so this process's scratch folder stays until a later start
  // removes it.
  std::abort();
}

void UnexpectedError(std::string_view target, const std::exception& e) {
  Finding(target, std::string("unexpected error (") + typeid(e).name() + "): " + e.what());
}

}  // namespace fuzz
