/*
 * Forwards the runtime's scene and template requests: counts and paths come from Resources, and
 * builds go through ObjectLoader. Scene and template data stays cached in Resources, while
 * repeated builds make fresh objects from it.
 */
#include "engine/assets/ContentScenes.h"

#include "engine/assets/ObjectLoader.h"
#include "engine/assets/Resources.h"

namespace engine {

int ContentScenes::SceneCount() {
  return resources_.SceneCount();
}

const std::string& ContentScenes::ScenePath(int buildIndex) {
  return resources_.ScenePath(buildIndex);
}

std::vector<std::shared_ptr<GameObject>> ContentScenes::BuildScene(int buildIndex) {
  return ObjectLoader::BuildScene(resources_.LoadSceneData(buildIndex), types_, resources_);
}

std::shared_ptr<GameObject> ContentScenes::BuildTemplate(const Template& tmpl) {
  return ObjectLoader::Build(tmpl, types_, resources_);
}

}  // namespace engine
