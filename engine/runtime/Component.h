#pragma once
// The base of the game's behaviours. The runtime calls these hooks in a fixed order:
// Awake then OnEnable when the component is created on an active object, Start before its
// first frame, FixedUpdate each physics step, Update and LateUpdate each frame, the contact
// hooks after each physics step, OnDisable/OnDestroy when it goes away.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

// The hooks the runtime sends to every running component. Each goes only to the components
// whose class overrides it (see ComponentHooks.h), in execution order.
enum class BroadcastHook : uint8_t { FixedUpdate, Update, LateUpdate, ApplicationPause, Count };
using HookSet = uint8_t;
constexpr HookSet HookBit(BroadcastHook hook) {
  return static_cast<HookSet>(1u << static_cast<unsigned>(hook));
}
constexpr HookSet kAllHooks = HookBit(BroadcastHook::Count) - 1;

template <class T, class... Args>
std::shared_ptr<T> MakeComponent(Args&&... args);

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const;
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Whether this is a piece of the screen's interface (a rect or a widget). Each object counts
  // these in its subtree, so the interface's layout passes over the rest of the scene.
  virtual bool IsInterface() const { return false; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Runs the routine at once up to its first wait; the runtime resumes it from then on.
  // It ends with this component's object (destroyed or deactivated) or StopAllCoroutines.
  void StartCoroutine(Routine routine);
  void StopAllCoroutines();

  // The registered type name ("Stats"), or the C++ name for unregistered types.
  std::string TypeName() const;
  const TypeInfo* typeInfo() const { return type_; }
  void SetTypeInfo(const TypeInfo* type) { type_ = type; }
  int executionOrder() const;

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  // The broadcast hooks this component's class overrides.
  HookSet hooks() const { return hooks_; }

 private:
  friend class GameObject;
  friend class Runtime;
  template <class T, class... Args>
  friend std::shared_ptr<T> MakeComponent(Args&&... args);

  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  bool listed_ = false;  // on the call lists of its hooks, or waiting to join them
  HookSet hooks_ = kAllHooks;
};

}  // namespace engine
