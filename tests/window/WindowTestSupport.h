#pragma once
// Helpers the window's headless tests share: a content folder holding one scene of a test's
// own objects, and a runtime started on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Engine.h"
#include "engine/runtime/GameObject.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace window_tests {

using json = nlohmann::json;

// A runtime on a content folder whose only scene (build index 0) holds objects.
class OneScene {
 public:
  // files: more content by resource path ("config/input", "Properties/A-Engine").
  explicit OneScene(const json& objects, const std::map<std::string, json>& files = {}) {
    content_.Write("scenes/BuildSettings", {{"scenes", {"scenes/Test"}}});
    content_.Write("scenes/Test", {{"scene", {{"objects", objects}}}});
    for (const auto& [path, doc] : files) content_.Write(path, doc);
    runtime_ = std::make_unique<testing_support::TestRuntime>(game_tests::AssetsIn(content_.root()));
  }
  engine::Runtime& rt() { return runtime_->rt(); }
  engine::Engine& engine() { return runtime_->engine(); }
  testing_support::TestRuntime& test() { return *runtime_; }
  const game_tests::ContentFolder& content() const { return content_; }
  // Copies a shipped glTF model (its .gltf, .bin and .png, by the path of any of them) into the content.
  void CopyShippedModel(const std::filesystem::path& model) {
    for (const char* ext : {".gltf", ".bin", ".png"}) {
      const std::filesystem::path file = std::filesystem::path(model).replace_extension(ext);
      std::filesystem::create_directories((content_.root() / file).parent_path());
      std::filesystem::copy_file(testing_support::AssetsRoot() / file, content_.root() / file);
    }
  }
  // Loads the scene and runs its first frame.
  void Load() {
    rt().LoadSceneNow(0);
    engine().Frame(1.0 / 60.0);
  }
  engine::GameObject& Obj(std::string_view path) {
    engine::GameObject* o = rt().FindObject(path);
    if (o == nullptr) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }

 private:
  game_tests::ContentFolder content_;
  std::unique_ptr<testing_support::TestRuntime> runtime_;
};

// The shipped input config (keys and axes of the real game).
inline json ShippedInputConfig() {
  std::ifstream in(testing_support::AssetsRoot() / "config" / "input.json");
  return json::parse(in);
}

inline json Component(const std::string& type, json fields = json::object()) {
  return {{"type", type}, {"fields", std::move(fields)}};
}

// A UIRect of size, its pivot at position from one anchor point of its parent.
inline json RectAt(engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size) {
  return Component("UIRect", {{"anchorMin", {anchor.x, anchor.y}},
                              {"anchorMax", {anchor.x, anchor.y}},
                              {"pivot", {pivot.x, pivot.y}},
                              {"anchoredPosition", {position.x, position.y}},
                              {"sizeDelta", {size.x, size.y}}});
}

// One whose lower left corner is at min, from the parent's lower left.
inline json RectAt(engine::Vec2 min, engine::Vec2 size) {
  return RectAt({0, 0}, {0, 0}, min, size);
}

inline json Object(const std::string& name, json components, json extra = json::object()) {
  json o = {{"name", name}, {"components", std::move(components)}};
  for (auto& [k, v] : extra.items()) o[k] = v;
  return o;
}

}  // namespace window_tests
