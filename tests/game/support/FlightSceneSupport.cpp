/*
 * Assembles a flight scene as JSON and runs it in a test engine. The small node builders feed
 * HudCanvas, HudObjects joins the canvas with the HUD, career and plane, and Launch writes the
 * result to the content folder before starting the runtime. A test then calls LoadFlight and works
 * on the live objects through Obj, Click, Shown and Hud. Objects refer to one another by path, so
 * renaming a node means changing its references too.
 */
#include "tests/game/support/FlightSceneSupport.h"

#include <stdexcept>
#include <utility>

#include "engine/services/ServiceHub.h"
#include "engine/services/testing/ScriptedServices.h"
#include "engine/ui/Widgets.h"

namespace flight_ui_tests {
namespace {

// A null arg leaves the "arg" key out altogether. False is not null, so the Restart button still
// passes false to OnRestart, while Resume passes nothing.
json Bound(const std::string& method, const json& arg = nullptr) {
  json call = {{"target", "HUD"}, {"component", "InGameUIHandler"}, {"method", method}};
  if (!arg.is_null()) call["arg"] = arg;
  return json::array({call});
}

json ButtonNode(const std::string& name, const std::string& method, const json& arg = nullptr) {
  return WithComponent(name, "Button", {{"onClick", Bound(method, arg)}});
}

json Label(const std::string& name) {
  return WithComponent(name, "Text");
}

}  // namespace

json Node(const std::string& name, json extra) {
  json node = {{"name", name}};
  // Keys in extra win over what is already there, so an extra "name" would replace the name
  // argument.
  for (auto& [k, v] : extra.items()) node[k] = v;
  return node;
}

json WithComponent(const std::string& name, const std::string& type, json fields, json extra) {
  // Replaces any "components" already in extra. Further components are pushed onto the finished
  // node, as HudObjects does for the plane.
  extra["components"] = json::array({{{"type", type}, {"fields", std::move(fields)}}});
  return Node(name, std::move(extra));
}

json RefTo(const std::string& path, const std::string& component) {
  json ref = {{"ref", path}};
  // Without a component the key is left out, which leaves a reference to the object itself, as
  // used for panels.
  if (!component.empty()) ref["component"] = component;
  return ref;
}

json HudCanvas(const std::map<std::string, bool>& shown) {
  // The override in shown wins over the usual state: with {"Failure", true} the Failure panel
  // starts active, and the other panels keep their defaults. A name that matches no panel is
  // ignored without an error.
  auto panel = [&shown](const std::string& name, bool active, json children = json::array()) {
    auto it = shown.find(name);
    return Node(name,
                {{"active", it == shown.end() ? active : it->second}, {"children", std::move(children)}});
  };
  // The pause button and the world map's back button are buttons themselves.
  auto buttonPanel = [&shown](const std::string& name, bool active, const std::string& method) {
    auto it = shown.find(name);
    return WithComponent(name, "Button", {{"onClick", Bound(method)}},
                         {{"active", it == shown.end() ? active : it->second}});
  };
  return Node(
      "Canvas",
      {{"children",
        json::array({
            panel("Controls", true, json::array({ButtonNode("MapButton", "OnWorldMapEnable")})),
            panel("Failure", false,
                  json::array({ButtonNode("Restart", "OnRestart", false),
                               ButtonNode("Continue", "OnRestart", true)})),
            panel("InputSelectionWindow", false,
                  json::array({ButtonNode("Joystick", "OnInputType", true),
                               ButtonNode("Keys", "OnInputType", false)})),
            panel("ButtonInput", false),
            panel("JoystickInput", false),
            panel("WorldMap", false),
            buttonPanel("Pause", true, "OnPause"),
            buttonPanel("Back", false, "OnWorldMapResume"),
            panel("Panel", true, json::array({ButtonNode("ChangeScheme", "OpenInputSelectionWindow")})),
            panel("PausePanel", false, json::array({ButtonNode("Resume", "OnResume")})),
            panel("LevelsPausePanel", false, json::array({ButtonNode("Resume", "OnResume")})),
            panel("LevelGoals", false, json::array({Label("CurrentGoals")})),
            Node("Labels", {{"children", json::array({Label("destination"), Label("Ground"),
                                                      Label("Distance"), Label("Power"), Label("Speed"),
                                                      Label("currentCoin"), Label("currentCash")})}}),
        })}});
}

// The panel and label names serve both as HUD field names and as path parts, so they must match
// the nodes in HudCanvas. A panel added there needs an entry here before the HUD refers to it.
std::vector<json> HudObjects(const std::map<std::string, bool>& shown) {
  json hud = {{"jobSystem", RefTo("Career", "JobSystem")}, {"levelHandler", RefTo("Plane", "LevelHandler")}};
  for (const char* panel :
       {"Controls", "Failure", "InputSelectionWindow", "ButtonInput", "JoystickInput", "WorldMap", "Pause",
        "Back", "Panel", "PausePanel", "LevelsPausePanel", "LevelGoals"})
    hud[panel] = RefTo(std::string("Canvas/") + panel);
  for (const char* label :
       {"destination", "Ground", "Distance", "Power", "Speed", "currentCoin", "currentCash"})
    hud[label] = RefTo(std::string("Canvas/Labels/") + label, "Text");
  // This label is a child of its panel rather than of "Labels", so the loop above cannot build its
  // path.
  hud["CurrentGoals"] = RefTo("Canvas/LevelGoals/CurrentGoals", "Text");
  // The plane's flight model stays switched off: only its body reference is needed here.
  json plane = WithComponent(
      "Plane", "LevelHandler",
      {{"jobSysytem", RefTo("Career", "JobSystem")}, {"controller", RefTo("Plane", "FlightController")}},
      {{"layer", 3}, {"children", json::array({Node("Body", {{"layer", 3}})})}});
  // Added as a second component on the same object, which the "controller" reference above points
  // to by type.
  plane["components"].push_back(
      {{"type", "FlightController"}, {"enabled", false}, {"fields", {{"planeEngine", RefTo("Plane/Body")}}}});
  // The career is switched off, as the flight model is: it would put up a job station (or
  // resume a job) at start, with no world here to do it in.
  json career = WithComponent("Career", "JobSystem", {{"uIHandler", RefTo("HUD", "InGameUIHandler")}});
  // The switch belongs beside "type" in the component entry, not among its fields, so it is set
  // after WithComponent has built the entry.
  career["components"][0]["enabled"] = false;
  return {
      HudCanvas(shown),
      WithComponent("HUD", "InGameUIHandler", hud),
      career,
      plane,
  };
}

// The files are written before the runtime is made on their folder. In the build settings the menu
// is scene 0 and the flight scene 1, which kFlightScene relies on. testTypes is copied here, so a
// test has to set it before calling Launch.
void FlightSceneTest::Launch(const std::vector<json>& flightObjects) {
  content.Write("scenes/Menu", {{"scene", {{"objects", json::array()}}}});
  content.Write("scenes/Flight", {{"scene", {{"objects", flightObjects}}}});
  content.Write("scenes/BuildSettings", {{"scenes", {"scenes/Menu", "scenes/Flight"}}});
  testing_support::TestRuntimeOptions options;
  options.assetsRoot = content.root();
  options.registerTypes = testTypes;
  options.makeServices = [this](engine::Engine&) {
    // The hub maker gets the addresses of the fixture's own pointers, through which tests reach
    // the scripted ads and the recorded analytics.
    return engine::services::testing::MakeScriptedHub({}, &ads, &analytics);
  };
  t = std::make_unique<testing_support::TestRuntime>(std::move(options));
}

// Needs Launch first, since the runtime pointer is null until then.
void FlightSceneTest::LoadFlight() {
  rt().LoadSceneNow(kFlightScene);
  t->Frames(1);
}

// Throws on a missing object, so a mistyped path fails the test with the path named instead of
// crashing on a null pointer.
engine::GameObject& FlightSceneTest::Obj(std::string_view path) const {
  engine::GameObject* obj = engine::activeScene().Find(path);
  if (obj == nullptr) throw std::runtime_error("no object " + std::string(path) + " in the scene");
  return *obj;
}

// A child that does not exist throws in Obj instead of counting as hidden.
bool FlightSceneTest::Shown(std::string_view canvasChild) const {
  return Obj("Canvas/" + std::string(canvasChild)).activeSelf();
}

// A missing button throws, so a false result comes from the button itself and not from a wrong
// path.
bool FlightSceneTest::Click(std::string_view path) const {
  auto* button = Obj(path).GetComponent<engine::Button>();
  if (button == nullptr) throw std::runtime_error("no button on " + std::string(path));
  return button->Click();
}

game::InGameUIHandler& FlightSceneTest::Hud() const {
  auto* hud = Obj("HUD").GetComponent<game::InGameUIHandler>();
  if (hud == nullptr) throw std::runtime_error("no InGameUIHandler on HUD");
  return *hud;
}

}  // namespace flight_ui_tests
