// The small flight components on their own: crash rules by layer, name and impulse; the
// cameras; the stand-alone flyers and the jet's head-up display.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Presentation.h"
#include "engine/services/ServiceConfig.h"
#include "engine/services/testing/ScriptedServices.h"
#include "engine/storage/SettingsStore.h"
#include "game/flight/Cameras.h"
#include "game/flight/Crashes.h"
#include "game/flight/FlightController.h"
#include "game/flight/OtherFlightScripts.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace {

using engine::Vec3;
using nlohmann::json;

// A scene of a plane root (FlightController + HUD) with a body collider and a scene object,
// and whatever a test adds; no physics is stepped, contacts are handed in directly.
class Parts : public ::testing::Test {
 protected:
  // Writes a small asset folder, builds a runtime on it and loads the only scene, so a test calls
  // it once, before any other helper. FlightController is disabled in the scene; the tests read
  // and set its fields themselves.
  void Start(json extraObjects = json::array()) {
    json objects = json::array({
        {{"name", "Hud"},
         {"components", {{{"type", "InGameUIHandler"}, {"fields", {{"Failure", {{"ref", "Failure"}}}}}}}}},
        {{"name", "Failure"}, {"active", false}},
        {{"name", "Plane"},
         {"components",
          {{{"type", "FlightController"},
            {"enabled", false},
            {"fields", {{"uIHandler", {{"ref", "Hud"}}}}}}}},
         {"children",
          {{{"name", "Engine"},
            {"components", {{{"type", "DamageHandler"}}}},
            {"children",
             {{{"name", "BodyCollider1"}, {"components", {{{"type", "CollisionDetection"}}}}},
              {{"name", "NoseWheel"}, {"components", {{{"type", "CollisionDetection"}}}}}}}}}}},
        {{"name", "Hangar"}, {"components", {{{"type", "DamageControl"}}}}},
    });
    // The extra objects join the same array before the scene file is written, so their refs, such
    // as "Pivot/Cam", can point at each other and at the Plane.
    for (auto& o : extraObjects) objects.push_back(o);
    content.Write("scenes/BuildSettings", {{"scenes", {"scenes/Parts"}}});
    content.Write("scenes/Parts", {{"scene", {{"objects", objects}}}});
    // Layers and input come from the real assets, so the layer numbers in the crash cases and the
    // axes StickInput looks up are the ones the game runs with.
    content.Write("config/layers",
                  json::parse(game_tests::RawRead(testing_support::AssetsRoot() / "config/layers.json")));
    std::filesystem::copy_file(testing_support::AssetsRoot() / "config/input.json",
                               content.root() / "config/input.json");
    // The file name is the selected plane's name followed by "-Engine", matching the "Kite" stored
    // below. Its 30 is the offset the hangar orbit must pick up once a plane is owned.
    content.Write("Properties/Kite-Engine",
                  {{"type", "PlaneParameters"}, {"fields", {{"hangarCameraOffset", 30}}}});
    auto o = game_tests::AssetsIn(content.root());
    // The hub moves into the engine while the fixture keeps only a bare pointer to the recorder,
    // so analytics must not be read before the runtime is built or after it is gone.
    o.makeServices = [this](engine::Engine&) {
      auto s = engine::services::testing::MakeScriptedServices(
          engine::services::LoadServiceConfig(testing_support::AssetsRoot()));
      analytics = s.analytics;
      return std::make_unique<engine::services::ServiceHub>(std::move(s.hub));
    };
    t = std::make_unique<testing_support::TestRuntime>(o);
    // Stored before the scene loads, so that components find the selected plane from their very
    // first frame.
    t->engine().settings().SetString(game::keys::SelectedPlane, "Kite");
    t->rt().LoadSceneNow(0);
    // One frame lets the components start. Tests that count frames must add it, as the Spinner
    // check does.
    t->Frames(1);
    startErrors = t->log().Count(engine::LogLevel::Error);  // the bare HUD has no labels to fill
  }
  // Counts only what was logged after Start took its baseline, so the errors of the bare HUD do
  // not fail a test.
  size_t NewErrors() const { return t->log().Count(engine::LogLevel::Error) - startErrors; }
  // The path must name an object in the active scene, since the result of Find is dereferenced as
  // it is. It is looked up afresh on each call, so an object given a new parent needs its new
  // path.
  engine::GameObject& Obj(const std::string& path) { return *t->rt().activeScene().Find(path); }
  // Sets the layer on each call but adds a box only the first time. Cases that reuse the Hangar
  // therefore change its layer without piling up colliders.
  engine::Collider& ColliderOn(const std::string& path, int layer) {
    engine::GameObject& o = Obj(path);
    o.SetLayer(layer);
    if (auto* c = o.GetComponent<engine::BoxCollider>()) return *c;
    return o.AddComponent<engine::BoxCollider>();
  }
  // A crash is recognised by its Fail progression event. The total runs over the whole test, so a
  // caller that wants one contact's share subtracts the count taken before it.
  size_t Crashes() const {
    size_t n = 0;
    for (const auto& e : analytics->Events()) n += e.status == engine::services::ProgressionStatus::Fail;
    return n;
  }

  // Members are destroyed in reverse order: the runtime goes first, while the folder it was built
  // on still exists.
  game_tests::ContentFolder content;
  std::unique_ptr<testing_support::TestRuntime> t;
  engine::services::testing::RecordingAnalytics* analytics = nullptr;
  size_t startErrors = 0;
};

TEST_F(Parts, CrashRulesJudgeLayerGearNameAndImpulse) {
  Start();
  auto* fc = Obj("Plane").GetComponent<game::FlightController>();
  struct Case {
    const char* what;
    const char* receiver;  // object whose components get the report
    const char* other;     // object of the other collider
    int layer;             // the other side's layer
    float impulse;
    bool gearDown;
    size_t crashes;
  };
  // Each threshold is tested on its exact value as well, because the rule is strictly greater: 10
  // on a body collider is no crash but 10.5 is, and for a scene object 1 passes where 1.2 does
  // not. A wheel never counts here, even at 50, so the name decides before the impulse.
  const Case cases[] = {
      {"obstacle, gear down", "Plane/Engine", "Hangar", 7, 0.f, true, 1},
      {"obstacle, gear up", "Plane/Engine", "Hangar", 7, 0.f, false, 1},
      {"landing surface, gear down", "Plane/Engine", "Hangar", 8, 0.f, true, 0},
      {"landing surface, gear up", "Plane/Engine", "Hangar", 8, 0.f, false, 1},
      {"ground, gear up", "Plane/Engine", "Hangar", 0, 0.f, false, 0},
      {"body collider, 10.5", "Plane/Engine/BodyCollider1", "Hangar", 0, 10.5f, true, 1},
      {"body collider, exactly 10", "Plane/Engine/BodyCollider1", "Hangar", 0, 10.f, true, 0},
      {"body collider, 9.9", "Plane/Engine/BodyCollider1", "Hangar", 0, 9.9f, true, 0},
      {"a wheel, 50", "Plane/Engine/NoseWheel", "Hangar", 0, 50.f, true, 0},
      {"scene object hit by a body collider, 1.2", "Hangar", "Plane/Engine/BodyCollider1", 3, 1.2f, true, 1},
      {"scene object hit by a body collider, exactly 1", "Hangar", "Plane/Engine/BodyCollider1", 3, 1.f, true,
       0},
      {"scene object hit by a wheel, 5", "Hangar", "Plane/Engine/NoseWheel", 3, 5.f, true, 0},
  };
  // All cases share one scene, and the first crash already stops the clock. That does no harm,
  // because contacts are handed in directly and need no running time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = Crashes();
    // Set on the field rather than through the gear button, which toggles, so that a case does not
    // depend on the one before it.
    fc->openWheels = c.gearDown;
    engine::Collision hit;
    hit.collider = &ColliderOn(c.other, c.layer);
    hit.gameObject = &hit.collider->gameObject();
    hit.layer = c.layer;
    // The direction has length 1 (0.36 + 0.64), so 10.5 becomes (0, 6.3, 8.4). No single component
    // reaches 10, yet a crash is expected: the rule must use the vector's length.
    hit.impulse = Vec3(0.f, 0.6f, 0.8f) * c.impulse;  // length c.impulse
    // The receiver picks the script under test: DamageHandler on the Engine, CollisionDetection on
    // BodyCollider1 and NoseWheel, DamageControl on the Hangar.
    t->rt().SendToComponents(Obj(c.receiver), "OnCollisionEnter",
                             [&](engine::Component& comp) { comp.OnCollisionEnter(hit); });
    EXPECT_EQ(Crashes() - before, c.crashes);
    EXPECT_EQ(NewErrors(), 0u);
  }
  // The last case is no crash, so this also shows that a harmless contact afterwards neither
  // restarts the clock nor hides the failure panel.
  EXPECT_EQ(engine::time().timeScale, 0.f);
  EXPECT_TRUE(Obj("Failure").activeSelf());
}

TEST_F(Parts, TheTopDownCameraKeepsItsHeightAndTheHeading) {
  Start(json::array({{{"name", "Minimap"}, {"position", {0, 300, 0}}}}));
  auto& plane = Obj("Plane");
  auto* fc = plane.GetComponent<game::FlightController>();
  // Nothing in this scene builds a plane, so the engine object is assigned by hand. This and the
  // new parent must be in place before CameraStabilization is added and starts.
  fc->planeEngine = &Obj("Plane/Engine");
  Obj("Minimap").transform().SetParent(&plane.transform());
  auto& stab = Obj("Plane/Minimap").AddComponent<game::CameraStabilization>();
  t->Frames(1);
  // The engine gets a height, a pitch and a roll that the camera must ignore. Only x 40, z -70 and
  // the heading of 35 may carry over, while the camera stays at 300.
  Obj("Plane/Engine").transform().SetPosition({40, 120, -70});
  Obj("Plane/Engine").transform().SetLocalEulerAngles({-20, 35, 10});
  t->Frames(1);
  const engine::Transform& cam = Obj("Plane/Minimap").transform();
  EXPECT_NEAR(cam.position().x, 40.f, 1e-3f);
  EXPECT_NEAR(cam.position().y, 300.f, 1e-3f);
  EXPECT_NEAR(cam.position().z, -70.f, 1e-3f);
  EXPECT_NEAR(glm::dot(cam.forward(), Vec3(0, -1, 0)), 1.f, 1e-4f);  // straight down
  EXPECT_NEAR(cam.localEulerAngles().y, 35.f, 0.05f);
  EXPECT_EQ(stab.parentTransform.get(), &Obj("Plane/Engine"));
}

TEST_F(Parts, TheHangarOrbitEasesToThePlanesSizeAndTurnsWithTheJoystick) {
  Start(json::array(
      {{{"name", "Pivot"},
        {"components",
         {{{"type", "CameraRotation"},
           {"fields", {{"childCamera", {{"ref", "Pivot/Cam"}}}, {"joystick", {{"ref", "Stick"}}}}}}}},
        {"children", {{{"name", "Cam"}, {"position", {0, 5, -20}}}}}},
       {{"name", "Stick"}, {"components", {{{"type", "Joystick"}}}}}}));
  auto* orbit = Obj("Pivot").GetComponent<game::CameraRotation>();
  EXPECT_FLOAT_EQ(orbit->offset, 20.f);  // no plane owned yet
  EXPECT_FLOAT_EQ(orbit->currentOffset, 20.f);
  Obj("Stick").GetComponent<engine::Joystick>()->SetInput({1.f, 0.f});
  const float yaw0 = Obj("Pivot").transform().eulerAngles().y;
  t->Frames(10);
  EXPECT_NEAR(Obj("Pivot").transform().eulerAngles().y - yaw0, 15.f, 0.01f);  // 1.5 degrees a frame
  // The camera was placed at (0, 5, -20), about 20.6 from the pivot, so a length of 20 shows that
  // the orbit sets the distance itself instead of keeping the authored one.
  EXPECT_NEAR(glm::length(Obj("Pivot/Cam").transform().position()), 20.f, 1e-3f);
  // A new target must not be reached in one frame: the current offset has to lie strictly between
  // the old 20 and the new 30.
  orbit->offset = 30.f;
  t->Frames(1);
  EXPECT_GT(orbit->currentOffset, 20.f);
  EXPECT_LT(orbit->currentOffset, 30.f);
}

TEST_F(Parts, OrbitStartsAtTheSelectedPlanesSizeOnceAPlaneIsOwned) {
  Start(json::array({{{"name", "Pivot"},
                      {"components",
                       {{{"type", "CameraRotation"},
                         {"enabled", false},
                         {"fields", {{"childCamera", {{"ref", "Pivot/Cam"}}}}}}}},
                      {"children", {{{"name", "Cam"}, {"position", {0, 0, -20}}}}}}}));
  // The orbit is disabled in the scene so that it does not start during the frame inside Start.
  // Enabled from the beginning, it would have chosen its offset before this key was stored.
  t->engine().settings().SetInt(game::keys::FirstGame, 1);
  auto* orbit = Obj("Pivot").GetComponent<game::CameraRotation>();
  orbit->SetEnabled(true);
  t->Frames(1);
  EXPECT_FLOAT_EQ(orbit->offset, 30.f);
}

TEST_F(Parts, LookAtFacesItsTargetAndRotateSpinsSlowly) {
  Start(json::array({{{"name", "Eye"},
                      {"components", {{{"type", "LookAt"}, {"fields", {{"lookAt", {{"ref", "Target"}}}}}}}}},
                     {{"name", "Target"}, {"position", {10, 0, 0}}},
                     {{"name", "Spinner"}, {"components", {{{"type", "Rotate"}}}}},
                     {{"name", "Blind"}, {"components", {{{"type", "LookAt"}}}}}}));
  t->Frames(5);
  EXPECT_NEAR(glm::dot(Obj("Eye").transform().forward(), Vec3(1, 0, 0)), 1.f, 1e-4f);
  EXPECT_NEAR(Obj("Spinner").transform().localEulerAngles().z, 6 * 0.2f,
              1e-3f);  // one more for the load frame
  // Blind carries a LookAt without a target, so this also checks that a missing target passes
  // without an error.
  EXPECT_EQ(NewErrors(), 0u);
}

TEST_F(Parts, StickInputWarnsAboutMissingDefinitionsAndKeepsCodeValuesWhenNotThePlayer) {
  Start(json::array({{{"name", "Jet"},
                      {"components",
                       {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                        {{"type", "BoxCollider"}},
                        {{"type", "StickInput"}},
                        {{"type", "JetMovement"},
                         {"fields", {{"input", {{"ref", "Jet"}, {"component", "StickInput"}}}}}}}}}}));
  auto* stick = Obj("Jet").GetComponent<game::StickInput>();
  EXPECT_TRUE(stick->yawDefined);
  EXPECT_TRUE(stick->throttleDefined);
  // Values set from code must survive the following frames. If the component read the keys and
  // axes here, the untouched controls would overwrite them.
  stick->SetCombined({0.5f, -0.25f, 0.75f});
  stick->SetThrottle(0.8f);
  t->Frames(3);
  EXPECT_EQ(stick->Combined(), Vec3(0.5f, -0.25f, 0.75f));
  EXPECT_FLOAT_EQ(stick->Throttle(), 0.8f);
}

TEST_F(Parts, JetThrottleEasesAtTheBrakeAndAccelerationRates) {
  Start(json::array({{{"name", "Jet"},
                      {"components",
                       {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                        {{"type", "BoxCollider"}},
                        {{"type", "StickInput"}},
                        {{"type", "JetMovement"},
                         {"fields", {{"input", {{"ref", "Jet"}, {"component", "StickInput"}}}}}}}}}}));
  auto* jet = Obj("Jet").GetComponent<game::JetMovement>();
  auto* stick = Obj("Jet").GetComponent<game::StickInput>();
  struct Case {
    float target;
    float perSecond;  // expected rate of throttleTrue
  };
  // Both runs start at 0.5 and stop short of their target, so the rate stays constant throughout.
  // Over 0.6 s the first falls by 0.21 to 0.29, still above 0.1, and the second rises by 0.06 to
  // 0.56.
  for (const Case c : {Case{0.1f, -0.35f}, Case{1.f, 0.1f}}) {
    jet->throttleTrue = 0.5f;
    stick->SetThrottle(c.target);
    // The physics steps that really ran are counted rather than assumed to equal the 30 frames,
    // since one step more or less would exceed the tolerance.
    const long long steps0 = engine::time().fixedStepCount;
    t->Frames(30, 0.02);
    const float seconds = static_cast<float>(engine::time().fixedStepCount - steps0) * 0.02f;
    EXPECT_NEAR(jet->throttleTrue, 0.5f + c.perSecond * seconds, 1e-4f) << c.target;
  }
}

TEST_F(Parts, ALevelJetGetsNoBankTurnAndABankedOneYawsIntoTheBank) {
  Start(json::array({{{"name", "Jet"},
                      {"components",
                       {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}, {"angularDrag", 0}}}},
                        {{"type", "BoxCollider"}},
                        {{"type", "JetMovement"}, {"fields", {{"maxThrust", 0}}}}}}}}));
  auto& jet = Obj("Jet");
  // With no thrust, gravity or angular drag, the turn caused by banking is the only thing left
  // that could spin the jet, so a level one must stay at zero.
  t->Frames(10, 0.02);
  EXPECT_NEAR(glm::length(jet.GetComponent<engine::Rigidbody>()->angularVelocity()), 0.f, 1e-5f);
  jet.transform().SetEulerAngles({0, 0, -30});  // right wing low
  t->Frames(10, 0.02);
  EXPECT_GT(jet.GetComponent<engine::Rigidbody>()->angularVelocity().y, 0.f);  // yawing right
  // JetMovement was given no input on purpose: it has to warn and still apply the bank turn.
  EXPECT_TRUE(t->log().Contains(engine::LogLevel::Warning, "Jet: JetMovement has no input assigned!"));
}

TEST_F(Parts, HeadsUpDisplayNamesWhatIsMissingAndShowsTheNeutralThrottle) {
  Start(json::array(
      {{{"name", "Jet"},
        {"components",
         {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}, {{"type", "BoxCollider"}}}}},
       {{"name", "Throttle"}, {"components", {{{"type", "Text"}}}}},
       {{"name", "Hud2"},
        {"components",
         {{{"type", "HeadsUpDisplay"},
           {"fields",
            {{"plane", {{"ref", "Jet"}, {"component", "Rigidbody"}}},
             {"throttle", {{"ref", "Throttle"}, {"component", "Text"}}}}}}}}}}));
  t->Frames(2);
  // The Jet has no StickInput, so the display falls back to its neutral 0.33, written as 033.
  EXPECT_EQ(Obj("Throttle").GetComponent<engine::Text>()->text, "033");
  for (const char* missing : {"flight path marker to position!", "cross to position!",
                              "speed text to write to!", "altitude text to write to!"})
    EXPECT_TRUE(
        t->log().Contains(engine::LogLevel::Warning, std::string("Hud2: HeadsUpDisplay has no ") + missing))
        << missing;
  EXPECT_FALSE(t->log().Contains(engine::LogLevel::Warning, "no reference plane"));
}

struct HudCase {
  const char* name;
  engine::Vec2 screen;
  engine::Vec2 anchor;    // anchorMin = anchorMax of the cross and the marker
  engine::Vec2 expected;  // their anchoredPosition: the screen's centre seen from the anchor
};

class HudPlacement : public Parts, public testing::WithParamInterface<HudCase> {
 protected:
  // The screen size is static and outlives the test, so it is put back here even when a check has
  // failed.
  ~HudPlacement() override { engine::Screen::SetSize({1920, 1080}); }
};

// The plane flies straight away from the camera, so its nose and its flight path both point
// at the middle of the screen, whatever the screen's shape and the elements' anchors.
TEST_P(HudPlacement, PutsTheCrossAndTheMarkerOnTheirScreenPoint) {
  const HudCase& c = GetParam();
  const json anchors = {c.anchor.x, c.anchor.y};
  // Both anchors are the same point, so anchoredPosition is a plain offset from that point and can
  // be compared with the expected one.
  const auto image = [&](const char* name) {
    return json{{"name", name},
                {"components",
                 {{{"type", "UIRect"}, {"fields", {{"anchorMin", anchors}, {"anchorMax", anchors}}}},
                  {{"type", "Image"}}}}};
  };
  Start(json::array(
      {{{"name", "Eye"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
       {{"name", "Jet"},
        {"position", {0, 0, 50}},
        {"components",
         {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}, {{"type", "BoxCollider"}}}}},
       {{"name", "Canvas"}, {"children", {image("Cross"), image("Marker")}}},
       {{"name", "Hud3"},
        {"components",
         {{{"type", "HeadsUpDisplay"},
           {"fields",
            {{"plane", {{"ref", "Jet"}, {"component", "Rigidbody"}}},
             {"cross", {{"ref", "Canvas/Cross"}, {"component", "Image"}}},
             {"fpm", {{"ref", "Canvas/Marker"}, {"component", "Image"}}}}}}}}}}));
  engine::Screen::SetSize(c.screen);
  // The jet stands at z 50 and flies along z without gravity, so its velocity keeps the direction
  // of its nose and both elements share one expected point.
  Obj("Jet").GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 30});
  t->Frames(2);
  for (const char* element : {"Canvas/Cross", "Canvas/Marker"}) {
    const engine::Vec2 at = Obj(element).GetComponent<engine::UIRect>()->anchoredPosition;
    EXPECT_NEAR(at.x, c.expected.x, 0.01f) << element;
    EXPECT_NEAR(at.y, c.expected.y, 0.01f) << element;
  }
}

// The expected offsets are in canvas units. From the bottom left of 2400 x 1080 the centre is at
// (1200, 540). From the top right of 2880 x 2160 it is (-1440, -1080) pixels, which at a canvas
// scale of 2 gives (-720, -540).
INSTANTIATE_TEST_SUITE_P(
    Parts, HudPlacement,
    testing::Values(HudCase{"CentreAnchorsOn16by9", {1920, 1080}, {0.5f, 0.5f}, {0, 0}},
                    HudCase{"CentreAnchorsOn20by9", {2400, 1080}, {0.5f, 0.5f}, {0, 0}},
                    HudCase{"BottomLeftAnchorsOn20by9", {2400, 1080}, {0, 0}, {1200, 540}},
                    HudCase{"TopRightAnchorsOn4by3AtTwiceTheSize", {2880, 2160}, {1, 1}, {-720, -540}}),
    [](const testing::TestParamInfo<HudCase>& info) { return info.param.name; });

struct ThrottleCase {
  const char* name;
  float throttle;
  const char* shown;
};

class HudThrottle : public Parts, public testing::WithParamInterface<ThrottleCase> {};

// The display is given only the Rigidbody, so it has to find the throttle in the StickInput on the
// same object.
TEST_P(HudThrottle, IsWrittenWithThreeDigitsAfterItsSign) {
  Start(json::array({{{"name", "Jet"},
                      {"components",
                       {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                        {{"type", "BoxCollider"}},
                        {{"type", "StickInput"}, {"fields", {{"throttle", GetParam().throttle}}}}}}},
                     {{"name", "Throttle"}, {"components", {{{"type", "Text"}}}}},
                     {{"name", "Hud4"},
                      {"components",
                       {{{"type", "HeadsUpDisplay"},
                         {"fields",
                          {{"plane", {{"ref", "Jet"}, {"component", "Rigidbody"}}},
                           {"throttle", {{"ref", "Throttle"}, {"component", "Text"}}}}}}}}}}));
  t->Frames(1);
  EXPECT_EQ(Obj("Throttle").GetComponent<engine::Text>()->text, GetParam().shown);
}

// The text is the throttle in percent, padded with zeros. The sign comes in addition to the three
// digits, so -0.05 gives "-005", and zero carries no sign.
INSTANTIATE_TEST_SUITE_P(Parts, HudThrottle,
                         testing::Values(ThrottleCase{"MinusFive", -0.05f, "-005"},
                                         ThrottleCase{"MinusHundred", -1.f, "-100"},
                                         ThrottleCase{"Zero", 0.f, "000"},
                                         ThrottleCase{"Neutral", 0.33f, "033"},
                                         ThrottleCase{"Full", 1.f, "100"}),
                         [](const testing::TestParamInfo<ThrottleCase>& info) { return info.param.name; });

TEST_F(Parts, FlightScriptFliesForwardAtItsAmbientSpeedAndTurnsWithTheAxes) {
  Start(json::array({{{"name", "Flyer"},
                      {"components",
                       {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}},
                        {{"type", "BoxCollider"}},
                        {{"type", "FlightScript"}}}}}}));
  t->Frames(5, 0.02);
  auto* body = Obj("Flyer").GetComponent<engine::Rigidbody>();
  EXPECT_NEAR(glm::length(body->velocity()), 2.f, 0.05f);  // 0.02 s x 100
  t->engine().input().OverrideAxis("Horizontal", 1.f);
  // Half a second of full right axis. A forward x above 0.5 means the nose has swung more than 30
  // degrees away from z.
  t->Frames(25, 0.02);
  EXPECT_GT(Obj("Flyer").transform().forward().x, 0.5f);  // turned right
}

TEST_F(Parts, TheKeyboardFlyerTorquesWithHeldKeys) {
  Start(
      json::array({{{"name", "Toy"},
                    {"components",
                     {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}, {"angularDrag", 0}}}},
                      {{"type", "BoxCollider"}},
                      {{"type", "test"},
                       {"fields", {{"pitchConstant", 10}, {"yawConstant", 10}, {"rollConstant", 10}}}}}}}}));
  auto* body = Obj("Toy").GetComponent<engine::Rigidbody>();
  t->engine().input().SetKey("d", true);
  t->Frames(5, 0.02);
  EXPECT_GT(body->angularVelocity().y, 0.f);
  // Key d is let go before space is pressed, so the forward speed is measured without further yaw
  // torque.
  t->engine().input().SetKey("d", false);
  t->engine().input().SetKey("space", true);
  t->Frames(1, 0.02);
  EXPECT_NEAR(body->velocity().z, 10.f, 0.5f);
}

}  // namespace
