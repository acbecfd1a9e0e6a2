#pragma once
// A small menu scene of the tests' own, written into a content folder and loaded with a test
// runtime on scripted services. Tests press its buttons as the player does.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/services/ServiceHub.h"
#include "engine/services/testing/ScriptedServices.h"
#include "engine/ui/Widgets.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace menu_tests {

using json = nlohmann::json;

// An object with the given components ([{"type": ..., "fields": ...}]) and extra keys.
inline json Node(const std::string& name, json components, json extra = json::object()) {
  extra["name"] = name;
  extra["components"] = std::move(components);
  return extra;
}
inline json Comp(const std::string& type, json fields = json::object()) {
  return {{"type", type}, {"fields", std::move(fields)}};
}
inline json RefTo(const std::string& path, const std::string& component = "") {
  json ref = {{"ref", path}};
  if (!component.empty()) ref["component"] = component;
  return ref;
}

class MenuSceneTest : public testing::Test {
 protected:
  // Writes the scene, starts the runtime on it and runs its first frame.
  void Load(const std::vector<json>& objects) {
    content.Write("scenes/Menu", {{"scene", {{"objects", objects}}}});
    content.Write("scenes/BuildSettings", {{"scenes", {"scenes/Menu"}}});
    testing_support::TestRuntimeOptions options;
    options.assetsRoot = content.root();
    options.makeServices = [](engine::Engine&) {
      auto scripted = engine::services::testing::MakeScriptedServices({});
      return std::make_unique<engine::services::ServiceHub>(std::move(scripted.hub));
    };
    t = std::make_unique<testing_support::TestRuntime>(std::move(options));
    t->rt().LoadSceneNow(game_tests::kMenuScene);
    t->Frames(1);
  }

  engine::GameObject& Obj(std::string_view path) const {
    engine::GameObject* obj = engine::activeScene().Find(path);
    if (obj == nullptr) throw std::runtime_error("no object " + std::string(path) + " in the scene");
    return *obj;
  }
  template <class T>
  T& Get(std::string_view path) const {
    T* c = Obj(path).GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("missing component on " + std::string(path));
    return *c;
  }
  // Presses the button of the object; false when it is hidden.
  bool Click(std::string_view path) const { return Get<engine::Button>(path).Click(); }
  std::vector<std::string> ErrorLines() const { return t->log().Texts(engine::LogLevel::Error); }

  game_tests::ContentFolder content;
  std::unique_ptr<testing_support::TestRuntime> t;
};

}  // namespace menu_tests
