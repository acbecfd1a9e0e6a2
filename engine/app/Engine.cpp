/*
 * Builds the subsystems in dependency order, drives them once per frame and takes them down with
 * the scenes first. The constructor makes the new engine current before Boot runs, so code called
 * during boot can already reach it through Current(). Each Frame moves the clock, then services,
 * networking and sound, and last input and the runtime, whose fixed steps call back into the
 * physics world. Engines nest: each remembers the one before it and hands the place back when it
 * ends.
 */
#include "engine/app/Engine.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/app/EngineTypes.h"
#include "engine/app/Multiplayer.h"
#include "engine/app/NetworkObjects.h"
#include "engine/app/NoticeOverlay.h"
#include "engine/assets/ContentScenes.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ScreenCapture.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/TypeRegistry.h"
#include "engine/services/HouseAdOverlay.h"
#include "engine/services/ServiceHub.h"
#include "engine/storage/Files.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/SettingsStore.h"

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {

// The first non-empty choice wins: the given path, then the environment variable, then the folder
// built into the program. A variable set to an empty string counts as unset.
std::filesystem::path ResolveAssetsRoot(const std::filesystem::path& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("KESTROVA_ASSETS"); env != nullptr && *env != '\0') return env;
  return KESTROVA_DEFAULT_ASSETS_DIR;
}

}  // namespace

// The data folder is settled before Boot, which opens both stores inside it.
Engine::Engine(const EngineOptions& options)
    : dataFolder_(options.dataFolder.empty() ? DefaultDataFolder() : options.dataFolder),
      runtime_(std::make_unique<Runtime>()) {
  previous_ = current_;
  current_ = this;
  try {
    Boot(options);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the current engine
    // has to be put back here.
    current_ = previous_;  // an engine that failed to start is nobody's current one
    throw;
  }
}

// The order matters: types are registered before the content library and scenes receive the
// registry, resources exist before the physics and service settings are read from them, and the
// data folder exists before the stores open. The services come after both stores, so a
// makeServices callback can use settings() and saves().
void Engine::Boot(const EngineOptions& options) {
  TypeRegistry& types = runtime_->types();
  RegisterEngineTypes(types);
  if (options.registerTypes) options.registerTypes(types);
  assetsRoot_ = ResolveAssetsRoot(options.assetsRoot);
  resources_ = std::make_unique<Resources>(assetsRoot_, types);
  scenes_ = std::make_unique<ContentScenes>(*resources_, types);
  runtime_->SetSceneSource(scenes_.get());
  physics_ = std::make_unique<PhysicsWorld>(LoadPhysicsSettings(*resources_));
  // The hook holds a plain pointer to the world, which is why the destructor clears it before
  // physics_ is reset.
  runtime_->SetFixedStepHook([world = physics_.get()](float dt) { world->Step(dt); });
  input_ = std::make_unique<Input>();
  audio_ = std::make_unique<audio::AudioSystem>(resources_->root() / "sounds");
  if (const auto inputFile = resources_->FileOf("config/input"); std::filesystem::exists(inputFile))
    input_->LoadDefinitions(inputFile.string());
  EnsureFolder(dataFolder_);
  previousCaptureFolder_ = ScreenCapture::SetFolder(dataFolder_);
  if (const int stale = RemoveLeftoverTempFiles(dataFolder_); stale > 0)
    log::Info("removed {} unfinished temporary file(s) from {}", stale, dataFolder_.string());
  settings_ = SettingsStore::Open(dataFolder_ / "settings.db");
  // A full disk or a read-only folder: the game plays on with its values in memory, and the
  // player is told once, instead of every later write stopping the code that made it.
  settings_->SetRefusedWriteHandler([this](const StoreError& e) {
    notice_ = std::string(kCannotSave) + e.what();
    log::Error("{}", notice_);
  });
  saves_ = SaveGameStore::Open(dataFolder_ / "savegames.db");
  services_ = options.makeServices ? options.makeServices(*this)
                                   : std::make_unique<services::ServiceHub>(services::MakeLocalServices(
                                         services::LoadServiceConfig(resources_->root()), dataFolder_));
  if (services_->houseAds != nullptr) {
    houseAdOverlay_ = std::make_unique<services::HouseAdOverlay>(*services_->houseAds);
    overlays_.Add(houseAdOverlay_.get());
  }
  noticeOverlay_ = std::make_unique<NoticeOverlay>(notice_);
  overlays_.Add(noticeOverlay_.get());
}

Engine::~Engine() {
  // The scenes go first: their components' OnDestroy may still use the stores and services,
  // and their colliders leave the physics world as they go.
  runtime_->SetFixedStepHook({});
  runtime_.reset();
  physics_.reset();
  if (settings_) {
    try {
      // An exception leaving a destructor would end the program, so a failed last flush is logged
      // instead.
      settings_->Flush();
    } catch (const std::exception& e) {
      log::Error("{}", e.what());
    }
  }
  if (current_ == this) ScreenCapture::SetFolder(previousCaptureFolder_);
  current_ = previous_;
}

Engine& Engine::Current() {
  if (current_ == nullptr) throw std::logic_error("no engine is running");
  return *current_;
}

Engine* Engine::CurrentOrNull() {
  return current_;
}

Multiplayer& Engine::multiplayer() {
  // Both objects are made together on first use, so Frame needs to test just multiplayer_ before
  // using networkObjects_ as well. A game that never asks for them pays nothing per frame.
  if (!multiplayer_) {
    multiplayer_ =
        std::make_unique<Multiplayer>(assetsRoot_, [this](int index) { runtime_->LoadScene(index); });
    networkObjects_ =
        std::make_unique<NetworkObjects>(*runtime_, *scenes_, *resources_, multiplayer_->client());
  }
  return *multiplayer_;
}

NetworkObjects& Engine::networkObjects() {
  // Called for its side effect: it creates networkObjects_ when nothing has asked for the
  // connection yet.
  multiplayer();
  return *networkObjects_;
}

// Strips repeated separators too, so "/data//" gives "/data", while the root "/" is kept by the
// size check.
std::string Engine::persistentDataPath() const {
  std::string p = dataFolder_.string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

void Engine::Frame(double unscaledSeconds) {
  runtime_->BeginFrame(unscaledSeconds);
  // Read after BeginFrame, which takes in this frame's seconds; services and input run on this
  // unscaled time, so they don't follow the game's time scale.
  const float realSeconds = runtime_->time().unscaledDeltaTime;
  services_->Update(realSeconds);
  // The room service keeps its connection alive behind an advertisement too.
  if (multiplayer_) {
    networkObjects_->PublishOwned(runtime_->time().deltaTime);
    multiplayer_->Service();
    networkObjects_->Update();
  }
  audio_->NextFrame();
  // Set anew every frame, so sound returns without further calls once the cover is gone. An
  // overlay that covers the screen silences the game but does not stop it; the early return below
  // depends on the services alone.
  audio_->SetSilence(audio::Silence::GameCovered,
                     services_->CoversTheGame() || overlays_.Covering() != nullptr);
  if (services_->CoversTheGame()) {
    runtime_->RunCoveredFrame();
    return;
  }
  input_->BeginFrame(realSeconds);
  runtime_->RunFrame();
}

void Engine::RunFrames(int count, double unscaledSeconds) {
  for (int i = 0; i < count; ++i) Frame(unscaledSeconds);
}

void Engine::Play(ScriptedInput& script, int frames, double unscaledSeconds) {
  for (int i = 0; i < frames; ++i) {
    // The script is applied before Frame, so its steps are matched against the frame count as it
    // stands between frames.
    script.Apply(*input_, runtime_->time().frameCount);
    Frame(unscaledSeconds);
  }
}

void Engine::SendApplicationPause(bool paused) {
  runtime_->SendApplicationPause(paused);
  // Uses its own silence reason, apart from the GameCovered one that Frame rewrites each frame.
  audio_->SetSilence(audio::Silence::AppPaused, paused);
  if (services_->ads) services_->ads->OnApplicationPause(paused);
}

}  // namespace engine
