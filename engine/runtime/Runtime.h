#pragma once
// The runtime: the object model's live side. It holds the live scenes and objects, runs their
// lifecycle (Awake, OnEnable, Start, the frame's updates, routines, deferred destroys, scene
// changes), keeps the clock, the shared random generator and the type registry. It knows no
// subsystem above it: scenes and templates come from a SceneSource, and what runs with each
// fixed step (the physics world's step) is a hook; the engine (engine/app) wires both.
//
// One frame, in order (the engine advances its services and input between BeginFrame and
// RunFrame):
//   pending Starts; fixed steps (each: FixedUpdate, the fixed-step hook with its contact
//   callbacks) as many as the scaled clock holds; pending Starts; Update; routines; LateUpdate;
//   deferred destroys; scene change.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/runtime/CallList.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/Time.h"

namespace engine {

class TypeRegistry;
class Template;
class SceneSource;

// Result of a background scene load; done some frames after the request.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0.f;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime the game code talks to: the one most recently made and still alive.
  static Runtime& Current();
  static Runtime* CurrentOrNull();

  Time& time() { return time_; }
  Random& random() { return random_; }
  TypeRegistry& types() { return *types_; }
  // Where scenes and templates are built from; not owned. Without one, loading a scene or
  // instantiating a template fails.
  void SetSceneSource(SceneSource* source) { scenes_ = source; }
  // Runs after each fixed step's FixedUpdate (the physics world's step and its contacts).
  void SetFixedStepHook(std::function<void(float)> step) { fixedStepHook_ = std::move(step); }

  // ---- Frame loop
  // A whole frame with nothing between the clock and the components.
  void Frame(double unscaledSeconds);
  void RunFrames(int count, double unscaledSeconds = 1.0 / 60.0);
  // A frame in parts: BeginFrame advances the real-time clock; then either RunFrame (the
  // frame's steps, updates, routines, destroys and scene change) or, while something covers
  // the game, RunCoveredFrame (no game time passes; destroys and scene changes still land).
  void BeginFrame(double unscaledSeconds);
  void RunFrame();
  void RunCoveredFrame();
  // Tells every component that the app went to the background (true) or came back (false).
  void SendApplicationPause(bool paused);

  // ---- Scenes
  Scene& activeScene() { return *activeScene_; }
  // The scene holding the objects kept across scene loads (DontDestroyOnLoad).
  Scene& persistentScene() { return *persistentScene_; }
  int sceneCountInBuild() const;
  void LoadScene(int buildIndex);  // at the end of the current frame
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  void LoadSceneNow(int buildIndex);  // at once: start-up and tests
  void DontDestroyOnLoad(GameObject& root);
  using SceneLoadedHandler = std::function<void(Scene&)>;
  int AddSceneLoadedListener(SceneLoadedHandler handler);
  void RemoveSceneLoadedListener(int id);
  // First active object with this name in the loaded scenes (or a path "Root/Child").
  GameObject* FindObject(std::string_view nameOrPath) const;

  // ---- Objects
  GameObject& Instantiate(const Template& tmpl, Transform* parent = nullptr);
  GameObject& Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // A copy of a live object and its subtree (see ObjectLoader::Clone), under parent.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Puts a detached tree under parent (or the active scene's roots) and brings it to life.
  GameObject& AddTree(std::shared_ptr<GameObject> root, Transform* parent);
  // Removes a component or a whole object (with its subtree) at the end of the frame, or
  // once delaySeconds of scaled time have passed.
  void Destroy(Object* object, double delaySeconds = 0.0);

  // Runs f on every live component of obj (disabled ones too, as contact events do),
  // containing exceptions per component.
  void SendToComponents(GameObject& obj, const char* hook, const std::function<void(Component&)>& f);

  // ---- Hooks for GameObject and Component
  void OnAttached(Component& c);
  void OnActivated(GameObject& root);
  void OnDeactivated(GameObject& root);
  void OnEnabledChanged(Component& c);
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);

  // Runs a callback with the runtime's error containment: an exception is logged at error
  // level with the component and object, and the caller goes on.
  template <class F>
  void Call(Component& c, const char* hook, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportError(c, hook, e.what());
    } catch (...) {
      ReportError(c, hook, "unknown error");
    }
  }

 private:
  struct RoutineSlot;
  struct PendingDestroy {
    std::weak_ptr<Object> object;
    double at;
  };

  void ReportError(Component& c, const char* hook, const char* what);
  void Awaken(const std::vector<Component*>& components);
  static void CollectActive(GameObject& root, std::vector<Component*>& out, bool onlyNew);
  void QueueStart(Component& c);
  void RunPendingStarts();
  void MergeNewComponents();
  template <class F>
  void Walk(BroadcastHook hook, F f);
  void ForEachRunning(BroadcastHook hook, void (Component::*fn)(), const char* name);
  void StepRoutines();
  void ProcessDestroys();
  void DestroyNow(Object& object);
  void TearDown(GameObject& root);
  void MarkGone(Component& c);
  void BlankGone();
  void ProcessSceneChange();
  void SwapScene(int buildIndex);
  void EndFrame();
  SceneSource& scenes() const;

  static Runtime* current_;
  Runtime* previous_ = nullptr;

  Time time_;
  Random random_;
  std::unique_ptr<TypeRegistry> types_;
  SceneSource* scenes_ = nullptr;
  double frameEnd_ = 0.0;  // scaled time at the end of the frame begun
  double frameScaled_ = 0.0;
  struct RepeatedError {
    std::chrono::steady_clock::time_point lastLogged;
    long long since = 0;  // times it came again since
  };
  std::unordered_map<std::string, RepeatedError> repeatedErrors_;

  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  // Per broadcast hook, the awoken components that have it, in execution order.
  std::array<CallList, static_cast<size_t>(BroadcastHook::Count)> callLists_;
  std::vector<Component*> newlyListed_;  // join the call lists between phases
  int walking_ = 0;                      // passes over a call list under way
  HookSet goneFrom_ = 0;                 // lists holding components marked gone
  std::vector<Component*> pendingStart_;
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  std::vector<PendingDestroy> pendingDestroy_;
  std::function<void(float)> fixedStepHook_;
  int pendingScene_ = -1;
  int asyncTarget_ = -1;
  std::vector<std::pair<std::shared_ptr<AsyncOperation>, int>> asyncLoads_;  // op, frames left
  std::vector<std::pair<int, SceneLoadedHandler>> sceneLoaded_;
  int nextListenerId_ = 1;
  bool inFrame_ = false;
};

// Shorthands for the current runtime.
inline Runtime& runtime() {
  return Runtime::Current();
}
inline Time& time() {
  return Runtime::Current().time();
}
inline Random& random() {
  return Runtime::Current().random();
}
inline TypeRegistry& types() {
  return Runtime::Current().types();
}
inline Scene& activeScene() {
  return Runtime::Current().activeScene();
}
inline void Destroy(Object* object, double delaySeconds = 0.0) {
  Runtime::Current().Destroy(object, delaySeconds);
}

}  // namespace engine
