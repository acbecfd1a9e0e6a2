#pragma once
// A loaded scene: its build index, name and root objects.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
  // The first root with this name, or the object at a path "Root/Child" below the roots.
  GameObject* Find(std::string_view path) const;

  void AddRoot(std::shared_ptr<GameObject> root);
  std::shared_ptr<GameObject> RemoveRoot(const GameObject& root);

 private:
  int buildIndex_;
  std::string name_;
  std::vector<std::shared_ptr<GameObject>> roots_;
};

}  // namespace engine
