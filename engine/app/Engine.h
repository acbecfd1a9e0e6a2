#pragma once
// The engine's composition root. It builds the subsystems (the runtime's object model, the
// content library, the physics world, input, sound, the settings and save-game stores, the outside
// services), hands each module what it needs of the others, and runs the frame:
//
//   the real-time clock advances; services (advertisements, queued events) and input advance;
//   then the runtime's frame, whose fixed steps each run the physics world's step and its
//   contact callbacks. While a full-screen advertisement covers the game, only real time
//   passes.
//
// Game code reaches the engine's services through the shorthands below (the engine made last
// and still alive); the modules under engine/app never reach up to it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/ScreenOverlay.h"

namespace engine {

class Resources;
class SettingsStore;
class SaveGameStore;
class PhysicsWorld;
class ScriptedInput;
class SceneSource;
class Engine;
namespace audio {
class AudioSystem;
}
namespace services {
struct ServiceHub;
class HouseAdOverlay;
}  // namespace services
class NoticeOverlay;
class Multiplayer;
class NetworkObjects;

struct EngineOptions {
  std::filesystem::path assetsRoot;  // empty: $KESTROVA_ASSETS, else the build's assets folder
  std::filesystem::path dataFolder;  // the persistent data folder; created when missing
  // Registers the game's types before anything is loaded.
  std::function<void(TypeRegistry&)> registerTypes;
  // Outside services; empty: the local implementations configured from assets/config.
  std::function<std::unique_ptr<services::ServiceHub>(Engine&)> makeServices;
};

class Engine {
 public:
  explicit Engine(const EngineOptions& options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the game code talks to: the one most recently made and still alive.
  static Engine& Current();
  static Engine* CurrentOrNull();

  Runtime& runtime() { return *runtime_; }
  Resources& resources() { return *resources_; }
  PhysicsWorld& physics() { return *physics_; }
  Input& input() { return *input_; }
  SettingsStore& settings() { return *settings_; }
  SaveGameStore& saves() { return *saves_; }
  services::ServiceHub& services() { return *services_; }
  // Sound: silent while the app is paused or an overlay covers the game.
  audio::AudioSystem& audio() { return *audio_; }
  // What the window draws over the picture (the house advertisements, markers of the game).
  OverlayList& overlays() { return overlays_; }
  // The room service connection, made when first asked for and kept across scene loads.
  Multiplayer& multiplayer();
  // The networked objects of the room, built in the active scene; made with multiplayer().
  NetworkObjects& networkObjects();
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  // The start of the notice shown when the settings store refuses a write.
  static constexpr std::string_view kCannotSave = "Your progress cannot be saved: ";
  // What the player must be told about the game itself, such as progress that cannot be
  // saved; empty while all is well. The window shows it over the game.
  const std::string& notice() const { return notice_; }
  // The data folder as the game builds file names from it: no trailing separator.
  std::string persistentDataPath() const;

  // ---- Frame loop
  void Frame(double unscaledSeconds);
  void RunFrames(int count, double unscaledSeconds = 1.0 / 60.0);
  // Runs frames, applying the script's steps due before each.
  void Play(ScriptedInput& script, int frames, double unscaledSeconds = 1.0 / 60.0);
  // The app went to the background (true) or came back (false): every component and the ad
  // service hear it.
  void SendApplicationPause(bool paused);

 private:
  void Boot(const EngineOptions& options);

  static Engine* current_;
  Engine* previous_ = nullptr;
  std::filesystem::path dataFolder_;
  std::filesystem::path previousCaptureFolder_;
  std::string notice_;
  // Made first and gone first: the scenes' components may use every other part as they end.
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneSource> scenes_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<audio::AudioSystem> audio_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<SaveGameStore> saves_;
  std::unique_ptr<services::ServiceHub> services_;
  std::unique_ptr<services::HouseAdOverlay> houseAdOverlay_;
  std::unique_ptr<NoticeOverlay> noticeOverlay_;
  OverlayList overlays_;
  std::filesystem::path assetsRoot_;
  std::unique_ptr<Multiplayer> multiplayer_;
  // Gone before the connection it listens to.
  std::unique_ptr<NetworkObjects> networkObjects_;
};

// Shorthands for the current engine's services.
inline Resources& resources() {
  return Engine::Current().resources();
}
inline SettingsStore& settings() {
  return Engine::Current().settings();
}
inline SaveGameStore& saves() {
  return Engine::Current().saves();
}
inline services::ServiceHub& serviceHub() {
  return Engine::Current().services();
}
inline Input& input() {
  return Engine::Current().input();
}
inline Multiplayer& multiplayer() {
  return Engine::Current().multiplayer();
}
inline audio::AudioSystem& audioSystem() {
  return Engine::Current().audio();
}
inline OverlayList& overlays() {
  return Engine::Current().overlays();
}
// (No physics() shorthand: engine::physics is the namespace of the ray casts; use
// PhysicsWorld::Current().)
inline std::string persistentDataPath() {
  return Engine::Current().persistentDataPath();
}

}  // namespace engine
