/*
 * Decodes WAV bytes into mono float samples. LoadWav reads the file and ParseWav walks its chunks
 * with a Reader, which checks each read against the end of the bytes and throws SoundError when
 * they run out. The fmt chunk must come before the data chunk, because ReadSamples needs its
 * channel count. The result owns its samples, so the file's bytes can go afterwards.
 */
#include "engine/audio/Sound.h"

#include <cstdint>
#include <fstream>
#include <optional>

namespace engine::audio {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 384000;

// Little-endian reads within the file's bytes.
class Reader {
 public:
  Reader(std::span<const std::byte> bytes, std::string_view name) : bytes_(bytes), name_(name) {}

  // Cannot wrap below zero, because Need is checked before at_ moves.
  size_t left() const { return bytes_.size() - at_; }
  size_t at() const { return at_; }
  [[noreturn]] void Fail(const std::string& what) const {
    throw SoundError(std::string(name_) + ": " + what);
  }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  std::string Tag() {
    Need(4, "a chunk name");
    std::string tag(4, ' ');
    for (char& c : tag) c = static_cast<char>(bytes_[at_++]);
    return tag;
  }
  void Skip(size_t n) {
    Need(n, "the rest of a chunk");
    at_ += n;
  }

 private:
  void Need(size_t n, const char* what) const {
    if (left() < n) Fail(std::string("the file ends inside ") + what);
  }
  uint64_t Take(int n) {
    Need(static_cast<size_t>(n), "a header field");
    uint64_t v = 0;
    // The lowest byte comes first: 0x44 then 0xAC gives 0xAC44, or 44100.
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes_[at_++]) << (8 * i);
    return v;
  }

  std::span<const std::byte> bytes_;
  std::string_view name_;
  size_t at_ = 0;
};

struct Format {
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

// Consumes exactly size bytes, extra ones included, so the reader ends at the end of the chunk.
// The 16 required bytes are the six fields read here.
Format ReadFormat(Reader& r, uint32_t size) {
  if (size < 16) r.Fail("the fmt chunk is too short");
  const uint16_t tag = r.U16();
  Format f;
  f.channels = r.U16();
  f.rate = static_cast<int>(r.U32());
  r.U32();  // bytes per second
  r.U16();  // block align
  f.bits = r.U16();
  r.Skip(size - 16);
  if (tag != kPcmFormat) r.Fail("format " + std::to_string(tag) + " is not PCM (only 16-bit PCM is played)");
  if (f.bits != 16) r.Fail(std::to_string(f.bits) + "-bit samples (only 16-bit PCM is played)");
  if (f.channels != 1 && f.channels != 2)
    r.Fail(std::to_string(f.channels) + " channels (mono or stereo only)");
  // A rate too big for int turns negative in the cast above and is refused by the lower bound.
  if (f.rate < kLowestRate || f.rate > kHighestRate) r.Fail("sample rate " + std::to_string(f.rate) + " Hz");
  return f;
}

std::vector<float> ReadSamples(std::span<const std::byte> data, int channels) {
  // Rounds down, dropping an incomplete last frame: 10 bytes of stereo make 2 frames.
  const size_t frames = data.size() / (2 * static_cast<size_t>(channels));
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0.f;
    for (int c = 0; c < channels; ++c) {
      const size_t at = (i * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 2;
      // The cast to int16_t restores the sign: 0x8000 becomes -32768, which scales to -1.0.
      const auto v =
          static_cast<int16_t>(static_cast<uint16_t>(data[at]) | static_cast<uint16_t>(data[at + 1]) << 8);
      sum += static_cast<float>(v) / 32768.f;
    }
    // Stereo is averaged, so the result stays within -1..1; 0.5 and -0.5 give 0.
    out[i] = sum / static_cast<float>(channels);
  }
  return out;
}

}  // namespace

Sound ParseWav(std::span<const std::byte> bytes, std::string_view name) {
  Reader r(bytes, name);
  // Twelve bytes hold the two tags and the size read next.
  if (r.left() < 12) r.Fail("not a WAV file (too short)");
  if (r.Tag() != "RIFF") r.Fail("not a WAV file (no RIFF header)");
  r.U32();  // the RIFF size; the chunks themselves are checked against the file's end
  if (r.Tag() != "WAVE") r.Fail("not a WAV file (a RIFF file of another kind)");
  std::optional<Format> format;
  // Fewer than 8 bytes cannot hold a chunk's name and size, so a short tail is ignored.
  while (r.left() >= 8) {
    const std::string tag = r.Tag();
    const uint32_t size = r.U32();
    // Must come before subspan below, which does not check its range.
    if (size > r.left()) r.Fail("the " + tag + " chunk runs past the end of the file");
    if (tag == "fmt ") {
      format = ReadFormat(r, size);
    } else if (tag == "data") {
      if (!format) r.Fail("the samples come before the fmt chunk");
      Sound sound;
      sound.sampleRate = format->rate;
      sound.samples = ReadSamples(bytes.subspan(r.at(), size), format->channels);
      if (sound.samples.empty()) r.Fail("no samples");
      // The first data chunk ends the parse; whatever follows it is not looked at.
      return sound;
    } else {
      r.Skip(size);
    }
    // A 5-byte chunk takes 6 bytes in the file. A pad byte missing at the very end is accepted.
    if (size % 2 == 1 && r.left() > 0) r.Skip(1);  // chunks are padded to even sizes
  }
  r.Fail(format ? "no data chunk" : "no fmt chunk");
}

// An empty file opens without error and is then refused by ParseWav as too short.
Sound LoadWav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SoundError(file.string() + ": cannot be read");
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseWav(std::as_bytes(std::span<const char>(raw)), file.string());
}

}  // namespace engine::audio
