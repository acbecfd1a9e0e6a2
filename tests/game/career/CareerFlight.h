#pragma once
// The real flight scene in the open-world career, with real stores in a data folder that can
// outlive one run of the game (a later start on the same device) and scripted services, so
// tests read the ad calls and analytics events the career made.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/GameObject.h"
#include "engine/services/ServiceConfig.h"
#include "engine/services/testing/RecordingAnalytics.h"
#include "engine/services/testing/ScriptedAdService.h"
#include "engine/services/testing/ScriptedServices.h"
#include "engine/storage/SaveGameStore.h"
#include "engine/storage/SettingsStore.h"
#include "game/career/CityHandler.h"
#include "game/career/JobSystem.h"
#include "game/career/LevelHandler.h"
#include "game/flight/FlightController.h"
#include "game/hud/InGameUIHandler.h"
#include "game/profile/CurrencyManager.h"
#include "game/profile/SaveSystem.h"
#include "game/profile/StoredKeys.h"
#include "tests/support/TestRuntime.h"

namespace career_tests {

using engine::Vec3;
namespace keys = game::keys;

inline constexpr int kFlightScene = 1;
inline constexpr char kPlane[] = "Wrenlet";
inline constexpr char kOrigin[] = "Alderport";

class CareerFlight : public testing::Test {
 public:
  // Starts the game on `folder` (a fresh one when empty) without loading a scene yet.
  void Boot(const std::filesystem::path& folder = {}) {
    testing_support::TestRuntimeOptions o;
    o.dataFolder = folder;
    o.makeServices = [this](engine::Engine&) {
      return engine::services::testing::MakeScriptedHub(
          engine::services::LoadServiceConfig(testing_support::AssetsRoot()), &ads, &analytics);
    };
    t.reset();
    t = std::make_unique<testing_support::TestRuntime>(o);
  }
  // What the menu leaves behind for an open-world flight from kOrigin on a settled profile.
  void StoreMenuChoice() {
    auto& store = engine().settings();
    store.SetString(keys::SelectedPlane, kPlane);
    store.SetString(keys::OriginCity, kOrigin);
    store.SetInt(keys::MissionTypeGame, 0);
    store.SetInt(keys::CurrentMission, -1);
    store.SetString(keys::INPUT, "KEYS");
  }
  // A new flight scene and its first frames.
  void Fly() {
    rt().LoadSceneNow(kFlightScene);
    Frames(2);
  }
  void StartCareer(uint32_t seed = 7) {
    Boot();
    StoreMenuChoice();
    rt().random().Seed(seed);
    Fly();
  }

  engine::Runtime& rt() { return t->rt(); }

  engine::Engine& engine() { return t->engine(); }
  engine::GameObject* Find(const std::string& path) { return rt().activeScene().Find(path); }
  engine::GameObject& Obj(const std::string& path) {
    engine::GameObject* o = Find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& Comp(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  game::JobSystem& Jobs() { return Comp<game::JobSystem>("Career"); }
  game::InGameUIHandler& Hud() { return Comp<game::InGameUIHandler>("Canvas/HUD"); }
  game::FlightController& FC() { return Comp<game::FlightController>("Plane"); }
  game::CurrencyManager& Bank() { return Comp<game::CurrencyManager>("Managers"); }
  engine::GameObject& Body() { return *FC().planeEngine; }
  game::City& CityNamed(const std::string& name) { return Comp<game::City>("Cities/" + name); }
  bool Shown(const std::string& hudChild) { return Obj("Canvas/HUD/" + hudChild).activeSelf(); }
  std::string Label(const std::string& hudPath) { return Comp<engine::Text>("Canvas/HUD/" + hudPath).text; }
  int Stored(std::string_view key) { return engine().settings().GetInt(key); }

  // Presses a HUD button as the player does.
  void Click(const std::string& hudPath) {
    engine::GameObject& o = Obj("Canvas/HUD/" + hudPath);
    ASSERT_TRUE(o.activeInHierarchy()) << hudPath << " is not on screen";
    auto* button = o.GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << hudPath;
    button->Click();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().Frame(0.02);
  }
  // Runs frames until n physics steps have run (fewer frames at normal time than in the
  // slow motion of an open offer); none run while the game is paused.
  void Steps(int n) {
    const long long target = rt().time().fixedStepCount + n;
    for (int i = 0; i < 50 * n && rt().time().fixedStepCount < target && rt().time().timeScale > 0.f; ++i)
      Frames(1);
  }
  // Puts the plane body at p at rest and lets physics see it there.
  void PlaceBody(const Vec3& p) {
    Body().transform().SetPosition(p);
    FC().rigidBody->SetVelocity(engine::vec3::zero);
    Steps(3);
  }
  // The plane rolls (or is put) into the object's trigger volume, a little above its base.
  void EnterAt(const engine::GameObject& target) { PlaceBody(target.transform().position() + Vec3(0, 3, 0)); }

  // The station or delivery point standing in the world (templates keep their root's name).
  engine::GameObject* Station() { return Find("JobStation"); }
  engine::GameObject* DeliveryPoint() { return Find("Destination"); }

  // Replaces the board's row with a job of the test's choosing before it is taken.
  void SetRow(int index, const game::MissionParameters& job) { Jobs().missionParameters.at(index) = job; }

  std::unique_ptr<testing_support::TestRuntime> t;
  engine::services::testing::ScriptedAdService* ads = nullptr;
  engine::services::testing::RecordingAnalytics* analytics = nullptr;
};

// A passenger job paying coins, or a cargo job paying cash.
inline game::MissionParameters Job(const std::string& to, bool coins, int amount, int exp) {
  game::MissionParameters m;
  m.destination = to;
  m.type = coins ? "Passengers" : "Cargo";
  (coins ? m.passangers : m.cargo) = 90;
  m.rewardType = coins ? "COIN" : "CASH";
  (coins ? m.rewardCoin : m.rewardCash) = amount;
  m.rewardExp = exp;
  return m;
}
inline game::MissionParameters CoinJob(const std::string& to, int coins, int exp) {
  return Job(to, true, coins, exp);
}
inline game::MissionParameters CashJob(const std::string& to, int cash, int exp) {
  return Job(to, false, cash, exp);
}

inline void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace career_tests
