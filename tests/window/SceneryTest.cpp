// The world's scenery: the landscape lies on the ground tiles and covers the hills' colliders
// as one surface with no seam, woods scatter the same way every run, buildings read from
// content, and nothing drawn-only stands on a runway's line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/render/Building.h"
#include "engine/render/Forest.h"
#include "engine/render/Landscape.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/backend/SceneContent.h"
#include "engine/render/backend/TerrainMesh.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/GameObject.h"
#include "tests/support/TestRuntime.h"
#include "tests/window/WindowTestSupport.h"

namespace window_tests {
namespace {

using engine::Building;
using engine::Forest;
using engine::Landscape;
using engine::Vec3;
using engine::render_backend::BuildTerrainMesh;
using engine::render_backend::GatherScene;
using engine::render_backend::SceneContent;
using engine::render_backend::TerrainVertex;

constexpr int kFlightScene = 1;

// The real flight scene, loaded headless.
class FlightScenery : public testing::Test {
 protected:
  void SetUp() override {
    t_.rt().LoadSceneNow(kFlightScene);
    GatherScene(t_.rt(), content_);
    ASSERT_EQ(content_.landscapes.size(), 1u) << "the flight scene has one landscape";
    land_ = content_.landscapes.front();
  }
  engine::GameObject& Obj(const std::string& path) {
    engine::GameObject* o = t_.rt().FindObject(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Where a box collider's top face lies in the world, as x0, x1, z0, z1 and its height.
  struct Top {
    float x0, x1, z0, z1, y;
  };
  Top TopOf(const engine::GameObject& o) {
    const auto* box = o.GetComponent<engine::BoxCollider>();
    const Vec3 c = o.transform().position() + box->center, half = box->size * 0.5f;
    return {c.x - half.x, c.x + half.x, c.z - half.z, c.z + half.z, c.y + half.y};
  }
  bool UnderAHill(float x, float z) const {
    const float reach = land_->hillHalfWidth + land_->hillSkirt;
    for (const Vec3& h : land_->hills)
      if (std::abs(x - h.x) < reach && std::abs(z - h.y) < reach) return true;
    return false;
  }

  testing_support::TestRuntime t_;
  SceneContent content_;
  const Landscape* land_ = nullptr;
};

// The hard seam came from each tile drawing its own box in its own shade: now no tile draws
// anything, and the one surface over all of them lies exactly on their tops (height 0, the
// water's surface included) wherever no hill rises, so neighbouring tiles meet flush.
TEST_F(FlightScenery, TheLandscapeIsOneSurfaceLyingOnEveryGroundTile) {
  const auto& tiles = Obj("Ground").children();
  ASSERT_FALSE(tiles.empty());
  const engine::Vec2 lo = land_->gridMin(), hi = land_->gridMax();
  int sampled = 0;
  for (const auto& tile : tiles) {
    SCOPED_TRACE(tile->name());
    EXPECT_EQ(tile->GetComponent<engine::MeshRenderer>(), nullptr) << "a tile draws a shape of its own";
    const Top top = TopOf(*tile);
    EXPECT_FLOAT_EQ(top.y, 0.f);
    EXPECT_LE(lo.x, top.x0);
    EXPECT_GE(hi.x, top.x1);
    EXPECT_LE(lo.y, top.z0);
    EXPECT_GE(hi.y, top.z1);
    for (float x = top.x0; x <= top.x1; x += 125.f)
      for (float z = top.z0; z <= top.z1; z += 125.f) {
        if (UnderAHill(x, z)) continue;
        ++sampled;
        const float visible = std::max(land_->HeightAt(x, z), 0.f);
        ASSERT_EQ(visible, 0.f) << "at " << x << ", " << z;
      }
  }
  EXPECT_GT(sampled, 1000);
}

// A plane that hits a hill hits what it sees: the surface over each hill's collider is at
// least as high as the collider's top, all the way to its corners.
TEST_F(FlightScenery, EveryHillColliderLiesInsideItsHill) {
  const auto& hills = Obj("Hills").children();
  ASSERT_EQ(hills.size(), land_->hills.size());
  for (const auto& hill : hills) {
    SCOPED_TRACE(hill->name());
    const Top top = TopOf(*hill);
    for (float fx = 0.f; fx <= 1.f; fx += 0.125f)
      for (float fz = 0.f; fz <= 1.f; fz += 0.125f) {
        const float x = top.x0 + (top.x1 - top.x0) * fx, z = top.z0 + (top.z1 - top.z0) * fz;
        EXPECT_GE(land_->HeightAt(x, z), top.y) << "the collider shows through at " << x << ", " << z;
      }
  }
}

// The mesh the window draws: one grid over the whole landscape, every vertex where the
// landscape says, so the picture cannot step at a tile's edge.
TEST_F(FlightScenery, TheTerrainMeshIsOneGridFollowingTheLandscape) {
  std::vector<TerrainVertex> vertices;
  std::vector<uint32_t> indices;
  BuildTerrainMesh(*land_, vertices, indices, nullptr);
  ASSERT_GT(vertices.size(), 10000u);
  ASSERT_EQ(indices.size() % 3, 0u);
  for (uint32_t i : indices) ASSERT_LT(i, vertices.size());
  for (size_t k = 0; k < vertices.size(); k += 97) {
    const auto& v = vertices[k];
    EXPECT_FLOAT_EQ(v.position[1], land_->HeightAt(v.position[0], v.position[2]));
    EXPECT_FLOAT_EQ(v.surface[2], land_->WaterDepthAt(v.position[0], v.position[2]));
    EXPECT_NEAR(std::hypot(std::hypot(v.normal[0], v.normal[1]), v.normal[2]), 1.f, 1e-4f);
  }
}

// Trees and drawn-only buildings have no colliders, so none may stand where a pilot takes off
// or lands: within 60 of a runway's line from its middle to 1,000 beyond either end.
TEST_F(FlightScenery, NoTreeOrDrawnBuildingStandsOnARunwaysLine) {
  const engine::GameObject& cities = Obj("Cities");
  std::vector<std::pair<const engine::Transform*, float>> runways;
  for (const auto& city : cities.children())
    if (const engine::Transform* runway = city->transform().Find("Runway"))
      runways.emplace_back(runway, runway->gameObject().GetComponent<engine::BoxCollider>()->size.z * 0.5f);
  ASSERT_EQ(runways.size(), 6u);
  auto onALine = [&](const Vec3& p, float radius) {
    for (const auto& [runway, half] : runways) {
      const Vec3 d = p - runway->position();
      const float along = glm::dot(d, runway->forward()), across = glm::dot(d, runway->right());
      if (std::abs(along) < half + 1000.f && std::abs(across) < 60.f + radius) return true;
    }
    return false;
  };
  ASSERT_FALSE(content_.forests.empty());
  for (const Forest* f : content_.forests)
    EXPECT_FALSE(onALine(f->transform().position(), f->radius)) << f->gameObject().Path();
  // The city model, placed at each city as it streams in.
  const engine::Template* city = t_.engine().resources().LoadTemplate("City");
  ASSERT_NE(city, nullptr);
  int buildings = 0;
  for (const auto& [runway, half] : runways) {
    const engine::Transform& anchor = *runway->parent()->Find("WorldPosition");
    engine::GameObject& model = t_.rt().Instantiate(*city, anchor.position(), anchor.rotation());
    for (const Building* b : model.GetComponentsInChildren<Building>()) {
      ++buildings;
      // Walls and roof within this of the building's middle.
      const float reach = 0.6f * glm::length(b->size);
      EXPECT_FALSE(onALine(b->transform().position(), reach)) << b->gameObject().Path();
    }
  }
  EXPECT_GT(buildings, 6 * 100) << "cities of a dozen blocks";
}

// ---------------------------------------------------------------- woods

Forest& WoodIn(OneScene& s) {
  s.Load();
  return *s.Obj("Wood").GetComponent<Forest>();
}

TEST(ForestScatter, TheSameFieldsGiveTheSameTreesInsideTheCircle) {
  const json fields = {{"radius", 120}, {"count", 400}, {"seed", 7}, {"treeHeight", 15}, {"conifers", 0.25}};
  OneScene a(json::array({Object("Wood", {Component("Forest", fields)}, {{"position", {100, 2, -50}}})}));
  OneScene b(json::array({Object("Wood", {Component("Forest", fields)}, {{"position", {100, 2, -50}}})}));
  const auto trees = WoodIn(a).Trees(), again = WoodIn(b).Trees();
  ASSERT_EQ(trees.size(), again.size());
  EXPECT_GT(trees.size(), 240u) << "most of the trees asked for";
  EXPECT_LE(trees.size(), 400u);
  int conifers = 0;
  for (size_t i = 0; i < trees.size(); ++i) {
    const auto& t = trees[i];
    EXPECT_EQ(t.position, again[i].position);
    EXPECT_EQ(t.height, again[i].height);
    EXPECT_LE(std::hypot(t.position.x - 100.f, t.position.z + 50.f), 120.f + 1e-3f);
    EXPECT_FLOAT_EQ(t.position.y, 2.f) << "trees stand on the wood's height";
    EXPECT_GE(t.height, 15.f * 0.66f);
    EXPECT_LE(t.height, 15.f * 1.34f);
    conifers += t.conifer;
  }
  EXPECT_NEAR(static_cast<double>(conifers) / static_cast<double>(trees.size()), 0.25, 0.08);
}

TEST(ForestScatter, AnotherSeedScattersOtherwiseAndNoCountMeansNoTrees) {
  struct Case {
    const char* name;
    json fields;
    bool none;
  };
  const Case cases[] = {{"seed 8", {{"seed", 8}}, false},
                        {"no trees", {{"count", 0}}, true},
                        {"fewer than none", {{"count", -5}}, true}};
  OneScene base(json::array({Object("Wood", {Component("Forest")})}));
  const auto reference = WoodIn(base).Trees();
  ASSERT_FALSE(reference.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OneScene s(json::array({Object("Wood", {Component("Forest", c.fields)})}));
    const auto trees = WoodIn(s).Trees();
    if (c.none) {
      EXPECT_TRUE(trees.empty());
    } else {
      ASSERT_FALSE(trees.empty());
      EXPECT_NE(trees.front().position, reference.front().position);
    }
  }
}

// ---------------------------------------------------------------- buildings

TEST(BuildingContent, ReadsEveryFieldByNameAndIsGatheredOnlyWhenActive) {
  OneScene s(
      json::array({Object("Tower", {Component("Building", {{"size", {30, 90, 24}},
                                                           {"roof", "glass"},
                                                           {"facade", {0.5, 0.6, 0.7, 1}},
                                                           {"roofColor", {0.2, 0.2, 0.2, 1}},
                                                           {"floorHeight", 4},
                                                           {"litWindows", 0.3}})}),
                   Object("Shed", {Component("Building", {{"roof", "pitched"}})}, {{"active", false}})}));
  s.Load();
  const auto* b = s.Obj("Tower").GetComponent<Building>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->size, Vec3(30, 90, 24));
  EXPECT_EQ(b->roof, Building::Roof::Glass);
  EXPECT_FLOAT_EQ(b->facade.g, 0.6f);
  EXPECT_FLOAT_EQ(b->roofColor.r, 0.2f);
  EXPECT_FLOAT_EQ(b->floorHeight, 4.f);
  EXPECT_FLOAT_EQ(b->litWindows, 0.3f);
  SceneContent content;
  GatherScene(s.rt(), content);
  ASSERT_EQ(content.buildings.size(), 1u);
  EXPECT_EQ(content.buildings.front(), b);
  EXPECT_EQ(content.shapeCount(), 0u) << "a building is drawn by its own pass, not as a shape";
}

TEST(BuildingContent, AnUnknownRoofFailsTheLoadNamingTheEntry) {
  OneScene s(json::array({Object("Barn", {Component("Building", {{"roof", "dome"}})})}));
  try {
    s.rt().LoadSceneNow(0);
    FAIL() << "the scene loaded";
  } catch (const engine::ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("dome"), std::string::npos) << what;
    EXPECT_NE(what.find("Building.roof"), std::string::npos) << what;
  }
  for (auto roof : {Building::Roof::Flat, Building::Roof::Pitched, Building::Roof::Glass}) {
    Building::Roof back{};
    ASSERT_TRUE(Building::RoofFromName(Building::RoofName(roof), back));
    EXPECT_EQ(back, roof);
  }
}

}  // namespace
}  // namespace window_tests
