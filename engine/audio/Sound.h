#pragma once
// A sound: mono samples in -1..1 at the rate they were recorded at, read from a WAV file
// (RIFF, 16-bit PCM, mono or stereo; stereo is mixed down to mono).
#include <cstddef>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

// A file that is not a sound we can play, with the file's name and what is wrong with it.
class SoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Sound {
  int sampleRate = 0;
  std::vector<float> samples;

  double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

// The sound in a WAV file's bytes; `name` only labels the errors. Throws SoundError.
Sound ParseWav(std::span<const std::byte> bytes, std::string_view name);
// Reads and parses a WAV file. Throws SoundError (also when the file cannot be read).
Sound LoadWav(const std::filesystem::path& file);

}  // namespace engine::audio
