#pragma once
// Where the runtime gets the objects of a scene or a template from. The runtime keeps the
// objects alive and runs their lifecycle; building them out of content is the asset
// library's work, handed to the runtime by the engine (see engine/assets/ContentScenes.h).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Template;

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int SceneCount() = 0;
  // The resource path of a scene; throws ArgumentError for an index the build does not have.
  virtual const std::string& ScenePath(int buildIndex) = 0;
  // Detached, dormant trees: the roots of a scene, or one template's root.
  virtual std::vector<std::shared_ptr<GameObject>> BuildScene(int buildIndex) = 0;
  virtual std::shared_ptr<GameObject> BuildTemplate(const Template& tmpl) = 0;
};

}  // namespace engine
