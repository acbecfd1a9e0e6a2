// The mixer rendered into buffers, as the audio device would drain it: loops, one-shots,
// gains, rates, the master volume, the mute, clipping and the sharing of voices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"

namespace {

using engine::audio::Mixer;
using engine::audio::PlayParams;
using engine::audio::Sound;
using engine::audio::VoiceId;

// At 1000 frames a second, a sound of this rate played at rate 1 gives one sample per frame, so a
// sound's length in samples is also the frame at which it ends.
constexpr int kRate = 1000;  // a slow mixer keeps the numbers small

// A sound of `length` samples of the same value, at the mixer's rate.
Sound Constant(size_t length, float value) {
  return Sound{kRate, std::vector<float>(length, value)};
}

// The filler lies far outside full scale, so a frame the mixer left unwritten would fail the
// checks on range and silence.
std::vector<float> Render(Mixer& m, size_t frames) {
  std::vector<float> out(frames, 123.f);  // what was there before is written over
  m.Render(out.data(), out.size());
  return out;
}

// Gives 0 when `from` is at or past the end, so callers must render more frames than they skip.
float Peak(const std::vector<float>& v, size_t from = 0) {
  float p = 0.f;
  for (size_t i = from; i < v.size(); ++i) p = std::max(p, std::abs(v[i]));
  return p;
}

struct MixCase {
  std::string name;
  size_t soundLength;
  float soundValue;
  PlayParams params;
  // Runs ahead of Play, so the voice starts under a master setting that has just changed. It may
  // be empty.
  std::function<void(Mixer&)> before;  // master volume, mute
  size_t frames;                       // rendered in one go
  bool playingAfter;
  size_t quietFrom;      // the output is exactly 0 from here on (frames: never)
  float peakAfterGlide;  // the largest |sample| after the first kGlideFrames
};

void PrintTo(const MixCase& c, std::ostream* os) {
  *os << c.name;
}

class MixerCases : public ::testing::TestWithParam<MixCase> {};

// Each case plays one voice on a fresh mixer and renders it in a single call, then checks the
// voice's state, the exact start of silence, the level once glides are over and the bound on every
// sample.
TEST_P(MixerCases, RendersAsExpected) {
  const MixCase& c = GetParam();
  const Sound sound = Constant(c.soundLength, c.soundValue);
  Mixer m(kRate);
  if (c.before) c.before(m);
  const VoiceId v = m.Play(sound, c.params);
  // Even the case with NAN for gain and rate must get a valid voice here: it plays on, but
  // silently.
  ASSERT_TRUE(v);
  const std::vector<float> out = Render(m, c.frames);
  EXPECT_EQ(m.IsPlaying(v), c.playingAfter);
  for (size_t i = c.quietFrom; i < out.size(); ++i) ASSERT_EQ(out[i], 0.f) << "sample " << i;
  // The frames of the glide are left out because a master volume or mute set just before still
  // fades over them, and its peak would hide the settled level.
  EXPECT_NEAR(Peak(out, Mixer::kGlideFrames), c.peakAfterGlide, 1e-5f);
  for (float s : out) ASSERT_LE(std::abs(s), 1.f);
}

// Larger than any case's frame count, so the loop that checks for silence has no turns.
const size_t kNever = 100000;

// PlayParams holds gain, rate and loop, in that order. At rate 2, 600 samples are used up in 300
// frames; at rate 0.5, 300 samples last 600. The loud voice would reach 0.9 * 4 = 3.6 and is held
// at 1. A voice's own zero gain is silent from frame 0, while a zero master volume or a mute is
// given kGlideFrames to get there.
INSTANTIATE_TEST_SUITE_P(
    Voices, MixerCases,
    ::testing::Values(
        MixCase{"LoopPlaysOnPastItsEnd", 100, 0.5f, {1.f, 1.f, true}, {}, 1000, true, kNever, 0.5f},
        MixCase{"OneShotEndsAtItsLength", 300, 0.5f, {1.f, 1.f, false}, {}, 1000, false, 300, 0.5f},
        MixCase{"DoubleRateEndsInHalfTheTime", 600, 0.5f, {1.f, 2.f, false}, {}, 1000, false, 300, 0.5f},
        MixCase{"HalfRateLastsTwiceAsLong", 300, 0.5f, {1.f, 0.5f, false}, {}, 1000, false, 600, 0.5f},
        MixCase{"GainScales", 2000, 0.5f, {0.5f, 1.f, true}, {}, 1000, true, kNever, 0.25f},
        MixCase{"GainZeroIsSilent", 2000, 0.5f, {0.f, 1.f, true}, {}, 1000, true, 0, 0.f},
        MixCase{"MasterVolumeScales",
                2000,
                0.5f,
                {1.f, 1.f, true},
                [](Mixer& m) { m.SetMasterVolume(0.5f); },
                1000,
                true,
                kNever,
                0.25f},
        MixCase{"MasterVolumeZeroIsSilentAfterTheGlide",
                2000,
                0.5f,
                {1.f, 1.f, true},
                [](Mixer& m) { m.SetMasterVolume(0.f); },
                1000,
                true,
                Mixer::kGlideFrames,
                0.f},
        MixCase{"MutedIsSilentAfterTheGlide",
                2000,
                0.5f,
                {1.f, 1.f, true},
                [](Mixer& m) { m.SetMuted(true); },
                1000,
                true,
                Mixer::kGlideFrames,
                0.f},
        MixCase{"MutedOneShotStillEndsOnTime",
                400,
                0.5f,
                {1.f, 1.f, false},
                [](Mixer& m) { m.SetMuted(true); },
                1000,
                false,
                Mixer::kGlideFrames,
                0.f},
        MixCase{"LoudVoiceClipsAtFullScale", 2000, 0.9f, {4.f, 1.f, true}, {}, 1000, true, kNever, 1.f},
        MixCase{"NonsenseGainPlaysNothing", 2000, 0.5f, {NAN, NAN, true}, {}, 1000, true, 0, 0.f}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return info.param.name; });

// With every slot looping at the highest gain, the sum must sit at full scale in each frame. The
// second mixer shows that a sum within range is left alone: 0.1 + 0.1 gives 0.2.
TEST(Mixer, VoicesAddUpAndClipTogether) {
  const Sound loud = Constant(5000, 0.9f);
  Mixer m(kRate);
  for (int i = 0; i < Mixer::kVoices; ++i) ASSERT_TRUE(m.Play(loud, {Mixer::kMaxGain, 1.f, true}));
  const auto out = Render(m, 2000);
  for (float s : out) ASSERT_FLOAT_EQ(s, 1.f);  // bounded, not wrapped round or blown up
  const Sound quiet = Constant(5000, 0.1f);
  Mixer two(kRate);
  two.Play(quiet, {1.f, 1.f, true});
  two.Play(quiet, {1.f, 1.f, true});
  EXPECT_NEAR(Render(two, 10)[5], 0.2f, 1e-6f);
}

// The sound is a constant 1, so the output is the gain itself. An even fade from 1 to 0 moves 1 /
// kGlideFrames a frame, and the bound allows half as much again. A jump would break it at once.
TEST(Mixer, GainChangesGlideInsteadOfJumping) {
  const Sound sound = Constant(5000, 1.f);
  Mixer m(kRate);
  const VoiceId v = m.Play(sound, {1.f, 1.f, true});
  // Lets the voice sound at full gain first, so that the change below has a level to glide down
  // from.
  Render(m, 10);
  m.SetGain(v, 0.f);
  // The ten frames past the glide leave room for the gain to arrive at exactly 0.
  const auto out = Render(m, Mixer::kGlideFrames + 10);
  for (size_t i = 1; i < out.size(); ++i)
    ASSERT_LE(std::abs(out[i] - out[i - 1]), 1.5f / Mixer::kGlideFrames);
  EXPECT_GT(out[0], 0.9f);
  EXPECT_EQ(out.back(), 0.f);
}

// The read position moves half a sample a frame, and values between samples are interpolated:
// frame 1 is midway between 0 and 0.2, so 0.1. Frame 7 stands at 3.5, past the last sample, and
// blends 0.6 with silence to 0.3.
TEST(Mixer, RateIsResampledToTheMixersRate) {
  // A ramp recorded at half the mixer's rate plays each recorded step over two samples.
  Sound ramp{kRate / 2, {0.f, 0.2f, 0.4f, 0.6f}};
  Mixer m(kRate);
  m.Play(ramp, {1.f, 1.f, false});
  const auto out = Render(m, 8);
  const std::vector<float> expected{0.f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.3f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

TEST(Mixer, FullMixerGivesTheOldestOneShotsSlotAndNeverALoop) {
  const Sound sound = Constant(5000, 0.1f);
  Mixer m(kRate);
  // The loop is started first, so it is older than every one-shot; choosing a slot by age alone
  // would take it.
  const VoiceId loop = m.Play(sound, {1.f, 1.f, true});
  const VoiceId oldest = m.Play(sound, {1.f, 1.f, false});
  // Counts from 2 because the loop and the oldest one-shot already hold two slots.
  for (int i = 2; i < Mixer::kVoices; ++i) m.Play(sound, {1.f, 1.f, false});
  EXPECT_EQ(m.playingVoices(), Mixer::kVoices);
  const VoiceId newest = m.Play(sound, {1.f, 1.f, false});
  ASSERT_TRUE(newest);
  EXPECT_TRUE(m.IsPlaying(loop));
  EXPECT_FALSE(m.IsPlaying(oldest));  // its id went stale with its slot
  m.SetGain(oldest, 0.f);             // and changes nothing of the voice that took the slot
  m.Stop(oldest);
  EXPECT_TRUE(m.IsPlaying(newest));

  // With loops in all slots there is none to give up, so Play returns an id that tests false.
  Mixer loops(kRate);
  for (int i = 0; i < Mixer::kVoices; ++i) loops.Play(sound, {1.f, 1.f, true});
  EXPECT_FALSE(loops.Play(sound, {1.f, 1.f, false}));
}

// A voice stopped before its first render leaves no sound behind. A sound without samples gets no
// voice, and a default id names none.
TEST(Mixer, StoppedAndEmptyPlayNothing) {
  const Sound sound = Constant(5000, 0.5f);
  Mixer m(kRate);
  const VoiceId v = m.Play(sound, {1.f, 1.f, true});
  m.Stop(v);
  EXPECT_FALSE(m.IsPlaying(v));
  EXPECT_EQ(Peak(Render(m, 100)), 0.f);
  EXPECT_FALSE(m.Play(Sound{}, {}));
  EXPECT_FALSE(m.IsPlaying(VoiceId{}));
  // Silent frames count as rendered too.
  EXPECT_EQ(m.renderedFrames(), 100u);
}

// Three frames bring the first voice to the fourth sample. A slot that kept its old position would
// start the second voice at 0.4 instead of 0.1.
TEST(Mixer, StartingAVoiceAgainRestartsItFromTheTop) {
  Sound ramp{kRate, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}};
  Mixer m(kRate);
  const VoiceId first = m.Play(ramp, {1.f, 1.f, false});
  Render(m, 3);
  m.Stop(first);
  m.Play(ramp, {1.f, 1.f, false});  // takes the same slot
  EXPECT_NEAR(Render(m, 1)[0], 0.1f, 1e-6f);
}

}  // namespace
