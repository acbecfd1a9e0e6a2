/*
 * Opens the default SDL playback device for a mixer and returns it behind the AudioOutput
 * interface. OpenSdlAudio builds the object and calls Open once; from then on SDL's audio thread
 * calls Pull for each block until the destructor closes the device. The mixer is held by reference
 * and used from that thread.
 */
#include "engine/audio/backend/SdlAudio.h"

#include <SDL.h>

namespace engine::audio_backend {
namespace {

// A block of 1024 samples: about 21 ms at 48 kHz, short enough that the engine's note
// follows the throttle without a felt delay.
constexpr Uint16 kBlockFrames = 1024;

class SdlAudioOutput final : public audio::AudioOutput {
 public:
  explicit SdlAudioOutput(audio::Mixer& mixer) : mixer_(mixer) {}
  // The device closes before the subsystem, and each step runs only if Open got that far, so a
  // half-opened output is undone too.
  ~SdlAudioOutput() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a callback under way
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  bool Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("no audio: ") + SDL_GetError();
      return false;
    }
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBlockFrames;
    want.callback = &SdlAudioOutput::Pull;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);  // SDL converts to the device's format
    if (device_ == 0) {
      error = std::string("no audio device: ") + SDL_GetError();
      return false;
    }
    // SDL opens devices paused; the callbacks start here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  std::string description() const override {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string(driver != nullptr ? driver : "?") + " audio, " + std::to_string(mixer_.sampleRate()) +
           " Hz";
  }

 private:
  // On SDL's audio thread.
  static void SDLCALL Pull(void* self, Uint8* stream, int bytes) {
    auto& output = *static_cast<SdlAudioOutput*>(self);
    // SDL gives the length in bytes: 4096 bytes are 1024 mono float samples.
    output.mixer_.Render(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
  }

  audio::Mixer& mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
};

}  // namespace

std::unique_ptr<audio::AudioOutput> OpenSdlAudio(audio::Mixer& mixer, std::string& error) {
  auto output = std::make_unique<SdlAudioOutput>(mixer);
  // Open has copied SDL's message into error before the output is destroyed here.
  if (!output->Open(error)) return nullptr;
  return output;
}

}  // namespace engine::audio_backend
