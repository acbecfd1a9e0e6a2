#pragma once
// A small flight scene of the tests' own: the HUD canvas with its panels, buttons bound to
// the HUD's operations and labels; the HUD; a career object and a plane with its LevelHandler.
// Career tests add their own objects beside these. The services are scripted, so tests read
// the ad calls and analytics events the scene made.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "engine/services/testing/ScriptedAdService.h"
#include "game/hud/InGameUIHandler.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace flight_ui_tests {

using json = nlohmann::json;

inline constexpr int kFlightScene = 1;

// {"name": name, ...extra}
json Node(const std::string& name, json extra = json::object());
// An object with one component of the given type and fields.
json WithComponent(const std::string& name, const std::string& type, json fields = json::object(),
                   json extra = json::object());
// {"ref": path} or {"ref": path, "component": type}
json RefTo(const std::string& path, const std::string& component = "");

// The HUD canvas ("Canvas") with every panel in its usual scene state (flight panels shown,
// windows hidden); shown overrides that state per panel name.
json HudCanvas(const std::map<std::string, bool>& shown = {});
// Canvas, "HUD", "Career" (JobSystem) and "Plane" (LevelHandler, with the body "Plane/Body").
std::vector<json> HudObjects(const std::map<std::string, bool>& shown = {});

class FlightSceneTest : public testing::Test {
 protected:
  // Writes the content (a menu scene and this flight scene) and starts the runtime on it.
  // Nothing is loaded yet, so a test can store the keys of earlier runs first.
  void Launch(const std::vector<json>& flightObjects);
  void Launch(const std::map<std::string, bool>& shown = {}) { Launch(HudObjects(shown)); }
  // Loads the flight scene at once and runs its first frame.
  void LoadFlight();

  engine::Runtime& rt() { return t->rt(); }

  engine::Engine& engine() { return t->engine(); }
  engine::GameObject& Obj(std::string_view path) const;
  bool Shown(std::string_view canvasChild) const;  // Canvas/<child> switched on
  // Presses the button of the object, as the player does (nothing when it is hidden).
  bool Click(std::string_view path) const;
  game::InGameUIHandler& Hud() const;
  float TimeScale() const { return engine::time().timeScale; }
  size_t Errors() const { return t->log().Count(engine::LogLevel::Error); }

  game_tests::ContentFolder content;
  std::function<void(engine::TypeRegistry&)> testTypes;  // components of a test's own
  std::unique_ptr<testing_support::TestRuntime> t;
  engine::services::testing::ScriptedAdService* ads = nullptr;
  engine::services::testing::RecordingAnalytics* analytics = nullptr;
};

}  // namespace flight_ui_tests
