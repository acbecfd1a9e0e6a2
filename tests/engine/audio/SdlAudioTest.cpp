// The audio device through SDL's dummy driver (no sound card needed): SDL's audio thread
// drains the mixer while the game thread goes on changing voices, and closing stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/backend/SdlAudio.h"

namespace {

using engine::audio::Mixer;
using engine::audio::Sound;

TEST(SdlAudio, DeviceThreadDrainsTheMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Mixer mixer;
  const Sound tone{Mixer::kDefaultRate, std::vector<float>(4800, 0.25f)};
  std::string error;
  auto output = engine::audio_backend::OpenSdlAudio(mixer, error);
  ASSERT_NE(output, nullptr) << error;
  EXPECT_NE(output->description().find("dummy"), std::string::npos) << output->description();
  const auto voice = mixer.Play(tone, {1.f, 1.f, true});
  // The game thread keeps changing the voice while the device renders (a race shows under
  // the sanitizers); within two seconds the device has pulled blocks.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int changes = 0;
  while (mixer.renderedFrames() < 4096 && std::chrono::steady_clock::now() < until) {
    mixer.SetPitch(voice, 1.f + 0.001f * static_cast<float>(changes++ % 100));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(mixer.renderedFrames(), 4096u);
  output.reset();  // closes the device: no more rendering afterwards
  const auto closed = mixer.renderedFrames();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(mixer.renderedFrames(), closed);
}

TEST(SdlAudio, AnUnknownDriverIsAnErrorNotACrash) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Mixer mixer;
  std::string error;
  EXPECT_EQ(engine::audio_backend::OpenSdlAudio(mixer, error), nullptr);
  EXPECT_FALSE(error.empty());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
