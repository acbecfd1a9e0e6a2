/*
 * Turns one fuzz input into a content file inside the scratch copy of the assets and loads it
 * through the engine's own loaders. The constructor adds the file's path to the scene list once
 * and keeps its index. Each Load then overwrites the same file and tries it as an asset, a
 * template and a scene in turn.
 */
#include "fuzz/support/ContentInput.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Engine.h"
#include "engine/assets/ObjectLoader.h"
#include "engine/assets/Resources.h"
#include "fuzz/support/FuzzSupport.h"

namespace fuzz {
namespace {

constexpr char kInputPath[] = "Fuzz/Input";

int ListInputAsScene() {
  const auto assets = ScratchAssets();
  std::filesystem::create_directories(assets / "Fuzz");
  const auto file = assets / "scenes/BuildSettings.json";
  nlohmann::json settings = nlohmann::json::parse(std::ifstream(file));
  // Appending puts the input last, so its build index is the new size minus one: with four scenes
  // already listed, it becomes index 4.
  settings["scenes"].push_back(kInputPath);
  std::ofstream(file) << settings.dump(2);
  return static_cast<int>(settings["scenes"].size()) - 1;
}

}  // namespace

ContentInput::ContentInput(engine::Engine& rt) : rt_(rt), sceneIndex_(ListInputAsScene()) {}

std::vector<std::shared_ptr<engine::GameObject>> ContentInput::Load(const uint8_t* data, size_t size) {
  WriteBytes(ScratchAssets() / (std::string(kInputPath) + ".json"), data, size);
  engine::Resources resources(ScratchAssets(), rt_.runtime().types());
  // An asset yields no objects, so callers must accept an empty vector as a successful load.
  if (resources.Load(kInputPath) != nullptr) return {};  // an asset: read and checked
  if (const engine::Template* tmpl = resources.LoadTemplate(kInputPath))
    return {engine::ObjectLoader::Build(*tmpl, rt_.runtime().types(), resources)};
  return engine::ObjectLoader::BuildScene(resources.LoadSceneData(sceneIndex_), rt_.runtime().types(),
                                          resources);
}

}  // namespace fuzz
