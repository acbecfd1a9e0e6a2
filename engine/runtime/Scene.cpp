/*
 * Holds a scene's root objects by shared pointer and resolves names and paths from those roots
 * down.
 */
#include "engine/runtime/Scene.h"

#include <algorithm>

#include "engine/runtime/GameObject.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() != rootName || root->IsDestroyed()) continue;
    if (slash == std::string_view::npos) return root.get();
    // Root names may repeat: if the first "A" has no "B", "A/B" is tried under the next root named
    // "A".
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

void Scene::AddRoot(std::shared_ptr<GameObject> root) {
  root->SetSceneRecursive(this);
  roots_.push_back(std::move(root));
}

// Hands over the owning pointer and leaves the object's scene pointer as it was.
std::shared_ptr<GameObject> Scene::RemoveRoot(const GameObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [&](const std::shared_ptr<GameObject>& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  auto out = *it;
  roots_.erase(it);
  return out;
}

}  // namespace engine
