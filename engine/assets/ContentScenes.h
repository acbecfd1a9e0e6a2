#pragma once
// The runtime's scenes and templates, built from the content library.
#include "engine/runtime/SceneSource.h"

namespace engine {

class Resources;
class TypeRegistry;

class ContentScenes : public SceneSource {
 public:
  ContentScenes(Resources& resources, TypeRegistry& types) : resources_(resources), types_(types) {}

  int SceneCount() override;
  const std::string& ScenePath(int buildIndex) override;
  std::vector<std::shared_ptr<GameObject>> BuildScene(int buildIndex) override;
  std::shared_ptr<GameObject> BuildTemplate(const Template& tmpl) override;

 private:
  Resources& resources_;
  TypeRegistry& types_;
};

}  // namespace engine
