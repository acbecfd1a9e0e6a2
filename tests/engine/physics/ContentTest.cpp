// The physics components and the collision matrix as content gives them.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_tests {
namespace {

using engine::GameObject;
using engine::PhysicsSettings;
using nlohmann::json;

// Both helpers overwrite files that the fixture's constructor has already written, so each test
// starts from valid content and replaces only what it is about.
class Content : public PhysicsTest {
 protected:
  // A scene of one object per entry, then loaded.
  void LoadScene(const json& objects) {
    // The build settings list this scene alone, so the LoadSceneNow(0) inside Restart picks up the
    // new objects.
    Write("scenes/Empty", {{"scene", {{"objects", objects}}}});
    Restart();
  }
  PhysicsSettings Settings(const json& doc) {
    Write("config/physics", doc);
    // No Restart here: the document is parsed through the resources of the runtime already up, so
    // a ContentError comes straight from the loader.
    return engine::LoadPhysicsSettings(engine().resources());
  }
};

TEST_F(Content, EveryPhysicsComponentReadsItsFields) {
  LoadScene(json::array({
      {{"name", "Body"},
       {"components",
        {{{"type", "Rigidbody"},
          {"fields",
           {{"mass", 1500},
            {"drag", 0.5},
            {"angularDrag", 4},
            {"useGravity", false},
            {"isKinematic", true}}}},
         {{"type", "WheelCollider"},
          {"fields",
           {{"mass", 30},
            {"radius", 0.4},
            {"suspensionDistance", 0.25},
            {"suspensionSpring", {{"spring", 0}, {"damper", 0}}},
            {"motorTorque", 5},
            {"brakeTorque", 6}}}}}}},
  }));
  GameObject& body = *rt().FindObject("Body");
  const auto& rb = *body.GetComponent<engine::Rigidbody>();
  EXPECT_EQ(rb.mass, 1500.f);
  EXPECT_EQ(rb.drag, 0.5f);
  EXPECT_EQ(rb.angularDrag, 4.f);
  EXPECT_FALSE(rb.useGravity);
  EXPECT_TRUE(rb.isKinematic);
  const auto& wheel = *body.GetComponent<engine::WheelCollider>();
  EXPECT_EQ(wheel.mass, 30.f);
  // JSON holds 0.4 as a double; narrowing it gives the same float as the literal, which is why
  // exact comparison works.
  EXPECT_EQ(wheel.radius, 0.4f);
  EXPECT_EQ(wheel.suspensionDistance, 0.25f);
  EXPECT_EQ(wheel.suspensionSpring.spring, 0.f);
  EXPECT_EQ(wheel.suspensionSpring.damper, 0.f);
  EXPECT_EQ(wheel.suspensionSpring.targetPosition, 0.5f);  // left out: kept
  EXPECT_EQ(wheel.motorTorque, 5.f);
  EXPECT_EQ(wheel.brakeTorque, 6.f);
}

TEST_F(Content, ColliderShapesFromContentAreWhereAndAsLargeAsTheySay) {
  // Each shape sits on its own x; a ray along +z from z = -10 meets its near side.
  const auto at = [](float x, const json& component) {
    // The inner braces around component make a one-element array, the list form an object's
    // components take.
    return json{{"name", "X" + std::to_string(static_cast<int>(x))},
                {"position", {x, 0, 0}},
                {"components", {component}}};
  };
  LoadScene(json::array({
      at(0, {{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 2}}, {"center", {0, 0, 3}}}}}),
      at(10, {{"type", "SphereCollider"}, {"fields", {{"radius", 1.5}}}}),
      at(20, {{"type", "CapsuleCollider"}, {"fields", {{"radius", 0.5}, {"height", 4}, {"direction", 2}}}}),
      at(30, {{"type", "CapsuleCollider"}, {"fields", {{"radius", 0.5}, {"height", 4}, {"direction", 1}}}}),
      at(40, {{"type", "MeshCollider"},
              {"fields", {{"vertices", {{-1, -1, 1}, {1, -1, 1}, {0, 2, 1}}}, {"triangles", {0, 1, 2}}}}}),
      at(50, {{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 1}}, {"isTrigger", true}}}}),
  }));
  // From z = -10: the box spans z 2 to 4, so 12. The sphere starts at -1.5, so 8.5. A capsule's
  // height includes its caps, so along z (direction 2) it starts at -2, giving 8, while along y
  // (direction 1) only the radius faces the ray, giving 9.5. The triangle lies at z = 1, so 11.
  // The trigger is skipped by ray casts.
  struct Case {
    float x;
    float distance;  // -1: not hit
  } cases[] = {{0, 12.f}, {10, 8.5f}, {20, 8.f}, {30, 9.5f}, {40, 11.f}, {50, -1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    engine::RaycastHit hit;
    const bool found = engine::physics::Raycast({c.x, 0, -10}, {0, 0, 1}, 100.f, engine::layers::kAll, &hit);
    ASSERT_EQ(found, c.distance >= 0.f);
    if (found) {
      EXPECT_NEAR(hit.distance, c.distance, 0.02f);
    }
  }
}

TEST_F(Content, ABadSuspensionSpringIsAContentError) {
  // In turn: a key the spring does not have, a field of the wrong type, and a value that is not an
  // object.
  for (const json& spring : {json{{"stiffness", 3}}, json{{"spring", "hard"}}, json(5)}) {
    SCOPED_TRACE(spring.dump());
    Write("scenes/Empty",
          {{"scene",
            {{"objects",
              {{{"name", "W"},
                {"components",
                 {{{"type", "WheelCollider"}, {"fields", {{"suspensionSpring", spring}}}}}}}}}}}});
    // The scene is loaded inside Restart, so the error surfaces there. Restart begins by dropping
    // the old runtime, so the next round starts afresh even after a throw.
    EXPECT_THROW(Restart(), engine::ContentError);
  }
}

TEST_F(Content, TheCollisionMatrixTakesLayerNamesNumbersAndEveryLayer) {
  // A pair may mix a name and a number: Plane is layer 3 and is paired with 7, Obstacles. UI is
  // layer 5.
  const PhysicsSettings s =
      Settings({{"gravity", {0, -3, 1}}, {"ignore", Pairs({{"Plane", 7}, {"UI", "*"}})}});
  EXPECT_TRUE(Near(s.gravity, {0, -3, 1}, 0.f));
  EXPECT_FALSE(s.Collides(kPlane, kObstacles));
  // One listed pair has to work in both directions.
  EXPECT_FALSE(s.Collides(kObstacles, kPlane));
  EXPECT_TRUE(s.Collides(kPlane, kPlane));
  // The fixture's own file ignores this pair; the new document replaces that list rather than
  // adding to it.
  EXPECT_TRUE(s.Collides(kPlane, kGhost));
  for (int layer = 0; layer < 32; ++layer) EXPECT_FALSE(s.Collides(5, layer)) << layer;
  // A set bit means the layers collide. Bit 7 is cleared by the pair and bit 5 by UI's "*", which
  // leaves 0xFFFFFF5F; layers without a name stay set.
  EXPECT_EQ(s.CollisionMask(kPlane), ~((1u << kObstacles) | (1u << 5)));
}

TEST_F(Content, AMalformedCollisionMatrixIsAContentError) {
  // The cases are an unknown name, a pair of one, a number just past the last layer (31), a
  // fraction, an object where a list belongs, gravity with two components, gravity as text, a
  // misspelt key, and a document that is not an object.
  for (const json& doc : {json{{"ignore", Pairs({{"Plane", "Nowhere"}})}},
                          json{{"ignore", json::array({json::array({"Plane"})})}},
                          json{{"ignore", Pairs({{"Plane", 32}})}}, json{{"ignore", Pairs({{"Plane", 2.5}})}},
                          json{{"ignore", {{"Plane", "UI"}}}}, json{{"gravity", {0, -9.81}}},
                          json{{"gravity", "down"}}, json{{"ignores", json::array()}}, json::array()}) {
    SCOPED_TRACE(doc.dump());
    EXPECT_THROW(Settings(doc), engine::ContentError);
  }
}

TEST_F(Content, TheShippedSettingsHaveEarthGravityAndLeaveTheUIOutOfEverything) {
  engine::TypeRegistry types;
  // The fixture's engine reads the temporary folder, so the real assets need their own Resources.
  // The registry is declared first and therefore outlives it.
  engine::Resources shipped(testing_support::AssetsRoot(), types);
  const PhysicsSettings s = engine::LoadPhysicsSettings(shipped);
  EXPECT_TRUE(Near(s.gravity, {0, -9.81f, 0}, 1e-6f));
  const int ui = shipped.LayerByName("UI");
  // Stops the test before a negative index could reach Collides.
  ASSERT_GE(ui, 0);
  for (int layer = 0; layer < 32; ++layer) EXPECT_FALSE(s.Collides(ui, layer)) << layer;
  // The plane lands on plain ground.
  EXPECT_TRUE(s.Collides(shipped.LayerByName("Plane"), shipped.LayerByName("Default")));
}

}  // namespace
}  // namespace physics_tests
