#pragma once
// What every fuzz target shares: a scratch folder per process (on /dev/shm when there is one,
// so the stores' fsyncs stay cheap), a copy of the game's content the targets may add files
// to, the game's runtime over both, and the list of faults known and being fixed.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string_view>

namespace engine {
class Engine;
}

namespace fuzz {

// Removed when the process exits normally.
const std::filesystem::path& ScratchFolder();
// assets/ copied once into the scratch folder.
const std::filesystem::path& ScratchAssets();
// The repository's own assets/ folder ($KESTROVA_ASSETS overrides it).
std::filesystem::path RepositoryAssets();

void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size);

// The game's runtime (game types registered) over ScratchAssets() and a data folder in the
// scratch folder, made on first use and kept for the whole run. The log stays quiet unless
// KESTROVA_FUZZ_LOG is set.
engine::Engine& GameRuntime();

// An input refused as the code under test promises; printed when KESTROVA_FUZZ_LOG is set,
// to see why a seed does not get further.
void Refused(std::string_view target, std::string_view why);

// A finding that is not a crash: an error of a kind the code under test does not promise, or
// a broken round trip. Prints it and aborts, so libFuzzer keeps the input.
[[noreturn]] void Finding(std::string_view target, std::string_view what);
[[noreturn]] void UnexpectedError(std::string_view target, const std::exception& e);

}  // namespace fuzz
