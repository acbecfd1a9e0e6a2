// The city registry and the goal rings of fast travel: filling the registry once, before the
// components that look cities up; duplicate and unknown names; creating and destroying rings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Errors.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/TypeRegistry.h"
#include "game/career/City.h"
#include "game/career/CityHandler.h"
#include "tests/game/support/CareerContent.h"
#include "tests/game/support/FlightSceneSupport.h"

namespace flight_ui_tests {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

// Looks its city up when it is created, as the plane loader does; it runs in the default
// order and stands before the registry in the scene.
class CityReader : public engine::Component {
 public:
  std::string cityName;
  engine::Ref<game::CityHandler> cityHandler;
  engine::Ref<game::City> found;

  // Pairs throws on a name it does not hold, so this lookup succeeds only if the registry was
  // filled before this Awake ran. The address kept is that of the registry's own city, which lets
  // a test compare identities.
  void Awake() override { found = &cityHandler->Pairs[cityName]; }

  static void Register(engine::TypeRegistry& types) {
    // Only the two inputs are registered, since the scene's JSON sets them and Awake reads both;
    // `found` is a result and stays out.
    types.Component<CityReader>("CityReader")
        .Field("cityName", &CityReader::cityName)
        .Field("cityHandler", &CityReader::cityHandler);
  }
};

// Two kinds of name are in play: city() and anchor() take the name of the scene object, while
// Pairs and CreateGoals take the city's own name. In the default world they differ for one city,
// whose object is "Beta" and whose name is "Beta City".
class CityRegistry : public FlightSceneTest {
 protected:
  // Cities Alpha, "Beta City" and Gamma, registered in the order Gamma, Alpha, Beta.
  void LoadWorld(std::vector<json> cities = {}, std::vector<std::string> order = {},
                 std::vector<json> before = {}) {
    // With no cities given, the default order also replaces whatever order was passed, so a test
    // that wants its own order must pass its own cities with it.
    if (cities.empty()) {
      cities = {CityNode("Alpha", "Alpha", {0, 0, 0}), CityNode("Beta", "Beta City", {1000, 0, 0}),
                CityNode("Gamma", "Gamma", {0, 0, 1000})};
      // The order lists object names, hence "Beta" and not "Beta City". It differs from the order
      // of the nodes above.
      order = {"Gamma", "Alpha", "Beta"};
    }
    WriteCityTemplates(content);
    // These objects go in first, so they stand ahead of the registry in the scene; the
    // creation-order test depends on that.
    std::vector<json> objects = before;
    for (auto& o : HudObjects()) objects.push_back(o);
    objects.push_back(CitiesRoot(cities));
    objects.push_back(CityHandlerNode(order));
    Launch(objects);
    LoadFlight();
  }
  game::CityHandler& handler() const { return *Obj("World").GetComponent<game::CityHandler>(); }
  game::City& city(const std::string& object) const {
    return *Obj("Cities/" + object).GetComponent<game::City>();
  }
  engine::GameObject& anchor(const std::string& object) const {
    return Obj("Cities/" + object + "/WorldPosition");
  }
};

TEST_F(CityRegistry, MapsEveryNameToItsCity) {
  LoadWorld();
  const auto& pairs = handler().Pairs;
  EXPECT_EQ(pairs.size(), 3u);
  // Addresses are compared, so a copy of the city with equal fields would not pass.
  EXPECT_EQ(&pairs["Alpha"], &city("Alpha"));
  EXPECT_EQ(&pairs["Beta City"], &city("Beta"));
  EXPECT_EQ(&pairs["Gamma"], &city("Gamma"));
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(CityRegistry, IsFilledBeforeComponentsThatLookCitiesUpWhenTheyAreCreated) {
  // Set before LoadWorld, because the scene it loads names this component type.
  testTypes = CityReader::Register;
  LoadWorld({}, {},
            {WithComponent("Loader", "CityReader",
                           {{"cityName", "Gamma"}, {"cityHandler", RefTo("World", "CityHandler")}})});
  EXPECT_EQ(Obj("Loader").GetComponent<CityReader>()->found.get(), &city("Gamma"));
  EXPECT_EQ(Errors(), 0u);
}

class UnknownName : public CityRegistry, public testing::WithParamInterface<const char*> {};

TEST_P(UnknownName, IsAnErrorNamingTheCity) {
  LoadWorld();
  const std::string name = GetParam();
  // The quotes are part of the match: without them "Beta" would also be found in a message about
  // 'Beta City'.
  EXPECT_THAT([&] { handler().Pairs[name]; },
              ThrowsMessage<engine::ArgumentError>(HasSubstr("'" + name + "'")));
  // A failed lookup must not add the name, as operator[] of a std::map would.
  EXPECT_FALSE(handler().Pairs.contains(name));
}

// Lookups are exact: no case folding, no prefixes, no empty name.
INSTANTIATE_TEST_SUITE_P(CityRegistry, UnknownName,
                         testing::Values("", "alpha", "ALPHA", "Beta", "Beta City ", "Delta"));

TEST_F(CityRegistry, ADuplicateNameIsLoggedAndStopsTheFillingThere) {
  // A and B are registered, then A2 repeats the name Alpha and the filling ends. C is never
  // reached although Gamma is still free, which leaves two entries, with Alpha still mapped to A.
  LoadWorld({CityNode("A", "Alpha", {0, 0, 0}), CityNode("B", "Beta", {1, 0, 0}),
             CityNode("A2", "Alpha", {2, 0, 0}), CityNode("C", "Gamma", {3, 0, 0})},
            {"A", "B", "A2", "C"});
  EXPECT_EQ(Errors(), 1u);
  EXPECT_TRUE(t->log().Contains(engine::LogLevel::Error, "'Alpha'"));
  const auto& pairs = handler().Pairs;
  EXPECT_EQ(pairs.size(), 2u);
  EXPECT_EQ(&pairs["Alpha"], &city("A"));
  EXPECT_EQ(&pairs["Beta"], &city("B"));
  EXPECT_FALSE(pairs.contains("Gamma"));
  // The rest of the scene started as usual.
  EXPECT_TRUE(Shown("InputSelectionWindow"));
}

// ---------------------------------------------------------------- goal rings

class GoalRings : public CityRegistry {
 protected:
  void SetUp() override { LoadWorld(); }
  // Counts direct children only and skips destroyed ones, so rings that are still listed but
  // already destroyed do not count.
  size_t ChildrenNamed(const engine::GameObject& parent, const std::string& name) const {
    size_t n = 0;
    for (const auto& child : parent.children())
      if (child->name() == name && !child->IsDestroyed()) ++n;
    return n;
  }
};

TEST_F(GoalRings, AreCreatedUnderTheDestinationsAnchorWithTheTemplatesOwnPlacement) {
  handler().CreateGoals("Beta City");
  ASSERT_TRUE(handler().goals);
  engine::GameObject& goals = *handler().goals;
  EXPECT_EQ(goals.parent(), &anchor("Beta"));
  // Position and turn are read as local values: the template's placement must hold relative to the
  // anchor, wherever the city stands in the world.
  EXPECT_EQ(goals.transform().localPosition(), kGoalsOffset);
  const engine::Vec3 turn = goals.transform().localEulerAngles();
  EXPECT_NEAR(turn.y, kGoalsTurn.y, 1e-3f);
  EXPECT_EQ(goals.transform().childCount(), 2);
  for (const char* other : {"Alpha", "Gamma"}) EXPECT_EQ(ChildrenNamed(anchor(other), "Goals"), 0u) << other;
}

TEST_F(GoalRings, DestroyGoalsRemovesTheRings) {
  handler().CreateGoals("Alpha");
  handler().DestroyGoals();
  // A frame runs before the checks, so the result does not depend on the destruction being
  // immediate.
  t->Frames(1);
  EXPECT_FALSE(handler().goals);
  EXPECT_EQ(ChildrenNamed(anchor("Alpha"), "Goals"), 0u);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(GoalRings, DestroyGoalsBeforeAnyCreateGoalsDoesNothing) {
  handler().DestroyGoals();
  t->Frames(1);
  EXPECT_EQ(Errors(), 0u);
  // Counts every child and not just "Goals", which works because the anchors start out empty in
  // this world.
  for (const char* c : {"Alpha", "Beta", "Gamma"}) EXPECT_EQ(anchor(c).transform().childCount(), 0) << c;
}

TEST_F(GoalRings, ASecondCreateGoalsForgetsTheFirstRingsWithoutDestroyingThem) {
  handler().CreateGoals("Alpha");
  // This separate reference still follows Alpha's rings once `goals` has moved on to Gamma's. The
  // handler keeps a single reference, so DestroyGoals reaches the latest rings only: Gamma ends
  // with none and Alpha with one.
  const engine::Ref<engine::GameObject> first = handler().goals;
  handler().CreateGoals("Gamma");
  handler().DestroyGoals();
  t->Frames(1);
  EXPECT_TRUE(first);
  EXPECT_EQ(ChildrenNamed(anchor("Alpha"), "Goals"), 1u);
  EXPECT_EQ(ChildrenNamed(anchor("Gamma"), "Goals"), 0u);
}

TEST_F(GoalRings, AnUnknownDestinationIsAnErrorAndCreatesNothing) {
  handler().CreateGoals("Alpha");
  const engine::Ref<engine::GameObject> before = handler().goals;
  EXPECT_THAT([&] { handler().CreateGoals("Atlantis"); },
              ThrowsMessage<engine::ArgumentError>(HasSubstr("'Atlantis'")));
  // The failed call must leave `goals` as it was, so the rings at Alpha can still be taken down by
  // DestroyGoals.
  EXPECT_EQ(handler().goals, before);
}

}  // namespace
}  // namespace flight_ui_tests
