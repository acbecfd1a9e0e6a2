// Plane parameters and Stats: the copy a built plane carries of its parameter asset, the
// naming of a plane's three resources and the structure of its templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Errors.h"
#include "engine/storage/SettingsStore.h"
#include "game/menu/UIHandler.h"
#include "game/planes/PlaneAssembler.h"
#include "game/planes/PlaneParameters.h"
#include "game/planes/Stats.h"
#include "game/profile/StoredKeys.h"
#include "tests/game/GameTestSupport.h"

namespace game_tests {
namespace {

namespace paths = game::plane_paths;
using game::PlaneAssembler;
using game::Stats;

// The shipped planes, read from the assets folder itself.
std::vector<std::string> CataloguePlanes() {
  // This reads the folder directly because the parameterised suites below call it while tests are
  // being registered, before a fixture has created a runtime. It looks at the top level of the
  // folder only, not at subfolders.
  std::vector<std::string> names;
  for (const auto& f : std::filesystem::directory_iterator(testing_support::AssetsRoot() / "Properties"))
    if (f.path().extension() == ".json") names.push_back(paths::PlaneNameOf(f.path().stem().string()));
  // A directory iterator gives no fixed order. Sorting keeps the test order stable and makes the
  // picks by index, such as planes[0] and planes[1], the same on each machine.
  std::sort(names.begin(), names.end());
  return names;
}

// The values that Stats and the parameter asset have in common, in one comparable form. A default
// Numbers is all zeros, which the tests use as the state of a Stats that has not been filled yet.
struct Numbers {
  int seatCapacity = 0;
  int enginePower = 0;
  float fuelCapacity = 0;
  float fuelConsumption = 0;
  int cargoCapacity = 0;
  int rating = 0;
  int coinPrice = 0;
  int cashPrice = 0;
  float hangarOffset = 0;
  // Floats are compared exactly here. That holds because Stats is expected to carry plain copies
  // of the asset's values, with no arithmetic in between.
  bool operator==(const Numbers&) const = default;
};

// googletest finds this overload by argument lookup and prints it when a comparison fails, so a
// mismatch shows the named values instead of raw bytes.
void PrintTo(const Numbers& n, std::ostream* os) {
  *os << "{seats " << n.seatCapacity << ", power " << n.enginePower << ", fuel " << n.fuelCapacity
      << ", consumption " << n.fuelConsumption << ", cargo " << n.cargoCapacity << ", rating " << n.rating
      << ", coins " << n.coinPrice << ", cash " << n.cashPrice << ", offset " << n.hangarOffset << "}";
}

Numbers Of(const game::PlaneParameters& p) {
  // The initialisers are positional and several neighbours share a type, so two swapped values
  // would still compile. Keep this order, that of Numbers and that of the overload for Stats in
  // step.
  return {p.seatCapacity, p.enginePower, p.fuelCapacity, p.fuelConsumption,   p.cargoCapacity,
          p.rating,       p.coinPrice,   p.cashPrice,    p.hangarCameraOffset};
}

Numbers Of(const Stats& s) {
  return {s.seatCapacity, s.EnginePower(), s.FuelCapacity(), s.FuelConsumption(), s.CargoCapacity(),
          s.Rating(),     s.CoinPrice(),   s.CashPrice(),    s.HangarOffset()};
}

std::shared_ptr<const game::PlaneParameters> AssetOf(const std::string& plane) {
  return engine::resources().Load<game::PlaneParameters>(paths::Parameters(plane));
}

// Builds a plane's engine object under parent (nullptr: a root of the scene), as the hangar
// and the flight scene do.
engine::GameObject& BuildEngine(engine::Runtime& rt, const std::string& plane, engine::Transform* parent) {
  return rt.Instantiate(engine::resources().RequireTemplate(paths::EngineTemplate(plane)), parent);
}

// A plane viewer wired to a menu controller before it wakes, so its Awake finds one.
PlaneAssembler& AddAssembler(engine::GameObject& holder, std::string planeName, game::UIHandler* ui) {
  // AddComponent on an active object runs Awake before it returns, which is too early for the two
  // assignments below. While the holder is inactive Awake waits, and SetActive(true) then runs it
  // with both fields set.
  holder.SetActive(false);
  auto& assembler = holder.AddComponent<PlaneAssembler>();
  assembler.activePlaneName = std::move(planeName);
  assembler.uiHandler = ui;
  holder.SetActive(true);
  return assembler;
}

// The menu scene with its plane viewer showing one plane.
class Hangar : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    t.rt().LoadSceneNow(kMenuScene);
    engine::GameObject* viewer = t.rt().FindObject("PlaneViewer");
    // A fatal failure in SetUp keeps the test body from running, so the bodies may use assembler
    // and asset without checking them again.
    ASSERT_NE(viewer, nullptr);
    assembler = viewer->GetComponent<PlaneAssembler>();
    ASSERT_NE(assembler, nullptr);
    assembler->activePlaneName = GetParam();
    asset = AssetOf(GetParam());
    ASSERT_NE(asset, nullptr) << GetParam();
  }
  Stats& BuildShownPlane() {
    Stats* stats = BuildEngine(t.rt(), GetParam(), &assembler->transform()).GetComponent<Stats>();
    // The ASSERT macros work only in functions that return void. An exception serves here instead,
    // and googletest reports it as a failure of the test.
    if (stats == nullptr) throw std::runtime_error("no Stats on the engine root of " + GetParam());
    return *stats;
  }

  // Members are destroyed in reverse order, so the runtime, declared first, outlives the asset
  // pointer below it.
  testing_support::TestRuntime t;
  PlaneAssembler* assembler = nullptr;
  std::shared_ptr<const game::PlaneParameters> asset;
};

TEST_P(Hangar, RebuiltPlaneShowsItsNumbersBeforeItsFirstFrame) {
  Stats& stats = BuildShownPlane();

  // No frame has run since the plane was built, so the component has not started. UpdateParameters
  // must therefore find the assembler and load the asset on its own, without relying on start.
  stats.UpdateParameters();
  EXPECT_EQ(Of(stats), Of(*asset));
  EXPECT_EQ(stats.Name, GetParam());
  EXPECT_EQ(stats.scriptablePlaneParams, asset);

  // A second call must give the same result: the numbers are replaced, not added to, and the name
  // is not extended.
  stats.UpdateParameters();
  EXPECT_EQ(Of(stats), Of(*asset));
  EXPECT_EQ(stats.Name, GetParam());

  // Its own start copies the same values again.
  t.Frames(1);
  EXPECT_TRUE(stats.started());
  EXPECT_EQ(Of(stats), Of(*asset));
  EXPECT_EQ(stats.Name, GetParam());
  EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0u);
}

TEST_P(Hangar, FirstPlaneShowsItsNumbersFromItsFirstFrame) {
  Stats& stats = BuildShownPlane();
  // Building alone fills nothing. Without a call to UpdateParameters the numbers, name and asset
  // pointer stay empty until the first frame starts the component.
  EXPECT_EQ(Of(stats), Numbers{});
  EXPECT_EQ(stats.Name, "");
  EXPECT_EQ(stats.scriptablePlaneParams, nullptr);

  t.Frames(1);
  EXPECT_EQ(Of(stats), Of(*asset));
  EXPECT_EQ(stats.Name, GetParam());
  EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0u);
}

// Plane names double as test names, so a shipped plane's name must be unique and made of ASCII
// letters, digits and underscores only, or googletest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Catalogue, Hangar, testing::ValuesIn(CataloguePlanes()),
                         [](const auto& info) { return info.param; });

TEST(StatsName, ComesFromTheNearestPlaneAssembler) {
  testing_support::TestRuntime t;
  t.rt().LoadSceneNow(kMenuScene);
  auto* ui = t.rt().FindObject("Canvas/Menu")->GetComponent<game::UIHandler>();
  const auto planes = CataloguePlanes();
  ASSERT_GE(planes.size(), 2u);

  auto& outer = engine::GameObject::Create("Outer");
  AddAssembler(outer, planes[0], ui);
  auto& inner = engine::GameObject::Create("Inner", &outer.transform());
  AddAssembler(inner, planes[1], ui);
  // This object has no assembler of its own, so the search from the engine has to pass it by and
  // go further up before it meets the inner one.
  auto& stand = engine::GameObject::Create("Stand", &inner.transform());

  // The engine is built from planes[0], the outer assembler's plane, while the nearest assembler
  // names planes[1]. Getting planes[1] shows that neither the template nor the outer assembler
  // decides the name, and that the numbers follow the name.
  Stats& stats = *BuildEngine(t.rt(), planes[0], &stand.transform()).GetComponent<Stats>();
  stats.UpdateParameters();
  EXPECT_EQ(stats.Name, planes[1]);
  EXPECT_EQ(Of(stats), Of(*AssetOf(planes[1])));
  EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0u);
}

// The scene and the place in which a disabled plane is built. With underAssembler the plane hangs
// below the menu's viewer; otherwise it is a root of the scene.
struct DisabledCase {
  const char* name;
  int scene;
  bool underAssembler;
};

class DisabledStats : public testing::TestWithParam<DisabledCase> {};

TEST_P(DisabledStats, NeverStartAndKeepEveryNumberAtZero) {
  testing_support::TestRuntime t;
  if (GetParam().scene == kFlightScene) {
    LoadFlightScene(t.rt());
  } else {
    t.rt().LoadSceneNow(GetParam().scene);
  }
  const std::string plane = CataloguePlanes().front();
  engine::Transform* parent = nullptr;
  if (GetParam().underAssembler) {
    auto* viewer = t.rt().FindObject("PlaneViewer");
    ASSERT_NE(viewer, nullptr);
    // With a named assembler above it, the component would have what it needs to fill itself, as
    // the Hangar tests show. Zeros in this case can then come only from its being disabled.
    viewer->GetComponent<PlaneAssembler>()->activePlaneName = plane;
    parent = &viewer->transform();
  }

  // As the plane builders do: disabled in the step that builds it.
  engine::GameObject& built = BuildEngine(t.rt(), plane, parent);
  Stats* stats = built.GetComponent<Stats>();
  ASSERT_NE(stats, nullptr);
  // This has to happen before the first frame, because that is when an enabled component starts
  // and copies its numbers.
  stats->SetEnabled(false);
  // Kept clear of the world: a plane with no flight model above it must not crash into it.
  built.transform().SetPosition({0.f, 500.f, 0.f});
  if (auto* body = built.GetComponent<engine::Rigidbody>()) body->SetUseGravity(false);
  // One frame is enough to start an enabled Stats, so several frames also rule out a late start.
  t.Frames(5);

  EXPECT_FALSE(stats->started());
  EXPECT_EQ(Of(*stats), Numbers{});
  EXPECT_EQ(stats->Name, "");
  EXPECT_EQ(stats->scriptablePlaneParams, nullptr);
  EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Builders, DisabledStats,
                         testing::Values(DisabledCase{"FlightScene", kFlightScene, false},
                                         DisabledCase{"UnderTheHangarAssembler", kMenuScene, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaneAssemblerStart, WithoutAMenuControllerStillWritesTheFirstRunProfile) {
  testing_support::TestRuntime t;
  engine::GameObject::Create("Viewer").AddComponent<PlaneAssembler>();

  // AddComponent has already run Awake, so no frame is needed. The profile must be stored even
  // though the same Awake ends in an error over the absent controller.
  EXPECT_EQ(engine::settings().GetInt(game::keys::init), 1);
  EXPECT_EQ(engine::settings().GetInt(game::keys::PlayerCoins), 100000);
  // The missing controller is a contained error of the Awake, not a crash.
  EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "PlaneAssembler.Awake"));
  // Exactly one error: the failure is reported once and causes no further ones.
  EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 1u);
}

class PlaneTemplates : public testing::TestWithParam<std::string> {
 protected:
  testing_support::TestRuntime t;
};

// Pins the parts of the templates that are reached by position or by name. Reordering an engine
// template's children breaks the check on child 2 even when the child itself is still there.
TEST_P(PlaneTemplates, HaveTheStructureTheFlightCodeRelies) {
  LoadFlightScene(t.rt());
  engine::GameObject& engineRoot = BuildEngine(t.rt(), GetParam(), nullptr);
  engineRoot.GetComponent<Stats>()->SetEnabled(false);

  EXPECT_NE(engineRoot.GetComponent<Stats>(), nullptr);
  // A fatal check, because the next line reads the child at index 2 and needs at least three
  // children.
  ASSERT_GE(engineRoot.transform().childCount(), 3);
  EXPECT_EQ(engineRoot.transform().GetChild(2).gameObject().name(), "CenterOfMass");
  engine::Transform* wheels = engineRoot.transform().Find("WheelColliders");
  ASSERT_NE(wheels, nullptr);
  // The wheel colliders must hang directly below the engine root, not deeper in the hierarchy.
  EXPECT_EQ(wheels->parent(), &engineRoot.transform());
  EXPECT_GE(wheels->childCount(), 1);

  engine::GameObject& graphics =
      t.rt().Instantiate(engine::resources().RequireTemplate(paths::GraphicsTemplate(GetParam())));
  EXPECT_GE(graphics.transform().childCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PlaneTemplates, testing::ValuesIn(CataloguePlanes()),
                         [](const auto& info) { return info.param; });

TEST(PlanePaths, NameTheThreeResourcesAfterThePlane) {
  // The third case shows that an empty plane name gets no special treatment: the prefixes and
  // suffixes are joined around it as around any other name.
  const struct {
    const char* plane;
    const char* parameters;
    const char* engine;
    const char* graphics;
  } cases[] = {
      {"Bluewing", "Properties/Bluewing-Engine", "airplanes/engines/Bluewing-Engine",
       "airplanes/graphics/Bluewing-Graphics"},
      {"X", "Properties/X-Engine", "airplanes/engines/X-Engine", "airplanes/graphics/X-Graphics"},
      {"", "Properties/-Engine", "airplanes/engines/-Engine", "airplanes/graphics/-Graphics"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plane);
    EXPECT_EQ(paths::Parameters(c.plane), c.parameters);
    EXPECT_EQ(paths::EngineTemplate(c.plane), c.engine);
    EXPECT_EQ(paths::GraphicsTemplate(c.plane), c.graphics);
    // The catalogue's way back from the parameter asset's name.
    const std::string stem = std::filesystem::path(paths::Parameters(c.plane)).filename().string();
    EXPECT_EQ(paths::PlaneNameOf(stem), c.plane);
  }
}

TEST(PlanePaths, EveryCataloguePlaneHasItsThreeResources) {
  testing_support::TestRuntime t;
  for (const std::string& plane : CataloguePlanes()) {
    SCOPED_TRACE(plane);
    const auto asset = AssetOf(plane);
    ASSERT_NE(asset, nullptr);
    // An asset's name is the last part of its path and keeps the "-Engine" ending, so it is not
    // the plane's name.
    EXPECT_EQ(asset->name(), plane + "-Engine");
    EXPECT_NE(engine::resources().LoadTemplate(paths::EngineTemplate(plane)), nullptr);
    EXPECT_NE(engine::resources().LoadTemplate(paths::GraphicsTemplate(plane)), nullptr);
  }
}

}  // namespace
}  // namespace game_tests
