// Ray casts, ground made of height fields and meshes, static colliders that the game moves,
// and static content far from any body staying out of the simulation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/GameObject.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_tests {
namespace {

using engine::GameObject;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::Vec3;

class Queries : public PhysicsTest {};

TEST_F(Queries, ARayHitsTheNearestColliderOnItsMaskAndSkipsTriggers) {
  // Along +z from the origin: a trigger at 2, a Plane box at 5, an Obstacles box at 10.
  Trigger("Mist", {0, 0, 2}, {4, 4, 1});
  Solid("Near", {0, 0, 5}, {4, 4, 1}, kPlane);
  Solid("Far", {0, 0, 10}, {4, 4, 1}, kObstacles);
  struct Case {
    uint32_t mask;
    const char* hits;  // nullptr: nothing
    float distance;
  } cases[] = {
      {engine::layers::kAll, "Near", 4.5f},
      {engine::layers::GetMask({"Plane"}), "Near", 4.5f},
      {engine::layers::GetMask({"Obstacles"}), "Far", 9.5f},
      {engine::layers::GetMask({"Water", "Default"}), nullptr, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hits != nullptr ? c.hits : "nothing");
    RaycastHit hit;
    const bool found = engine::physics::Raycast({0, 0, 0}, {0, 0, 3}, 100.f, c.mask, &hit);
    ASSERT_EQ(found, c.hits != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.hits);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_TRUE(Near(hit.point, {0, 0, c.distance}, 1e-3f));
    EXPECT_TRUE(Near(hit.normal, {0, 0, -1}, 1e-3f));
  }
  EXPECT_FALSE(engine::physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.f));     // too short
  EXPECT_FALSE(engine::physics::Raycast({0, 0, 0}, {0, 0, -1}, 100.f));  // the other way
}

TEST_F(Queries, ARayMeetsATurnedBoxOnTheFaceItEnters) {
  // A 4 x 2 x 2 box at (0, 0, 10) turned 90 degrees about y (so 2 wide along x, 4 deep along
  // z), and a wall behind it at z = 20. A ray from inside the box meets only what lies beyond.
  GameObject& box = Solid("Box", {0, 0, 10}, {4, 2, 2});
  box.transform().SetRotation(glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0)));
  Solid("Wall", {0, 0, 20.5f}, {40, 40, 1});
  struct Case {
    const char* name;
    Vec3 from, direction;
    float reach;
    const char* hits;  // nullptr: nothing
    float distance;
    Vec3 normal;
  } cases[] = {
      {"head on", {0, 0, 0}, {0, 0, 1}, 100, "Box", 8, {0, 0, -1}},
      {"from above", {0, 10, 10}, {0, -1, 0}, 100, "Box", 9, {0, 1, 0}},
      {"from the side", {-10, 0.5f, 11.5f}, {1, 0, 0}, 100, "Box", 9, {-1, 0, 0}},
      {"slanted", {-2.5f, 0, 6}, {1, 0, 1}, 100, "Box", std::sqrt(2.f) * 2, {0, 0, -1}},
      {"past its edge", {1.2f, 0, 0}, {0, 0, 1}, 100, "Wall", 20, {0, 0, -1}},
      {"short of it", {0, 0, 0}, {0, 0, 1}, 7.5f, nullptr, 0, {0, 0, 0}},
      {"from inside", {0, 0, 10}, {0, 0, 1}, 100, "Wall", 10, {0, 0, -1}},
      {"over it", {-1, 5, 12}, {0, 0, 1}, 100, "Wall", 8, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool found = engine::physics::Raycast(c.from, c.direction, c.reach, engine::layers::kAll, &hit);
    ASSERT_EQ(found, c.hits != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.hits);
    EXPECT_NEAR(hit.distance, c.distance, 0.02f);
    EXPECT_TRUE(Near(hit.normal, c.normal, 0.02f));
  }
}

TEST_F(Queries, ARayHitsTheChildColliderOfABodyOnTheLayerAsked) {
  GameObject& body = GameObject::Create("Body");
  body.transform().SetPosition({0, 0, 10});
  body.AddComponent<Rigidbody>().useGravity = false;
  Solid("Front", {0, 0, 8}, {1, 1, 1}, kObstacles, &body.transform());
  Solid("Back", {0, 0, 12}, {1, 1, 1}, kPlane, &body.transform());
  Steps(1);
  RaycastHit hit;
  ASSERT_TRUE(
      engine::physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f, engine::layers::GetMask({"Plane"}), &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Back");
  EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
  ASSERT_TRUE(engine::physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f, engine::layers::kAll, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Front");
  EXPECT_EQ(hit.collider->attachedRigidbody(), body.GetComponent<Rigidbody>());
}

TEST_F(Queries, AHeightFieldLiesRowsAlongZAndColumnsAlongXFromItsObject) {
  // 3 columns (x) by 2 rows (z) over 20 x 10 from (100, 0, 50): heights rise along x in the
  // first row and are 4 higher in the second.
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().SetPosition({100, 0, 50});
  auto& terrain = ground.AddComponent<engine::TerrainCollider>();
  terrain.rows = 2;
  terrain.columns = 3;
  terrain.size = {20, 0, 10};
  terrain.heights = {0, 1, 2, 4, 5, 6};
  struct Case {
    float x, z, height;
  } cases[] = {{100, 50, 0}, {120, 50, 2}, {110, 50, 1}, {100, 60, 4}, {120, 60, 6}, {105, 50, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    RaycastHit hit;
    // Just inside the field, so edge samples are not missed.
    const float x = c.x + (c.x <= 110.f ? 1e-3f : -1e-3f);
    const float z = c.z + (c.z < 55.f ? 1e-3f : -1e-3f);
    ASSERT_TRUE(engine::physics::Raycast({x, 50, z}, {0, -1, 0}, 100.f, engine::layers::kAll, &hit));
    EXPECT_NEAR(hit.point.y, c.height, 0.01f);
  }
}

TEST_F(Queries, HeightFieldsAndMeshesHoldABodyUp) {
  struct Case {
    const char* ground;
    float restY;  // where a unit box comes to rest on it
  } cases[] = {{"terrain", 2.5f}, {"mesh", 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ground);
    Restart();
    GameObject& ground = GameObject::Create("Ground");
    if (std::string(c.ground) == "terrain") {
      ground.transform().SetPosition({-10, 0, -10});
      auto& terrain = ground.AddComponent<engine::TerrainCollider>();
      terrain.rows = 3;
      terrain.columns = 3;
      terrain.size = {20, 0, 20};
      terrain.heights = std::vector<float>(9, 2.f);
    } else {
      ground.transform().SetPosition({0, 1, 0});
      auto& mesh = ground.AddComponent<engine::MeshCollider>();
      mesh.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
      mesh.triangles = {0, 2, 1, 0, 3, 2};
    }
    GameObject& box = BoxBody("Box", {0, 6, 0}, {1, 1, 1});
    Steps(150);
    EXPECT_TRUE(Near(box.transform().position(), {0, c.restY, 0}, 0.03f));
  }
}

TEST_F(Queries, StaticCollidersFollowTheirObjectWhenTheGameMovesIt) {
  GameObject& site = GameObject::Create("Site");
  Solid("Wall", {0, 0, 5}, {4, 4, 1}, kDefault, &site.transform());
  RaycastHit hit;
  ASSERT_TRUE(engine::physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f, engine::layers::kAll, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  site.transform().SetPosition({0, 0, 10});  // the parent moves, the wall with it
  ASSERT_TRUE(engine::physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f, engine::layers::kAll, &hit));
  EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
  // A floor placed under the moved site holds a body where it is now.
  Solid("Floor", {0, -1, 30}, {4, 2, 4}, kDefault, &site.transform());
  site.transform().SetPosition({0, 0, 20});
  GameObject& box = BoxBody("Box", {0, 5, 40}, {1, 1, 1});
  Steps(100);
  EXPECT_TRUE(Near(box.transform().position(), {0, 0.5f, 40}, 0.02f));
}

TEST_F(Queries, StaticContentFarFromEveryBodyStaysOutOfTheSimulation) {
  // A hundred boxes a kilometre away and one under a falling body.
  for (int i = 0; i < 100; ++i)
    Solid("Far" + std::to_string(i), {1000.f + 3.f * static_cast<float>(i), 0, 1000}, {1, 1, 1});
  Solid("Floor", {0, -1, 0}, {10, 2, 10});
  GameObject& box = BoxBody("Box", {0, 3, 0}, {1, 1, 1});
  Steps(60);
  EXPECT_EQ(world().colliderCount(), 102u);
  EXPECT_EQ(world().simulatedCount(), 2u);  // the body and the floor it landed on
  // Ray casts still see everything.
  EXPECT_TRUE(engine::physics::Raycast({1150, 10, 1000}, {0, -1, 0}, 20.f));
  // Far content joins when the body gets there.
  box.transform().SetPosition({1000, 3, 1000});
  Steps(100);
  EXPECT_TRUE(Near(box.transform().position(), {1000, 1.f, 1000}, 0.02f));
  EXPECT_LT(world().simulatedCount(), 10u);
}

}  // namespace
}  // namespace physics_tests
