/*
 * Builds objects, attaches components and passes state along the tree. Activity and the scene
 * pointer flow down through the children, while the interface count flows up through the parents.
 * SetActive and Attach finish the object's own bookkeeping before they call the runtime, so its
 * callbacks see the new state. An object that is not live changes without those calls.
 */
#include "engine/runtime/GameObject.h"

#include "engine/runtime/Errors.h"
#include "engine/runtime/Runtime.h"

namespace engine {

GameObject& GameObject::Create(std::string name, Transform* parent) {
  auto obj = MakeDetached(std::move(name));
  return runtime().AddTree(std::move(obj), parent);
}

std::shared_ptr<GameObject> GameObject::MakeDetached(std::string name) {
  return std::make_shared<GameObject>(std::move(name));
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31)
    throw ArgumentError("layer " + std::to_string(layer) + " of '" + Path() + "' is not in 0..31");
  layer_ = layer;
}

std::string GameObject::Path() const {
  return parent_ != nullptr ? parent_->Path() + "/" + name_ : name_;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  const bool wasActive = activeInHierarchy_;
  activeSelf_ = active;
  RefreshActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
  // Under an inactive parent the new flag is stored, but activeInHierarchy_ stays false, so there
  // is no change to report.
  if (!live_ || wasActive == activeInHierarchy_) return;
  if (activeInHierarchy_) {
    runtime().OnActivated(*this);
  } else {
    runtime().OnDeactivated(*this);
  }
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (auto& child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

void GameObject::CountInterface(int delta) {
  if (delta == 0) return;
  for (GameObject* o = this; o != nullptr; o = o->parent_) o->interfaceInSubtree_ += delta;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  component->owner_ = this;
  // Taken before the move empties the pointer; the vector then keeps the component alive.
  Component& c = *component;
  components_.push_back(std::move(component));
  if (c.IsInterface()) CountInterface(1);
  if (live_) runtime().OnAttached(c);
}

}  // namespace engine
