// The real flight scene, flown headless: the plane built at its start point, the flight
// model's lag, readouts and authority, the pilot's systems, cameras, crashes and streaming.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Presentation.h"
#include "engine/services/ServiceConfig.h"
#include "engine/services/testing/ScriptedServices.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/SettingsStore.h"
#include "game/career/City.h"
#include "game/career/CityHandler.h"
#include "game/flight/AnimatorSetup.h"
#include "game/flight/Cameras.h"
#include "game/flight/FlightController.h"
#include "game/flight/PlaneAnimation.h"
#include "game/flight/PlaneLoader.h"
#include "game/hud/InGameUIHandler.h"
#include "game/planes/Stats.h"
#include "game/profile/PlayerOptions.h"
#include "game/profile/SaveRecords.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/TestRuntime.h"

namespace {

using engine::Vec3;
using engine::services::ProgressionStatus;
namespace keys = game::keys;

constexpr int kFlightScene = 1;
constexpr int kMenuScene = 0;

// The defaults describe a career flight; missionType 1 makes it a level mission. Tests override
// fields with designated initialisers, which must follow the order of declaration.
struct Profile {
  std::string plane = "Bluewing";  // engine power 10, camera size 16
  std::string origin = "Alderport";
  int missionType = 0;
  int missionIndex = 0;
  int pathIndex = 1;
  std::string input = "KEYS";
};

class RealFlight : public ::testing::Test {
 protected:
  // Stores the pilot's choices, loads the flight scene and starts it. A second call in the same
  // test keeps the runtime, so attempt counters and recorded events carry on; reset t first for a
  // fresh one.
  void Fly(const Profile& p = {}) {
    testing_support::TestRuntimeOptions o;
    o.makeServices = [this](engine::Engine&) {
      return engine::services::testing::MakeScriptedHub(
          engine::services::LoadServiceConfig(testing_support::AssetsRoot()), &ads, &analytics);
    };
    if (!t) t = std::make_unique<testing_support::TestRuntime>(o);
    // Everything is stored before the scene loads, because the plane is built from these values
    // while the scene starts.
    auto& store = engine().settings();
    store.SetString(keys::SelectedPlane, p.plane);
    store.SetString(keys::OriginCity, p.origin);
    store.SetInt(keys::MissionTypeGame, p.missionType);
    store.SetInt(keys::MissionIndex, p.missionIndex);
    store.SetString(keys::INPUT, p.input);
    // A pilot who has flown before: a level mission waits for the first flight's hints.
    store.SetInt(game::options::FirstFlightHintsShown, 1);
    store.SetInt(keys::CurrentMission, -1);
    // The mission record is saved under the mission's index and carries only the path to fly. The
    // level test reads it back as the object "Mission2" for path 2.
    game::Mission m;
    m.pathIndex = p.pathIndex;
    engine().saves().Save(game::SaveSystem::MissionEntry(p.missionIndex), m);
    rt().LoadSceneNow(kFlightScene);
    // These tests fly the plane, not the career: the job station the first frame puts on the
    // runway would stop every take-off run. A frame of no time starts the scene.
    engine().Frame(0.0);
    if (engine::GameObject* station = rt().activeScene().Find("JobStation")) rt().Destroy(station);
  }
  engine::Runtime& rt() { return t->rt(); }
  engine::Engine& engine() { return t->engine(); }
  // Throws with the path in its message, so a renamed scene object shows up as a readable test
  // failure instead of a null dereference.
  engine::GameObject& Obj(const std::string& path) {
    engine::GameObject* o = rt().activeScene().Find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
  game::FlightController& FC() { return *Obj("Plane").GetComponent<game::FlightController>(); }
  // This is the part that moves: tests measure position and heading on it, not on "Plane", its
  // parent. It is valid only once Fly has returned.
  engine::GameObject& Engine() { return *FC().planeEngine; }
  engine::Slider& Throttle() { return *FC().slider; }
  game::InGameUIHandler& Hud() { return *Obj("Canvas/HUD").GetComponent<game::InGameUIHandler>(); }
  // Runs frames of 0.02 s until n physics steps have run, or until the game pauses.
  void Steps(int n) {
    // Counts physics steps rather than frames. The loop must also watch timeScale, because a crash
    // pauses the game and the target would then never be reached. A test may therefore get fewer
    // steps than it asked for.
    const long long target = rt().time().fixedStepCount + n;
    while (rt().time().fixedStepCount < target && rt().time().timeScale > 0.f) engine().Frame(0.02);
  }
  // Rounded rather than cut off, since a quotient just below a whole number would lose a step: 1.2
  // s must give 60 steps.
  void Seconds(double s) { Steps(static_cast<int>(std::lround(s / 0.02))); }
  // Clears the linear velocity so that the old speed does not carry the plane away from its new
  // place. Rotation, throttle and engine output stay as they were.
  void Teleport(const Vec3& p) {
    Engine().transform().SetPosition(p);
    FC().rigidBody->SetVelocity(engine::vec3::zero);
  }
  // Counts over the life of the runtime, including flights loaded before the current one.
  size_t FailEvents() const {
    size_t n = 0;
    for (const auto& e : analytics->Events())
      if (e.status == ProgressionStatus::Fail) ++n;
    return n;
  }

  // The two pointers below are borrowed from the hub that the runtime receives. They are filled in
  // when Fly builds it and are of no use once t is reset.
  std::unique_ptr<testing_support::TestRuntime> t;
  engine::services::testing::ScriptedAdService* ads = nullptr;
  engine::services::testing::RecordingAnalytics* analytics = nullptr;
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(RealFlight, CareerFlightBuildsThePlaneAtTheOriginCitysSpawnPoint) {
  Fly();
  const engine::Transform& spawn = Obj("Cities/Alderport/SpawnPosition").transform();
  ExpectNear(Obj("Plane").transform().position(), spawn.position());
  EXPECT_EQ(Engine().transform().parent(), &Obj("Plane").transform());
  EXPECT_EQ(Engine().name(), "Bluewing-Engine");

  engine::Transform& graphics = *Engine().transform().Find("Bluewing-Graphics");
  ExpectNear(graphics.localScale(), Vec3(0.1f));
  EXPECT_FALSE(graphics.GetChild(1).gameObject().activeSelf());

  const auto* stats = Engine().GetComponent<game::Stats>();
  EXPECT_FALSE(stats->enabled());
  EXPECT_EQ(FC().dragPoint->transform().parent(), &Engine().transform());
  ExpectNear(FC().dragPoint->transform().localPosition(), {0, 0, 10});
  const engine::Transform* wheels = Engine().transform().Find("WheelColliders");
  ASSERT_NE(wheels, nullptr);
  for (int i = 0; i < wheels->childCount(); ++i)
    EXPECT_NE(wheels->GetChild(i).Find("Safety(Clone)"), nullptr) << i;

  auto& rig = *FC().CVC;
  EXPECT_EQ(rig.follow.get(), &Engine());
  EXPECT_EQ(rig.lookAt.get(), &Engine());
  // The offset grows with the plane's camera size: 16 / 15 is about 1.07 up, and three times that,
  // 3.2, behind.
  ExpectNear(rig.followOffset, {0, 16.f / 15.f, -3.f * 16.f / 15.f});
  EXPECT_EQ(Obj("Managers").GetComponent<game::PlaneLoader>()->activePlaneName, "Bluewing");

  t->Frames(3);
  EXPECT_EQ(stats->seatCapacity, 0);  // its start never runs in flight
  EXPECT_TRUE(stats->Name.empty());
  EXPECT_EQ(engine().settings().GetInt(keys::OPEN_WORLD_ATTEMPTS), 1);
  ASSERT_FALSE(analytics->Events().empty());
  EXPECT_EQ(analytics->Events()[0],
            (engine::services::ProgressionEvent{ProgressionStatus::Start, {"USER_FLOW", "OPEN_WORLD"}, 1}));
  // The text after the check is built only when it fails, and then there is at least one error to
  // index.
  EXPECT_EQ(t->log().Count(engine::LogLevel::Error), 0u) << t->log().Texts(engine::LogLevel::Error)[0];
}

TEST_F(RealFlight, EachLoadCountsAnAttempt) {
  Fly();
  // Unlike LoadSceneNow, this only asks for the load, so frames have to run before the second
  // attempt is counted. Settings and analytics live in the runtime and survive the change of
  // scene.
  rt().LoadScene(kFlightScene);
  t->Frames(2);
  EXPECT_EQ(engine().settings().GetInt(keys::OPEN_WORLD_ATTEMPTS), 2);
  size_t starts = 0;
  for (const auto& e : analytics->Events())
    if (e.status == ProgressionStatus::Start) ++starts;
  EXPECT_EQ(starts, 2u);
}

TEST_F(RealFlight, LevelMissionStartsBehindTheSpawnPointWithTheLandingEngine) {
  Fly({.missionType = 1, .missionIndex = 3, .pathIndex = 2});
  const engine::Transform& spawn = Obj("LevelSpawn").transform();
  ExpectNear(Obj("Plane").transform().position(), spawn.position() + Vec3(0, 0, -50));
  EXPECT_FLOAT_EQ(Throttle().value(), 1.5f);
  // The object is named after the path (2), while the analytics event below is named after the
  // mission (3). Different numbers in the profile keep the two from being mixed up unnoticed.
  EXPECT_NE(spawn.Find("Mission2"), nullptr);
  EXPECT_EQ(engine().settings().GetInt(keys::LEVELS_ATTEMPTS), 1);
  const auto& events = analytics->Events();
  // An assertion rather than an expectation, because the next lines index both events.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0],
            (engine::services::ProgressionEvent{ProgressionStatus::Start, {"USER_FLOW", "LEVELS"}, 1}));
  EXPECT_EQ(events[1], (engine::services::ProgressionEvent{
                           ProgressionStatus::Start, {"USER_FLOW", "LEVELS", "LEVEL_3"}, {}}));
  Steps(1);
  // Start replaced the output with the scene's engineLevel (0); it then rises towards 1.5.
  EXPECT_TRUE(FC().inMissionGame);
  EXPECT_GT(FC().speedOPlane, 0.f);
  EXPECT_LT(FC().speedOPlane, 0.1f);
  // Authority is a fixed 20 in a level mission. The career rule of 5 times the output would give
  // less than 0.5 here, as the output has only begun to rise.
  EXPECT_FLOAT_EQ(FC().pitchConstant, 20.f);
  EXPECT_FLOAT_EQ(FC().rollConstant, 20.f);
  EXPECT_FLOAT_EQ(FC().gravity, 0.f);
}

// A level mission starts in the air, its course of rings at the start's height: left alone,
// the plane keeps that height (the trim holds its nose against the sink from the first
// step), and the HUD shows the trim it starts with. A career flight starts untrimmed.
TEST_F(RealFlight, ALevelMissionStartsTrimmedAndKeepsItsHeightHandsOff) {
  Fly({.missionType = 1, .missionIndex = 0, .pathIndex = 1});
  EXPECT_EQ(Obj("Canvas/HUD/Controls/Trim/TrimSetting").GetComponent<engine::Text>()->text, "Trim 5 up");
  const float startHeight = Engine().transform().position().y;
  // Checked after each second, not just at the end, so that a climb and a dive that cancel out
  // within the 20 seconds do not pass.
  for (int second = 1; second <= 20; ++second) {
    Seconds(1.0);
    ASSERT_NEAR(Engine().transform().position().y, startHeight, 3.f) << "after " << second << " s";
  }
  // A career flight in the same runtime, straight after the level, shows that the trim is not
  // carried over from one flight to the next.
  Fly();
  EXPECT_EQ(Obj("Canvas/HUD/Controls/Trim/TrimSetting").GetComponent<engine::Text>()->text, "Trim 0");
}

TEST_F(RealFlight, BigPlanesGetTheirCameraFurtherAway) {
  Fly({.plane = "Farwander"});  // camera size 30
  // The same rule as for the smaller plane: 30 / 15 gives 2 up and 3 x 2 = 6 behind.
  ExpectNear(FC().CVC->followOffset, {0, 2, -6});
}

TEST_F(RealFlight, EngineOutputFollowsTheThrottleWithItsLag) {
  Fly();
  t->Frames(1);
  Throttle().SetValue(2.5f);
  // The share of the gap to the throttle that one step closes. If speedLimit were 1, k would be
  // 0.005 and the 50 steps would cover about 22 percent of the way.
  const float k = 0.02f / (FC().speedLimit * 4.f);
  // Starts from the output as it is now, not from zero, so the steps already run do not matter.
  float expected = FC().speedOPlane;
  for (int i = 0; i < 50; ++i) expected += (2.5f - expected) * k;
  Steps(50);
  EXPECT_NEAR(FC().speedOPlane, expected, 1e-3f);
}

TEST_F(RealFlight, ThePlaneRollsAlongItsNoseOnTheRunway) {
  Fly();
  Seconds(1.2);  // settled on its wheels
  // Position and heading are taken only after the plane has settled, so the drop onto its wheels
  // does not count as movement. The path is then split into a part along the nose and a part to
  // the side.
  const Vec3 start = Engine().transform().position();
  const Vec3 nose = Engine().transform().forward();
  Throttle().SetValue(1.f);
  Seconds(4);
  const Vec3 moved = Engine().transform().position() - start;
  EXPECT_GT(glm::dot(moved, nose), 3.f);
  EXPECT_LT(std::abs(glm::dot(moved, Engine().transform().right())), 0.5f);
  EXPECT_TRUE(FC().isGrounded);
  EXPECT_EQ(t->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(RealFlight, ReadoutsShowPowerSpeedHeightAndDistance) {
  Fly();
  Seconds(1.2);
  Teleport({0, 100, 0});
  // Output and throttle get the same value, so the lag has nothing to change during the single
  // step before the readouts are checked.
  FC().speedOPlane = 1.5f;
  Throttle().SetValue(1.5f);
  FC().lineRenderer->SetPosition(1, {0, -1, 300});
  Steps(1);
  // Power is the output as a share of 2.5, so 1.5 shows 60 %. The same 1.5 times 120 gives 180
  // mph, and a height of 100 times 5 gives 500 ft.
  EXPECT_EQ(Hud().Power->text, "60 %");
  EXPECT_EQ(Hud().Speed->text, "180 mph");
  EXPECT_EQ(Hud().Ground->text, "500 ft");
  EXPECT_EQ(Hud().Distance->text, "300 ft");
}

TEST_F(RealFlight, AuthorityOnTheGroundLagsAboveOutputOneAndIsImmediateInTheAir) {
  Fly();
  Seconds(1.2);
  ASSERT_TRUE(FC().isGrounded);
  // Up to an output of 1 the authority follows at once even on the ground: 5 x 0.8 = 4.
  FC().speedOPlane = 0.8f;
  Throttle().SetValue(0.8f);
  Steps(1);
  EXPECT_NEAR(FC().pitchConstant, 5.f * FC().speedOPlane, 1e-4f);
  // At an output of 2 the full authority would be 10. On the ground one step may only move towards
  // it, so the value must lie above the old one of about 4 and below 9.
  FC().speedOPlane = 2.f;
  Throttle().SetValue(2.f);
  const float before = FC().pitchConstant;
  Steps(1);
  EXPECT_GT(FC().pitchConstant, before);
  EXPECT_LT(FC().pitchConstant, 5.f * FC().speedOPlane - 1.f);
  // In the air the lag is gone: a single step must bring both constants to the full 5 times the
  // output.
  Teleport({0, 150, 0});
  Steps(1);
  EXPECT_FALSE(FC().isGrounded);
  EXPECT_NEAR(FC().pitchConstant, 5.f * FC().speedOPlane, 1e-4f);
  EXPECT_NEAR(FC().rollConstant, 5.f * FC().speedOPlane, 1e-4f);
}

TEST_F(RealFlight, BrakesSlowThePlaneOnTheGroundOnly) {
  Fly();
  Seconds(1.2);
  FC().BrakesEnabled();
  Steps(1);
  EXPECT_FLOAT_EQ(FC().breakCoefficient, 5.f);
  // The call is a toggle, so this one releases the brakes before the plane leaves the ground.
  // Without it the next call would switch them off instead of on.
  FC().BrakesEnabled();
  Teleport({0, 150, 0});
  Steps(1);
  FC().BrakesEnabled();  // engaged in the air: no effect
  Steps(1);
  EXPECT_FLOAT_EQ(FC().breakCoefficient, 1.f);
}

TEST_F(RealFlight, GearTogglesAndTellsBothAnimators) {
  Fly();
  t->Frames(1);
  auto& setup = *FC().animatorSetup;
  FC().OnWheelsOpen();
  EXPECT_FALSE(FC().openWheels);
  FC().OnWheelsOpen();
  EXPECT_TRUE(FC().openWheels);
  // "Opened" was fired when the flight started with its gear down. Only the last two triggers come
  // from the button, and both animators must have received the same list.
  const std::vector<std::string> expected{"Opened", "Close", "Open"};
  EXPECT_EQ(setup.backWheelsAnimator->firedTriggers(), expected);
  EXPECT_EQ(setup.frontWheelsAnimator->firedTriggers(), expected);
}

// The model's gear: folded up or let down over the travel time after the gear button, both
// legs together, from the animators' state; the hinges turn a quarter turn at the end.
TEST_F(RealFlight, TheModelsGearFoldsUpAndDownOverItsTravelTimeAsTheGearStateSays) {
  Fly();
  t->Frames(1);
  auto* anim = Engine().GetComponentInChildren<game::PlaneAnimation>();
  ASSERT_NE(anim, nullptr);
  engine::Transform* nose = anim->transform().Find("Model/NoseGear");
  engine::Transform* main = anim->transform().Find("Model/MainGearLeft");
  ASSERT_NE(nose, nullptr);
  ASSERT_NE(main, nullptr);
  const engine::Quat noseDown = nose->localRotation(), mainDown = main->localRotation();
  // The angle of the rotation that leads from one orientation to the other, so it does not matter
  // about which axis a hinge turns.
  const auto turned = [](const engine::Quat& from, const engine::Quat& to) {
    return glm::degrees(glm::angle(glm::inverse(from) * to));
  };
  EXPECT_FLOAT_EQ(anim->frontGear, 1.f);

  // Touching the runway with the gear up ends the flight and pauses the game, which would freeze
  // the gear half way. The height leaves room for the whole test.
  Teleport(Engine().transform().position() + Vec3(0.f, 300.f, 0.f));  // the gear goes up in the air
  FC().OnWheelsOpen();                                                // up
  Seconds(0.5);
  EXPECT_GT(anim->frontGear, 0.1f);
  EXPECT_LT(anim->frontGear, 0.9f);
  EXPECT_FLOAT_EQ(anim->mainGear, anim->frontGear);
  const float halfway = turned(noseDown, nose->localRotation());
  EXPECT_GT(halfway, 5.f);
  EXPECT_LT(halfway, 85.f);
  // Together with the first half second this makes 1.7 s, by which time the travel must be
  // complete: the state is exactly 0 and both legs have turned by the full fold angle.
  Seconds(1.2);
  EXPECT_FLOAT_EQ(anim->frontGear, 0.f);
  EXPECT_NEAR(turned(noseDown, nose->localRotation()), anim->gearFoldDegrees, 0.5f);
  EXPECT_NEAR(turned(mainDown, main->localRotation()), anim->gearFoldDegrees, 0.5f);

  FC().OnWheelsOpen();  // down again
  Seconds(0.5);
  EXPECT_GT(anim->frontGear, 0.1f);
  EXPECT_LT(anim->frontGear, 0.9f);
  Seconds(1.2);
  EXPECT_FLOAT_EQ(anim->mainGear, 1.f);
  EXPECT_NEAR(turned(noseDown, nose->localRotation()), 0.f, 0.5f);
  EXPECT_NEAR(turned(mainDown, main->localRotation()), 0.f, 0.5f);
}

// The elevator follows the pitch input and comes back with it; the lamps shine while the
// lights are on.
TEST_F(RealFlight, TheModelsElevatorFollowsThePitchInputAndItsLampsTheLights) {
  Fly();
  t->Frames(1);
  auto* anim = Engine().GetComponentInChildren<game::PlaneAnimation>();
  ASSERT_NE(anim, nullptr);
  engine::Transform* elevator = anim->transform().Find("Model/Elevator");
  engine::Transform* lamps = anim->transform().Find("Model/Lamps");
  ASSERT_NE(elevator, nullptr);
  ASSERT_NE(lamps, nullptr);
  const engine::Quat rest = elevator->localRotation();
  FC().OnFrontPitch(1.f);
  Seconds(1.0);
  EXPECT_GT(glm::degrees(glm::angle(glm::inverse(rest) * elevator->localRotation())), 3.f);
  FC().OnFrontPitch(0.f);
  FC().w = 0.f;
  Steps(1);
  EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(rest) * elevator->localRotation())), 0.f, 0.5f);

  auto* lens = lamps->gameObject().GetComponent<engine::MeshRenderer>();
  EXPECT_FALSE(lens->emissive);
  FC().OnLightsEnable();
  Steps(1);
  EXPECT_TRUE(lens->emissive);
  FC().OnLightsEnable();
  Steps(1);
  EXPECT_FALSE(lens->emissive);
}

TEST_F(RealFlight, LightsSwitchTogether) {
  Fly();
  t->Frames(1);
  // Without this an empty list would let both loops pass without checking a single light.
  ASSERT_GE(FC().lights.size(), 3u);
  FC().OnLightsEnable();
  for (auto& l : FC().lights) EXPECT_TRUE(l->enabled());
  FC().OnLightsEnable();
  for (auto& l : FC().lights) EXPECT_FALSE(l->enabled());
}

TEST_F(RealFlight, CameraButtonCyclesFixedPositionsAndTheFollowRig) {
  Fly();
  t->Frames(1);
  auto& fixed = *FC().camController;
  // The plane starts on fixed position 0, so the first press gives 1. After 3 comes -1, which
  // stands for the follow rig, and then the cycle begins again at 0.
  const std::vector<int> expected = {1, 2, 3, -1, 0, 1};
  for (int want : expected) {
    FC().OnCamerapositionChange();
    t->Frames(1);
    SCOPED_TRACE(want);
    EXPECT_EQ(fixed.index, want);
    // Exactly one of the two views may be on: the rig for -1, the main camera for the fixed
    // positions.
    EXPECT_EQ(FC().CVC->enabled(), want == -1);
    EXPECT_EQ(fixed.mainCamera->enabled(), want != -1);
    if (want >= 0) {
      // A fixed position supplies only a direction. The distance comes from the plane's camera
      // size, 16 / 10 = 1.6 for this one.
      const Vec3 dir =
          glm::normalize(fixed.positions[static_cast<size_t>(want)]->transform().localPosition());
      ExpectNear(fixed.cameraPosition->transform().localPosition(), dir * (16.f / 10.f));
    }
  }
}

TEST_F(RealFlight, StopEngineHaltsThePlaneAtOnce) {
  Fly();
  Seconds(1.2);
  Throttle().SetValue(2.5f);
  Seconds(3);
  FC().StopEngine();
  // Taken after three seconds at full throttle and right after the stop, so the small drift
  // allowed below covers the whole second in which a coasting plane would have rolled on.
  const Vec3 at = Engine().transform().position();
  Steps(1);
  EXPECT_EQ(Hud().Power->text, "0 %");
  EXPECT_EQ(Hud().Speed->text, "0 mph");
  Seconds(1);
  EXPECT_LT(glm::length(Engine().transform().position() - at), 0.2f);
}

TEST_F(RealFlight, GarageReturnStoresTheResumeFlagDropsTheBannerAndLoadsTheMenu) {
  Fly();
  t->Frames(1);
  // The menu is loaded during the frame that follows, so the scene can be checked only after it.
  FC().OnGarageReturn();
  t->Frames(1);
  EXPECT_EQ(engine().settings().GetInt(keys::OnResume), 1);
  EXPECT_EQ(rt().activeScene().buildIndex(), kMenuScene);
  const auto& calls = ads->Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "DestroyBanner()"), calls.end());
}

TEST_F(RealFlight, TakesOffClimbsAndTurns) {
  Fly();
  Seconds(1.2);
  Throttle().SetValue(2.5f);
  Seconds(6);
  // A negative pitch raises the nose. It is held for two seconds and then released, so the climb
  // that follows is flown with the stick neutral.
  FC().OnBackPitch(-1.5f);  // nose up
  Seconds(2);
  FC().OnBackPitch(0.f);
  Seconds(4);
  const float height = Engine().transform().position().y;
  EXPECT_GT(height, 15.f);
  EXPECT_FALSE(FC().isGrounded);
  const Vec3 heading = Engine().transform().forward();
  FC().OnRightYaw(1.f);
  Seconds(3);
  FC().OnRightYaw(0.f);
  const Vec3 turned = Engine().transform().forward();
  // The angle is 0 along z and grows to the right, so a right turn gives a positive difference;
  // 0.3 is about 17 degrees. The comparison holds as long as the turn does not cross straight back
  // along -z, where atan2 jumps.
  const float yawChange = std::atan2(turned.x, turned.z) - std::atan2(heading.x, heading.z);
  EXPECT_GT(yawChange, 0.3f);  // turned right
  EXPECT_EQ(FailEvents(), 0u);
}

TEST_F(RealFlight, HittingAnObstacleEndsTheFlight) {
  Fly();
  Seconds(1.2);
  const Vec3 mast = Obj("Cities/Alderport/Mast0").transform().position();
  Teleport(mast + Vec3(0, 0, -8));
  // The plane stands 8 short of the mast along z, and the identity rotation points its nose at it.
  // The output is also set directly, because the lag would use up much of the run.
  Engine().transform().SetRotation(engine::IdentityQuat());
  Throttle().SetValue(2.5f);
  FC().speedOPlane = 2.5f;
  // At most 100 steps, two seconds, so a plane that misses the mast fails the next check instead
  // of flying on without end.
  for (int i = 0; i < 100 && engine::time().timeScale > 0.f; ++i) Steps(1);
  EXPECT_EQ(engine::time().timeScale, 0.f);
  EXPECT_TRUE(Obj("Canvas/HUD/Failure").activeSelf());
  // At least one rather than exactly one, since several parts of the plane may touch the mast.
  // Each event must carry the same levels.
  ASSERT_GE(FailEvents(), 1u);
  for (const auto& e : analytics->Events()) {
    if (e.status == ProgressionStatus::Fail) {
      EXPECT_EQ(e.levels, (std::vector<std::string>{"USER_FLOW", "MISSION_GET", "Bluewing"}));
    }
  }
}

TEST_F(RealFlight, ContinuingAfterACrashLiftsThePlaneAndResumes) {
  Fly();
  Seconds(1.2);
  // The failure panel is opened directly, so the plane is still standing undamaged and the paused
  // clock keeps its height fixed until the restart.
  Hud().FailurePrompt();
  ASSERT_EQ(engine::time().timeScale, 0.f);
  const float height = Engine().transform().position().y;
  Hud().OnRestart(true);
  EXPECT_EQ(engine::time().timeScale, 1.f);
  EXPECT_FALSE(Obj("Canvas/HUD/Failure").activeSelf());
  EXPECT_NEAR(Engine().transform().position().y, height + 150.f, 1e-3f);
  EXPECT_EQ(t->log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(RealFlight, TouchingTheRunwayWithTheGearUpEndsTheFlightButNotWithItDown) {
  for (bool gearDown : {true, false}) {
    SCOPED_TRACE(gearDown);
    // A fresh runtime for each pass, because the failure count covers the life of the runtime and
    // must start from zero for both gear positions.
    t.reset();
    Fly();
    Seconds(1.2);
    if (!gearDown) FC().OnWheelsOpen();
    // Lifted a little so that it comes down on the runway again: the rule judges the moment of
    // touching, not the standing plane.
    Teleport(Engine().transform().position() + Vec3(0, 2, 0));
    FC().SafeStart();  // the engine's gravity for a second: the plane drops back
    Seconds(1.5);
    EXPECT_EQ(Obj("Canvas/HUD/Failure").activeSelf(), !gearDown);
    EXPECT_EQ(FailEvents() > 0, !gearDown);
  }
}

TEST_F(RealFlight, ACityModelStreamsInOnceAndGroundDetailAttaches) {
  Fly();
  Seconds(0.2);
  auto* alderport = Obj("Cities/Alderport").GetComponent<game::City>();
  ASSERT_TRUE(alderport->city);  // the plane starts inside its volume
  // The address is kept to prove that flying out and back finds the same model rather than one
  // built anew.
  engine::GameObject* model = alderport->city.get();
  Teleport({-1500, 200, -1500});
  Seconds(0.2);
  Teleport(Obj("Cities/Alderport/SpawnPosition").transform().position() + Vec3(0, 50, 0));
  Seconds(0.2);
  EXPECT_EQ(alderport->city.get(), model);
  // The pointer alone would not reveal a second model left beside the first, so the children named
  // "City" are counted as well.
  int models = 0;
  for (const auto& child : Obj("Cities/Alderport").children()) models += child->name() == "City";
  EXPECT_EQ(models, 1);
  // The plane was never taken to this city, so a model here would mean that cities stream in
  // regardless of distance.
  EXPECT_FALSE(Obj("Cities/Brinmoor").GetComponent<game::City>()->city);
  const engine::Transform* detail = Obj("Ground/Tile_0_0").transform().Find("Detail");
  ASSERT_NE(detail, nullptr);
  ExpectNear(detail->localPosition(), engine::vec3::zero);
}

// Taking off straight ahead and climbing slowly, or coming in to land, from either end of any
// runway: once every city's model and the ground detail round it have streamed in, nothing
// solid stands on the runway's line within a wingspan of it, from near the ground up to 60,
// for 800 beyond each end, and no field (drawn a little above the ground) lies over it.
TEST_F(RealFlight, EveryRunwaysTakeOffAndLandingPathsAreClearOfBuildingsAndFields) {
  Fly();
  Seconds(1.2);
  const auto& cities = Obj("Cities").GetComponent<game::CityHandler>()->Cities;
  ASSERT_FALSE(cities.empty());
  // A model stays once it is built, so after this loop all of them stand at the same time and each
  // runway is checked against its neighbours too.
  for (const auto& city : cities) {  // fly over each, so its model is built
    Teleport(city->worldPosition->transform().position() + Vec3(0, 250, 0));
    Seconds(0.1);
    ASSERT_TRUE(city->city) << city->CityName << ": no model streamed in";
  }
  const uint32_t obstacles = engine::layers::GetMask({"Obstacles"});
  constexpr float kBeyond = 800.f;
  for (const auto& city : cities) {
    SCOPED_TRACE(city->CityName);
    const engine::Transform& runway = Obj("Cities/" + city->CityName + "/Runway").transform();
    // The rays start at the runway's ends, half the collider's length from its middle. The size is
    // used unscaled, so a scaled runway object would put them in the wrong place.
    const float halfLength = 0.5f * runway.gameObject().GetComponent<engine::BoxCollider>()->size.z;
    for (const float way : {1.f, -1.f}) {
      const Vec3 along = runway.forward() * way;
      // Three lines and four heights make 12 rays for each end, 24 for a runway, all level and
      // pointing outwards.
      for (const float side : {-20.f, 0.f, 20.f})
        for (const float height : {3.f, 20.f, 40.f, 60.f}) {
          const Vec3 from =
              runway.position() + along * halfLength + runway.right() * side + Vec3(0, height, 0);
          engine::RaycastHit hit;
          EXPECT_FALSE(engine::physics::Raycast(from, along, kBeyond, obstacles, &hit))
              << "hit " << (hit.collider ? hit.collider->gameObject().Path() : "?") << " " << hit.distance
              << " beyond the " << (way > 0 ? "far" : "near") << " end, " << side << " aside, " << height
              << " up";
        }
    }
    // Fields are flat, axis-aligned and runways run along x or z: compare footprints.
    const Vec3 halfRunway = glm::abs(runway.rotation() * Vec3(12, 0, halfLength));
    const Vec3 rc = runway.position();
    int fields = 0;
    for (const auto& tile : Obj("Ground").children()) {
      const engine::Transform* detail = tile->transform().Find("Detail");
      // Tiles the plane has not come near have no detail yet and are skipped; the count after the
      // loop guards against skipping them all.
      if (detail == nullptr) continue;
      for (int i = 0; i < detail->childCount(); ++i) {
        const engine::GameObject& field = detail->GetChild(i).gameObject();
        const auto* mesh = field.GetComponent<engine::MeshRenderer>();
        // Only flat planes count as fields. Other detail, such as solid objects, is left to the
        // rays above.
        if (mesh == nullptr || mesh->primitive != engine::MeshRenderer::Primitive::Plane) continue;
        ++fields;
        const Vec3 fc = field.transform().position();
        // Two rectangles overlap only if their centres are closer than the sum of the half sizes
        // on both axes. A runway along x has its half length in halfRunway.x and the half width of
        // 12 in halfRunway.z.
        const bool overlaps = std::abs(fc.x - rc.x) < 0.5f * mesh->size.x + halfRunway.x &&
                              std::abs(fc.z - rc.z) < 0.5f * mesh->size.z + halfRunway.z;
        EXPECT_FALSE(overlaps) << field.Path() << " lies on the runway";
      }
    }
    // With no field found, the overlap check would have passed without testing anything.
    EXPECT_GT(fields, 0) << "no ground detail streamed in";
  }
}

}  // namespace
