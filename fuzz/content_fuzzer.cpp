// The content loader: one file of content (an asset record, a template or a scene) beside the
// game's real content, read and checked against the game's types and then built into objects,
// as Resources and ObjectLoader do for the game. A ContentError is the expected answer to bad
// content; a crash, a sanitizer report or any other error is a finding.
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/ObjectLoader.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/Runtime.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/KnownIssues.h"

namespace {

constexpr char kInputPath[] = "Fuzz/Input";

// The input may also be a scene, which is loaded by build index: it is listed last.
int ListInputAsScene() {
  const auto assets = fuzz::ScratchAssets();
  std::filesystem::create_directories(assets / "Fuzz");
  nlohmann::json settings = nlohmann::json::parse(std::ifstream(assets / "scenes/BuildSettings.json"));
  settings["scenes"].push_back(kInputPath);
  std::ofstream(assets / "scenes/BuildSettings.json") << settings.dump(2);
  return static_cast<int>(settings["scenes"].size()) - 1;
}

void LoadAndBuild(engine::Resources& resources, engine::TypeRegistry& types, int sceneIndex) {
  if (resources.Load(kInputPath) != nullptr) return;  // an asset: read and checked
  if (const engine::Template* tmpl = resources.LoadTemplate(kInputPath)) {
    engine::ObjectLoader::Build(*tmpl, types, resources);
    return;
  }
  engine::ObjectLoader::BuildScene(resources.LoadSceneData(sceneIndex), types, resources);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int sceneIndex = ListInputAsScene();
  static engine::Runtime& rt = fuzz::GameRuntime();
  if (fuzz::known::NestsTooDeep(data, size)) return 0;
  fuzz::WriteBytes(fuzz::ScratchAssets() / (std::string(kInputPath) + ".json"), data, size);
  // A fresh cache each time, so every input is read from its file.
  engine::Resources resources(fuzz::ScratchAssets(), rt.types());
  try {
    LoadAndBuild(resources, rt.types(), sceneIndex);
  } catch (const engine::ContentError& e) {
    fuzz::Refused("content", e.what());
  } catch (const std::exception& e) {
    if (!fuzz::known::IsNumberOverflow(e)) fuzz::UnexpectedError("content", e);
  }
  return 0;
}
