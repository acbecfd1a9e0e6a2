// The world's trigger reactions: a city's model streamed in on the plane's first entry, goal
// rings counted once on the HUD, and ground tiles given their detailed terrain. Contacts are
// delivered to the receiving object's components as the runtime delivers a trigger entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Widgets.h"
#include "game/career/City.h"
#include "tests/game/support/CareerContent.h"
#include "tests/game/support/FlightSceneSupport.h"

namespace flight_ui_tests {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // (receiver, collider) in order

// The layer is written into the extras last, so it wins over one passed there; position, rotation
// and tag come through unchanged.
json Box(const std::string& name, int layer, json extra = json::object()) {
  extra["layer"] = layer;
  return WithComponent(name, "BoxCollider", {{"size", {2, 2, 2}}}, std::move(extra));
}

// The plane's parts and a few other things to touch the triggers with.
std::vector<json> World() {
  std::vector<json> objects = HudObjects();
  // A reference into the vector: the plane has to be finished before the first push_back below,
  // which may move the elements and leave the reference dangling.
  json& plane = objects.back();  // "Plane", on the plane layer, with the LevelHandler
  plane["components"].push_back({{"type", "DynamicGroundEnable"}});
  // Two colliders on the plane's layer, so that the tests can let different parts of the same
  // plane touch one trigger.
  plane["children"] = json::array({Box("Body", 3), Box("Wing", 3)});
  objects.push_back(Box("Obstacle", 7));
  objects.push_back(Box("Scenery", 0));
  objects.push_back(
      CitiesRoot({CityNode("Alpha", "Alpha", {100, 0, 0}), CityNode("Beta", "Beta", {0, 0, 500})}));
  objects.push_back(CityHandlerNode({"Alpha", "Beta"}));
  // The rings carry no collider of their own, since these tests hand them their contacts directly.
  objects.push_back(Node("Course", {{"children", json::array({WithComponent("Ring1", "DisableOnEnter"),
                                                              WithComponent("Ring2", "DisableOnEnter")})}}));
  objects.push_back(
      Node("Ground",
           {{"children",
             json::array({
                 Box("Tile_A", 0, {{"tag", "Ground"}, {"position", {0, 0, 0}}}),
                 Box("Tile_B", 0, {{"tag", "Ground"}, {"position", {1000, 0, 0}}, {"rotation", {0, 30, 0}}}),
                 Box("Tile_Bare", 0, {{"tag", "Ground"}}),   // no detail template
                 Box("Rock", 0, {{"position", {5, 0, 5}}}),  // has a template but is not ground
             })}}));
  return objects;
}

void WriteTerrains(const game_tests::ContentFolder& content) {
  // Tile_Bare is left out on purpose, as the tile without a template. The position of 5, 5, 5 is
  // there to be overridden: a detail that kept it would stand away from its tile's origin.
  for (const char* tile : {"Tile_A", "Tile_B", "Rock"})
    content.Write(std::string("Terrains/") + tile,
                  {{"template", {{"name", std::string("Detail_") + tile}, {"position", {5, 5, 5}}}}});
}

class Streaming : public FlightSceneTest {
 protected:
  void SetUp() override {
    // The templates are written before the launch, so they are in place by the time the flight
    // asks for them.
    WriteCityTemplates(content);
    WriteTerrains(content);
    Launch(World());
    LoadFlight();
  }
  // Hands one contact to the components of the receiver without a physics step. The receiver is
  // the object that reacts: the city or ring for those tests, but the plane for ground tiles. A
  // collider that is missing ends only this helper, with a failure recorded, and the test goes on.
  void Enter(const std::string& receiver, const std::string& collider) {
    auto* other = Obj(collider).GetComponent<engine::Collider>();
    ASSERT_NE(other, nullptr) << collider;
    rt().SendToComponents(Obj(receiver), "OnTriggerEnter",
                          [other](engine::Component& c) { c.OnTriggerEnter(*other); });
  }
  // The contacts follow each other with no frame in between, as several entries of one physics
  // step would.
  void EnterAll(const Entries& entries) {
    for (const auto& [receiver, collider] : entries) Enter(receiver, collider);
  }
  // Looks at direct children only and compares whole names, so a model attached deeper down is not
  // counted.
  size_t ChildrenNamed(const std::string& parent, const std::string& name) const {
    size_t n = 0;
    for (const auto& child : Obj(parent).children())
      if (child->name() == name) ++n;
    return n;
  }
  // The object must carry a City; there is no check before the pointer is followed.
  game::City& city(const std::string& object) const {
    return *Obj("Cities/" + object).GetComponent<game::City>();
  }
};

// ---------------------------------------------------------------- city models

struct CityCase {
  // The name serves as the test's name as well, so it may hold only letters, digits and
  // underscores and must be unique in its suite.
  const char* name;
  Entries entries;
  size_t alphaModels;
  size_t betaModels;
};

// GoogleTest finds this through the namespace of the type, so it has to stay beside the struct.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const CityCase& c, std::ostream* os) {
  *os << c.name;
}

class CityModels : public Streaming, public testing::WithParamInterface<CityCase> {};

TEST_P(CityModels, OneModelPerCityOnlyForThePlane) {
  EnterAll(GetParam().entries);
  EXPECT_EQ(ChildrenNamed("Cities/Alpha", "CityModel"), GetParam().alphaModels);
  EXPECT_EQ(ChildrenNamed("Cities/Beta", "CityModel"), GetParam().betaModels);
  // The city's own reference must agree with its children: set when a model stands, empty when the
  // contact was ignored.
  EXPECT_EQ(static_cast<bool>(city("Alpha").city), GetParam().alphaModels == 1);
  EXPECT_EQ(Errors(), 0u);
}

// The obstacle, the ground tile and the scenery are on the layers 7 and 0, and only layer 3 brings
// a model. OtherLayerThenPlane shows that an ignored contact does not use up the city's one model.
INSTANTIATE_TEST_SUITE_P(
    Streaming, CityModels,
    testing::Values(
        CityCase{"PlaneEnters", {{"Cities/Alpha", "Plane/Body"}}, 1, 0},
        CityCase{"PlaneEntersTwice", {{"Cities/Alpha", "Plane/Body"}, {"Cities/Alpha", "Plane/Body"}}, 1, 0},
        // Two plane colliders entering in the same step arrive one after the other.
        CityCase{"TwoPlaneCollidersAtOnce",
                 {{"Cities/Alpha", "Plane/Body"}, {"Cities/Alpha", "Plane/Wing"}},
                 1,
                 0},
        CityCase{"ObstacleLayer", {{"Cities/Alpha", "Obstacle"}}, 0, 0},
        CityCase{"GroundTile", {{"Cities/Alpha", "Ground/Tile_A"}}, 0, 0},
        CityCase{"DefaultLayer", {{"Cities/Alpha", "Scenery"}}, 0, 0},
        CityCase{"OtherLayerThenPlane", {{"Cities/Alpha", "Obstacle"}, {"Cities/Alpha", "Plane/Wing"}}, 1, 0},
        CityCase{"EachCityItsOwn", {{"Cities/Alpha", "Plane/Body"}, {"Cities/Beta", "Plane/Body"}}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Streaming, TheModelStandsAtTheCitysAnchorAndStaysAfterTheExit) {
  Enter("Cities/Alpha", "Plane/Body");
  ASSERT_TRUE(city("Alpha").city);
  const engine::Transform& model = city("Alpha").city->transform();
  const engine::Transform& anchor = Obj("Cities/Alpha/WorldPosition").transform();
  // The model hangs under the city itself and not under the anchor, so its place is compared in
  // world coordinates.
  EXPECT_EQ(model.parent(), &Obj("Cities/Alpha").transform());
  EXPECT_LT(glm::distance(model.position(), anchor.position()), 1e-3f);
  // A quaternion and its negative are the same rotation, hence the absolute value: it is 1 for
  // equal rotations of either sign.
  EXPECT_GT(std::abs(glm::dot(model.rotation(), anchor.rotation())), 1.f - 1e-5f);

  auto* body = Obj("Plane/Body").GetComponent<engine::Collider>();
  rt().SendToComponents(Obj("Cities/Alpha"), "OnTriggerExit",
                        [body](engine::Component& c) { c.OnTriggerExit(*body); });
  // Destroying an object may take effect only at the end of a frame, so one passes before the
  // model is looked for again.
  t->Frames(1);
  EXPECT_TRUE(city("Alpha").city);
}

// ---------------------------------------------------------------- goal rings

struct RingCase {
  // hidden names the rings that must be inactive afterwards; a ring not listed must still be
  // active.
  const char* name;
  Entries entries;
  int counted;
  std::vector<const char*> hidden;
};

void PrintTo(const RingCase& c, std::ostream* os) {
  *os << c.name;
}

class Rings : public Streaming, public testing::WithParamInterface<RingCase> {};

TEST_P(Rings, CountOnceEachAndOnlyForThePlane) {
  const RingCase& c = GetParam();
  EnterAll(c.entries);
  EXPECT_EQ(Hud().goalsCount, c.counted);
  const std::string label = Obj("Canvas/LevelGoals/CurrentGoals").GetComponent<engine::Text>()->text;
  // The label starts empty and is written only when a ring counts, so an ignored contact leaves it
  // blank and does not show 0 / 8.
  EXPECT_EQ(label, c.counted == 0 ? "" : std::to_string(c.counted) + " / 8");
  for (const char* ring : {"Ring1", "Ring2"}) {
    // The string_view makes this a comparison of text; two plain char pointers would be compared
    // by address.
    const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), std::string_view(ring)) != c.hidden.end();
    EXPECT_EQ(Obj(std::string("Course/") + ring).activeSelf(), !hidden) << ring;
  }
  EXPECT_EQ(Errors(), 0u);
}

// In TouchedTwice the ring is already hidden when the wing's contact arrives, and the count must
// stay at 1. TwoRings uses a different plane part for each ring, so any part on the plane's layer
// will do.
INSTANTIATE_TEST_SUITE_P(
    Streaming, Rings,
    testing::Values(RingCase{"FlownThrough", {{"Course/Ring1", "Plane/Body"}}, 1, {"Ring1"}},
                    RingCase{"TouchedTwice",
                             {{"Course/Ring1", "Plane/Body"}, {"Course/Ring1", "Plane/Wing"}},
                             1,
                             {"Ring1"}},
                    RingCase{"TwoRings",
                             {{"Course/Ring1", "Plane/Body"}, {"Course/Ring2", "Plane/Wing"}},
                             2,
                             {"Ring1", "Ring2"}},
                    RingCase{"ObstacleLayer", {{"Course/Ring1", "Obstacle"}}, 0, {}},
                    RingCase{"DefaultLayer", {{"Course/Ring2", "Scenery"}}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Streaming, ARingCountsOnTopOfTheGoalsAlreadyPassed) {
  // Set to the full number of goals, so the next ring shows that the count is not capped: 8
  // becomes 9 and the label reads 9 / 8.
  Hud().goalsCount = 8;
  Enter("Course/Ring2", "Plane/Body");
  EXPECT_EQ(Obj("Canvas/LevelGoals/CurrentGoals").GetComponent<engine::Text>()->text, "9 / 8");
}

// ---------------------------------------------------------------- ground detail

struct GroundCase {
  // details also lists tiles that were not touched, with a count of 0, to show that they are left
  // alone.
  const char* name;
  std::vector<const char*> touched;                     // colliders touching the plane's volume, in order
  std::vector<std::pair<const char*, size_t>> details;  // tile, details it then carries
};

void PrintTo(const GroundCase& c, std::ostream* os) {
  *os << c.name;
}

class GroundDetail : public Streaming, public testing::WithParamInterface<GroundCase> {};

TEST_P(GroundDetail, IsAttachedOnceToEachGroundTileWithATemplate) {
  // The plane is the receiver here, since the component that reacts to ground sits on it and not
  // on the tiles.
  for (const char* tile : GetParam().touched) Enter("Plane", std::string("Ground/") + tile);
  for (const auto& [tile, count] : GetParam().details)
    EXPECT_EQ(ChildrenNamed(std::string("Ground/") + tile, std::string("Detail_") + tile), count) << tile;
  EXPECT_EQ(Errors(), 0u);
}

// Revisited touches Tile_A, Tile_B and Tile_A again and still expects one detail on each. Rock has
// a template but no Ground tag, so the template alone must not be enough.
INSTANTIATE_TEST_SUITE_P(
    Streaming, GroundDetail,
    testing::Values(GroundCase{"OneTile", {"Tile_A"}, {{"Tile_A", 1}, {"Tile_B", 0}}},
                    GroundCase{"Revisited", {"Tile_A", "Tile_B", "Tile_A"}, {{"Tile_A", 1}, {"Tile_B", 1}}},
                    GroundCase{"NoTemplate", {"Tile_Bare"}, {{"Tile_Bare", 0}}},
                    GroundCase{"NotGround", {"Rock"}, {{"Rock", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Streaming, GroundDetailSitsAtTheTilesOrigin) {
  // Tile_B stands at 1000 and is turned by 30 degrees, so a detail left at the world's origin or
  // at the template's own position would be caught.
  Enter("Plane", "Ground/Tile_B");
  const engine::Transform& tile = Obj("Ground/Tile_B").transform();
  // Has to hold before GetChild(0), and also shows that the detail is the only thing attached.
  ASSERT_EQ(tile.childCount(), 1);
  const engine::Transform& detail = tile.GetChild(0);
  EXPECT_EQ(detail.localPosition(), engine::vec3::zero);
  EXPECT_LT(glm::distance(detail.position(), tile.position()), 1e-3f);
}

// ---------------------------------------------------------------- through the physics world

// The plane as a kinematic body with its solid box and its trigger sphere, flown by moving it
// from one place of the world to the next: a city's volume, a ring, a ground tile.
std::vector<json> PhysicsWorld() {
  std::vector<json> objects = HudObjects();
  // As in World, this refers into the vector, so the plane is completed before anything else is
  // pushed.
  json& plane = objects.back();
  plane["components"].push_back({{"type", "DynamicGroundEnable"}});
  // Kinematic and without gravity, so the plane stays where a test puts it and is not pulled down
  // between the frames.
  plane["components"].push_back(
      {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}, {"useGravity", false}}}});
  plane["components"].push_back(
      {{"type", "SphereCollider"}, {"fields", {{"isTrigger", true}, {"radius", 3}}}});
  plane["children"] = json::array({Box("Body", 3)});
  // Takes the node by value and returns the changed copy, adding a trigger box next to the
  // component the node already has.
  auto volume = [](json node, const std::vector<float>& size) {
    node["components"].push_back(
        {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", size}}}});
    return node;
  };
  // With 20 units a side the volume reaches from 90 to 110 along x. The plane's sphere has a
  // radius of 3, so at the origin it is well clear of the city.
  objects.push_back(CitiesRoot({volume(CityNode("Alpha", "Alpha", {100, 0, 0}), {20, 20, 20})}));
  objects.push_back(CityHandlerNode({"Alpha"}));
  // Here the ring needs a real trigger box, because its contacts come from the physics steps.
  objects.push_back(volume(
      WithComponent("Ring1", "DisableOnEnter", json::object(), {{"position", {0, 0, 100}}}), {10, 10, 1}));
  objects.push_back(Box("Tile_A", 0, {{"tag", "Ground"}, {"position", {-100, 0, 0}}}));
  return objects;
}

class ThroughPhysics : public FlightSceneTest {
 protected:
  // Same order as in Streaming: the templates first, then the launch with the physics version of
  // the world.
  void SetUp() override {
    WriteCityTemplates(content);
    WriteTerrains(content);
    Launch(PhysicsWorld());
    LoadFlight();
  }
  // Puts the plane there and lets a few physics steps report what it touches.
  void FlyTo(const engine::Vec3& where) {
    Obj("Plane").transform().SetPosition(where);
    t->Frames(4);
  }
  size_t ChildrenNamed(const std::string& parent, const std::string& name) const {
    size_t n = 0;
    for (const auto& child : Obj(parent).children())
      if (child->name() == name) ++n;
    return n;
  }
};

TEST_F(ThroughPhysics, ThePlaneStreamsCitiesCountsRingsAndDetailsGroundOnceEach) {
  const engine::Vec3 home{0, 0, 0}, city{100, 0, 0}, ring{0, 0, 100}, tile{-100, 0, 0};
  FlyTo(home);
  // Nothing may be streamed while the plane stands clear of the city; otherwise the counts below
  // would prove nothing about entering it.
  EXPECT_EQ(ChildrenNamed("Cities/Alpha", "CityModel"), 0u);

  for (int visit = 1; visit <= 2; ++visit) {
    FlyTo(city);
    // The return to the origin between the stops ends the contact, so the second visit is a new
    // entry and not a continued one.
    FlyTo(home);
    FlyTo(ring);
    FlyTo(home);
    FlyTo(tile);
    FlyTo(home);
    // The same numbers are expected after both visits: the second round enters the city, the
    // ring's place and the tile again and must add nothing.
    EXPECT_EQ(ChildrenNamed("Cities/Alpha", "CityModel"), 1u) << "visit " << visit;
    EXPECT_EQ(Hud().goalsCount, 1) << "visit " << visit;
    EXPECT_FALSE(Obj("Ring1").activeSelf());
    EXPECT_EQ(ChildrenNamed("Tile_A", "Detail_Tile_A"), 1u) << "visit " << visit;
  }
  EXPECT_EQ(Obj("Canvas/LevelGoals/CurrentGoals").GetComponent<engine::Text>()->text, "1 / 8");
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace flight_ui_tests
