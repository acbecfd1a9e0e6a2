// WAV files read into sounds: what plays, and files that are not sounds we play rejected with
// an error naming the file and the fault, never a crash. Also every sound the game ships.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "tests/support/TestRuntime.h"

namespace {

using engine::audio::LoadWav;
using engine::audio::ParseWav;
using engine::audio::Sound;
using engine::audio::SoundError;

using Bytes = std::vector<uint8_t>;

// Appends the low `n` bytes of `v`, lowest first, as WAV stores its numbers: 22050 is 0x5622, so
// two bytes give 22 56 in hex. `n` is at most 4, the width of `v`.
void Put(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so `t` must hold at least four; "fmt " needs
// its trailing space.
void Tag(Bytes& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// The defaults describe a good mono file of 52 bytes: 12 of RIFF header, 24 of fmt chunk and 16 of
// data chunk. A test changes only the fields its fault needs.
struct WavLayout {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  std::vector<int16_t> samples{0, 16384, -16384, 32767};
  bool fmtFirst = true;
  bool withFmt = true;
  bool withData = true;
  bool oddChunkBefore = false;  // a chunk of odd size (padded) before the fmt chunk
  int cutTail = 0;              // bytes taken off the end of the file
  const char* riff = "RIFF";
  const char* wave = "WAVE";
};

// Builds the chunks apart so they can be left out or swapped, joins them behind the form tag, and
// cuts the tail last, when the sizes are already written.
Bytes Wav(const WavLayout& s) {
  Bytes fmt, data, body;
  Tag(fmt, "fmt ");
  Put(fmt, 16, 4);
  Put(fmt, s.format, 2);
  Put(fmt, s.channels, 2);
  Put(fmt, s.rate, 4);
  Put(fmt, s.rate * s.channels * s.bits / 8, 4);
  Put(fmt, s.channels * s.bits / 8u, 2);
  Put(fmt, s.bits, 2);
  Tag(data, "data");
  // Samples are written as two bytes each whatever `bits` says, so the 8-bit case differs from a
  // good file in its fmt chunk alone.
  Put(data, static_cast<uint32_t>(s.samples.size() * 2), 4);
  for (int16_t v : s.samples) Put(data, static_cast<uint16_t>(v), 2);
  Tag(body, s.wave);
  if (s.oddChunkBefore) {
    Tag(body, "LIST");
    // The size says 3 though four bytes follow, as RIFF does not count the pad byte. A reader that
    // skipped only 3 would look for the next tag one byte early.
    Put(body, 3, 4);
    body.insert(body.end(), {1, 2, 3, 0});
  }
  const auto add = [&body](const Bytes& b) { body.insert(body.end(), b.begin(), b.end()); };
  if (s.fmtFirst && s.withFmt) add(fmt);
  if (s.withData) add(data);
  if (!s.fmtFirst && s.withFmt) add(fmt);
  Bytes file;
  Tag(file, s.riff);
  // The size leaves out the tag and itself, 8 bytes in all: 44 for the default file.
  Put(file, static_cast<uint32_t>(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  // `cutTail` must not exceed the file's length, or the unsigned subtraction wraps round.
  file.resize(file.size() - static_cast<size_t>(s.cutTail));
  return file;
}

// The name given here is the one the rejection tests look for at the head of the error.
Sound Parse(const Bytes& b) {
  return ParseWav(std::as_bytes(std::span<const uint8_t>(b)), "test.wav");
}

// Samples are divided by 32768, so 16384 gives 0.5, while 32767 falls just short of 1 and needs
// the tolerance.
TEST(Wav, ReadsSixteenBitMonoAsUnitSamples) {
  const Sound s = Parse(Wav({}));
  EXPECT_EQ(s.sampleRate, 22050);
  ASSERT_EQ(s.samples.size(), 4u);
  EXPECT_FLOAT_EQ(s.samples[0], 0.f);
  EXPECT_FLOAT_EQ(s.samples[1], 0.5f);
  EXPECT_FLOAT_EQ(s.samples[2], -0.5f);
  EXPECT_NEAR(s.samples[3], 1.f, 1e-4f);
}

// Each left and right pair is averaged into one sample: 0.5 and 0 give 0.25, and two of -1 stay at
// -1, so four stored values make two.
TEST(Wav, MixesStereoDownAndSkipsOtherChunks) {
  WavLayout wav;
  wav.channels = 2;
  wav.samples = {16384, 0, -32768, -32768};
  wav.oddChunkBefore = true;
  const Sound s = Parse(Wav(wav));
  ASSERT_EQ(s.samples.size(), 2u);
  EXPECT_FLOAT_EQ(s.samples[0], 0.25f);
  EXPECT_FLOAT_EQ(s.samples[1], -1.f);
}

struct BadWav {
  std::string name;
  WavLayout wav;
  std::string message;  // a part of the error
};

void PrintTo(const BadWav& c, std::ostream* os) {
  *os << c.name;
}

class BadWavs : public ::testing::TestWithParam<BadWav> {};

// Only a SoundError is caught; any other exception leaves the body and fails the test.
TEST_P(BadWavs, AreRejectedWithTheReason) {
  const BadWav& c = GetParam();
  try {
    Parse(Wav(c.wav));
    FAIL() << "accepted";
  } catch (const SoundError& e) {
    EXPECT_NE(std::string(e.what()).find("test.wav: "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
WavLayout With(void (*change)(WavLayout&)) {
  WavLayout s;
  change(s);
  return s;
}

// Cutting 45 of the 52 bytes leaves 7, less than a tag and its size. Cutting 3 leaves 5 of the 8
// data bytes that the chunk declares. A missing fmt chunk and a late one share a message, since in
// both the reader meets the data first.
INSTANTIATE_TEST_SUITE_P(
    Files, BadWavs,
    ::testing::Values(
        BadWav{"NotRiff", With([](WavLayout& s) { s.riff = "RIFX"; }), "no RIFF header"},
        BadWav{"NotWave", With([](WavLayout& s) { s.wave = "AVI "; }), "RIFF file of another kind"},
        BadWav{"TooShort", With([](WavLayout& s) { s.cutTail = 45; }), "too short"},
        BadWav{"Truncated", With([](WavLayout& s) { s.cutTail = 3; }), "data chunk runs past the end"},
        BadWav{"EightBit", With([](WavLayout& s) { s.bits = 8; }), "8-bit samples"},
        BadWav{"FloatSamples", With([](WavLayout& s) { s.format = 3; }), "not PCM"},
        BadWav{"ThreeChannels", With([](WavLayout& s) { s.channels = 3; }), "3 channels"},
        BadWav{"NoRate", With([](WavLayout& s) { s.rate = 0; }), "sample rate 0 Hz"},
        BadWav{"NoFmt", With([](WavLayout& s) { s.withFmt = false; }), "before the fmt chunk"},
        BadWav{"NoData", With([](WavLayout& s) { s.withData = false; }), "no data chunk"},
        BadWav{"DataBeforeFmt", With([](WavLayout& s) { s.fmtFirst = false; }), "before the fmt chunk"},
        BadWav{"NoSamples", With([](WavLayout& s) { s.samples.clear(); }), "no samples"}),
    [](const ::testing::TestParamInfo<BadWav>& info) { return info.param.name; });

// Runs from an empty file to one that lacks only the last byte, so the cuts fall inside every
// header field and between the chunks as well.
TEST(Wav, EveryTruncationOfAGoodFileIsAnErrorNotACrash) {
  const Bytes good = Wav({});
  for (size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(Parse(cut), SoundError) << n << " bytes";
  }
}

TEST(Wav, MissingFileIsAnError) {
  testing_support::TempFolder folder;
  try {
    LoadWav(folder.path() / "absent.wav");
    FAIL() << "read a missing file";
  } catch (const SoundError& e) {
    EXPECT_NE(std::string(e.what()).find("absent.wav: cannot be read"), std::string::npos) << e.what();
  }
}

// The game's own sounds under assets/sounds (tools/make_sound_content.py).
TEST(Wav, ShippedSoundsLoad) {
  const auto folder = std::filesystem::path(KESTROVA_ASSETS_DIR) / "sounds";
  // A file that cannot be loaded throws out of the loop, so the names after it go unchecked in
  // that run.
  for (const char* name : {"engine", "wind", "gear", "touchdown", "screech", "crash", "click", "chime"}) {
    const Sound s = LoadWav(folder / (std::string(name) + ".wav"));
    EXPECT_EQ(s.sampleRate, 22050) << name;
    EXPECT_GT(s.seconds(), 0.02) << name;
    EXPECT_LT(s.seconds(), 3.0) << name;
  }
  // The engine note loops over exactly one second: 105 whole periods of its note.
  EXPECT_EQ(LoadWav(folder / "engine.wav").samples.size(), 22050u);
}

}  // namespace
