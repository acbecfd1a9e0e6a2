#pragma once
// A node of a scene: name, layer, tag, active flag, a transform, components and children.
// The parent owns its children and the scene owns its roots; everything else holds Refs.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/ComponentCast.h"
#include "engine/runtime/ComponentHooks.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Transform.h"

namespace engine {

class Scene;
class Runtime;

class GameObject final : public Object {
 public:
  // A new empty object under parent, or a root of the active scene when parent is nullptr.
  static GameObject& Create(std::string name, Transform* parent = nullptr);
  // Made detached and dormant: the loader builds trees this way, then attaches them.
  static std::shared_ptr<GameObject> MakeDetached(std::string name);

  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31, throws ArgumentError otherwise
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the object and its subtree: components get OnEnable/OnDisable, a first
  // activation runs their Awake, and deactivating stops the routines they started.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  Scene* scene() const { return scene_; }
  // The object's path from its root, "Root/Child/Leaf", for log lines and load errors.
  std::string Path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = MakeComponent<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // Adds an already made component (the loader's path); runs its lifecycle if this is live.
  // Made by MakeComponent (as AddComponent and the type registry do), it gets only the
  // per-frame hooks its class overrides; made any other way, it gets them all.
  void Attach(std::shared_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = component_cast::To<T>(c.get()); t != nullptr && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = component_cast::To<T>(c.get()); t != nullptr && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  bool IsLive() const { return live_; }
  // How many interface components (Component::IsInterface) this object and those below it hold.
  int interfaceInSubtree() const { return interfaceInSubtree_; }

 private:
  friend class Transform;
  friend class Runtime;
  friend class Scene;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  void RefreshActiveInHierarchy(bool parentActive);
  // Adds to the interface count of this object and each of its parents.
  void CountInterface(int delta);
  void SetSceneRecursive(Scene* scene);

  std::string name_;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;  // part of a loaded scene: lifecycle callbacks run
  int interfaceInSubtree_ = 0;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine
