// Trigger volumes: one enter and one exit per overlap, on both sides, the layer matrix, and
// colliders that leave the world in the middle of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/runtime/GameObject.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_tests {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vec3;
using Lines = std::vector<std::string>;

class Triggers : public PhysicsTest {
 protected:
  // A weightless box body at x = -5 heading through a trigger at the origin at 10 units/s.
  GameObject& Flyer(int layer = kDefault) {
    GameObject& box = BoxBody("Flyer", {-5, 0, 0}, {1, 1, 1}, 1.f, layer);
    auto* rb = box.GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({10, 0, 0});
    return box;
  }
};

TEST_F(Triggers, ABodyPassingThroughEntersOnceAndExitsOnceOnBothSides) {
  GameObject& gate = Trigger("Gate", {0, 0, 0}, {2, 4, 4});
  Log(gate, "gate");
  GameObject& flyer = Flyer();
  Log(flyer, "flyer");
  Steps(25);  // x = 0: inside
  EXPECT_EQ(Journal(), (Lines{"gate:OnTriggerEnter:Flyer", "flyer:OnTriggerEnter:Gate"}));
  Steps(50);  // x = 5: well out
  EXPECT_EQ(Journal(), (Lines{"gate:OnTriggerEnter:Flyer", "flyer:OnTriggerEnter:Gate",
                              "gate:OnTriggerExit:Flyer", "flyer:OnTriggerExit:Gate"}));
  // A trigger never pushes.
  EXPECT_NEAR(flyer.GetComponent<Rigidbody>()->velocity().x, 10.f, 1e-3f);
}

TEST_F(Triggers, TriggersOnLayersThatIgnoreTheBodyNeverFire) {
  GameObject& gate = Trigger("Gate", {0, 0, 0}, {2, 4, 4}, kPlane);
  Log(gate, "gate");
  Log(Flyer(kGhost), "flyer");
  Steps(100);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(Triggers, StaticCollidersWithoutABodyDoNotTriggerEachOther) {
  GameObject& gate = Trigger("Gate", {0, 0, 0}, {2, 4, 4});
  Log(gate, "gate");
  Solid("Pillar", {0, 0, 0}, {1, 1, 1});
  Steps(10);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(Triggers, ATriggerRidingABodyReportsTheStaticCollidersItSweepsOver) {
  // The ground sensor of a plane: a big trigger sphere on a child of the body, finding tiles.
  for (int i = 0; i < 4; ++i)
    Solid("Tile" + std::to_string(i), {20.f * static_cast<float>(i), -1, 0}, {20, 2, 20});
  GameObject& plane = Flyer();
  plane.transform().SetPosition({-30, 5, 0});
  plane.GetComponent<Rigidbody>()->SetVelocity({40, 0, 0});
  GameObject& sensor = GameObject::Create("Sensor", &plane.transform());
  sensor.transform().SetLocalPosition({0, 0, 0});
  auto& sphere = sensor.AddComponent<engine::SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = 8.f;
  Log(sensor, "sensor");
  Steps(100);  // from x = -30 to x = 50
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(
        std::count(Journal().begin(), Journal().end(), "sensor:OnTriggerEnter:Tile" + std::to_string(i)), 1)
        << i;
  EXPECT_EQ(Count("sensor", "OnTriggerExit"), 2);  // tiles 0 and 1 are left behind
}

TEST_F(Triggers, AKinematicBodyMeetsStaticTriggersAndTheTriggerRidingItMeetsEverything) {
  // Another player's plane as this client sees it: a kinematic box placed along its stream
  // through what lies at the origin, with or without a trigger sphere riding it. Its solid
  // box can only report with triggers, so only static triggers are brought in around it; a
  // trigger riding it reports solid statics too, which are brought in around that.
  const struct Case {
    const char* what;
    bool targetIsTrigger;
    bool sensor;
    int targetEnters;  // OnTriggerEnter heard by the target (and as many exits)
    int copyEnters;    // by the copy's object (its own box or the sensor under it)
    int simulatedAtTarget;
  } cases[] = {
      {"a static trigger", true, false, 1, 1, 2},      // the copy, and the trigger brought in
      {"a static solid", false, false, 0, 0, 1},       // the copy alone: the solid is never brought in
      {"a solid, by a sensor", false, true, 1, 1, 3},  // the copy, its sensor and the solid
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    GameObject& target =
        c.targetIsTrigger ? Trigger("Target", {0, 0, 0}, {2, 4, 4}) : Solid("Target", {0, 0, 0}, {2, 4, 4});
    Log(target, "target");
    GameObject& copy = BoxBody("Copy", {-6, 0, 0}, {1, 1, 1});
    Rigidbody& rb = *copy.GetComponent<Rigidbody>();
    rb.SetKinematic(true);
    rb.SetUseGravity(false);
    Log(copy, "copy");
    if (c.sensor) {
      GameObject& sensor = GameObject::Create("Sensor", &copy.transform());
      auto& sphere = sensor.AddComponent<engine::SphereCollider>();
      sphere.isTrigger = true;
      sphere.radius = 1.5f;
    }
    size_t simulatedAtTarget = 0;
    for (int i = 1; i <= 60; ++i) {
      copy.transform().SetPosition({-6.f + 0.2f * static_cast<float>(i), 0, 0});
      Steps(1);
      if (i == 30) simulatedAtTarget = world().simulatedCount();
    }
    EXPECT_EQ(Count("target", "OnTriggerEnter"), c.targetEnters);
    EXPECT_EQ(Count("target", "OnTriggerExit"), c.targetEnters);
    EXPECT_EQ(Count("copy", "OnTriggerEnter"), c.copyEnters);
    EXPECT_EQ(Count("copy", "OnTriggerExit"), c.copyEnters);
    EXPECT_EQ(Count("target", "OnCollisionEnter") + Count("copy", "OnCollisionEnter"), 0);
    EXPECT_EQ(simulatedAtTarget, static_cast<size_t>(c.simulatedAtTarget));
  }
}

TEST_F(Triggers, ShapesOverlapWhereTheirSurfacesMeetWhateverTheirKind) {
  // A trigger and a partner a gap apart along the axis between them (negative: overlapping),
  // or the partner deep inside the trigger. One of the two moves: a kinematic body carrying
  // the partner past a still trigger, or the trigger riding a body over still ground.
  enum class Kind { Box, Sphere, Capsule, Terrain, Mesh };
  struct Case {
    const char* name;
    Kind trigger;
    bool triggerRides;  // on a body (else static)
    Kind partner;       // a unit box on a body, or static ground at y = 0
    float gap;
    bool deep;
    bool enters;
  } cases[] = {
      {"sphere, box apart", Kind::Sphere, false, Kind::Box, 0.05f, false, false},
      {"sphere, box touching", Kind::Sphere, false, Kind::Box, -0.05f, false, true},
      {"sphere, box inside", Kind::Sphere, false, Kind::Box, 0.f, true, true},
      {"box, box apart", Kind::Box, false, Kind::Box, 0.05f, false, false},
      {"box, box touching", Kind::Box, false, Kind::Box, -0.05f, false, true},
      {"box, box inside", Kind::Box, false, Kind::Box, 0.f, true, true},
      {"capsule, box apart", Kind::Capsule, false, Kind::Box, 0.05f, false, false},
      {"capsule, box touching", Kind::Capsule, false, Kind::Box, -0.05f, false, true},
      {"riding sphere, terrain apart", Kind::Sphere, true, Kind::Terrain, 0.05f, false, false},
      {"riding sphere, terrain touching", Kind::Sphere, true, Kind::Terrain, -0.05f, false, true},
      {"riding box, terrain touching", Kind::Box, true, Kind::Terrain, -0.05f, false, true},
      {"riding sphere, mesh apart", Kind::Sphere, true, Kind::Mesh, 0.05f, false, false},
      {"riding sphere, mesh touching", Kind::Sphere, true, Kind::Mesh, -0.05f, false, true},
      {"riding box, static box touching", Kind::Box, true, Kind::Box, -0.05f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // The trigger: a 2-unit box, a sphere of radius 1, or an upright capsule of radius 1.
    GameObject& trigger = GameObject::Create("Trigger");
    const float half = 1.f;  // its extent towards the partner
    if (c.trigger == Kind::Box) trigger.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
    if (c.trigger == Kind::Sphere) trigger.AddComponent<engine::SphereCollider>().radius = 1.f;
    if (c.trigger == Kind::Capsule) {
      auto& capsule = trigger.AddComponent<engine::CapsuleCollider>();
      capsule.radius = 1.f;
      capsule.height = 4.f;
    }
    trigger.GetComponent<engine::Collider>()->isTrigger = true;
    Log(trigger, "trigger");
    GameObject* mover = nullptr;
    if (!c.triggerRides) {
      // A kinematic unit box beside the still trigger, along +x.
      mover = &BoxBody("Partner", {c.deep ? 0.f : half + 0.5f + c.gap, 0, 0}, {1, 1, 1});
      mover->GetComponent<Rigidbody>()->isKinematic = true;
    } else {
      // The trigger rides a kinematic body with no collider of its own, above the ground.
      GameObject& body = GameObject::Create("Carrier");
      body.AddComponent<Rigidbody>().isKinematic = true;
      trigger.transform().SetParent(&body.transform(), false);
      body.transform().SetPosition({0, half + c.gap, 0});
      mover = &body;
      if (c.partner == Kind::Box) Solid("Partner", {0, -0.5f, 0}, {4, 1, 4});
      if (c.partner == Kind::Terrain) {
        GameObject& ground = GameObject::Create("Partner");
        ground.transform().SetPosition({-10, 0, -10});
        auto& terrain = ground.AddComponent<engine::TerrainCollider>();
        terrain.rows = 3;
        terrain.columns = 3;
        terrain.size = {20, 0, 20};
        terrain.heights = std::vector<float>(9, 0.f);
      }
      if (c.partner == Kind::Mesh) {
        auto& mesh = GameObject::Create("Partner").AddComponent<engine::MeshCollider>();
        mesh.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
        mesh.triangles = {0, 2, 1, 0, 3, 2};
      }
    }
    Steps(3);
    EXPECT_EQ(Count("trigger", "OnTriggerEnter"), c.enters ? 1 : 0);
    // Taken far away, the partner leaves the trigger.
    mover->transform().SetPosition({0, 50, 0});
    Steps(3);
    EXPECT_EQ(Count("trigger", "OnTriggerExit"), c.enters ? 1 : 0);
    EXPECT_EQ(Count("trigger", "OnTriggerEnter"), c.enters ? 1 : 0);
  }
}

TEST_F(Triggers, OnlyTheChildCollidersOnLayersThatMeetTheTriggerFireIt) {
  // A body's two parts, both inside the trigger: one on a layer that ignores the trigger's.
  GameObject& gate = Trigger("Gate", {0, 0, 0}, {6, 6, 6}, kPlane);
  Log(gate, "gate");
  GameObject& body = GameObject::Create("Body");
  body.AddComponent<Rigidbody>().isKinematic = true;
  Solid("Seen", {-1, 0, 0}, {1, 1, 1}, kDefault, &body.transform());
  Solid("Unseen", {1, 0, 0}, {1, 1, 1}, kGhost, &body.transform());
  Steps(3);
  EXPECT_EQ(Journal(), (Lines{"gate:OnTriggerEnter:Seen"}));
}

TEST_F(Triggers, LeavingTheWorldMidOverlapEndsTheOverlap) {
  // A deactivated collider still exists: the trigger hears it leave. A destroyed one ends its
  // overlaps silently, and nothing reaches the components that went with it.
  struct Case {
    const char* how;
    int gateExits;
  } cases[] = {{"deactivate", 1}, {"destroy", 0}, {"disable collider", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Restart();
    GameObject& gate = Trigger("Gate", {0, 0, 0}, {2, 4, 4});
    Log(gate, "gate");
    GameObject& flyer = Flyer();
    Log(flyer, "flyer");
    Steps(25);
    ASSERT_EQ(Count("gate", "OnTriggerEnter"), 1);
    const std::string how = c.how;
    if (how == "deactivate") flyer.SetActive(false);
    if (how == "destroy") engine::Destroy(&flyer);
    if (how == "disable collider") flyer.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    Steps(60);
    EXPECT_EQ(Count("gate", "OnTriggerExit"), c.gateExits);
    EXPECT_EQ(Count("flyer", "OnTriggerExit"), 0);
    EXPECT_EQ(Count("gate", "OnTriggerEnter"), 1);
  }
}

TEST_F(Triggers, AHandlerThatDeactivatesItsOwnTriggerIsSafe) {
  // Like a goal ring that switches itself off when the plane flies through.
  struct SwitchOff : engine::Component {
    void OnTriggerEnter(engine::Collider&) override { gameObject().SetActive(false); }
  };
  struct DestroyOther : engine::Component {
    void OnTriggerEnter(engine::Collider& other) override { engine::Destroy(&other.gameObject()); }
  };
  GameObject& ring = Trigger("Ring", {0, 0, 0}, {2, 4, 4});
  Log(ring, "ring");
  ring.AddComponent<SwitchOff>();
  GameObject& mine = Trigger("Mine", {10, 0, 0}, {2, 4, 4});
  mine.AddComponent<DestroyOther>();
  engine::Ref<GameObject> flyer(&Flyer());
  Log(*flyer, "flyer");
  Steps(150);  // through the ring, into the mine
  EXPECT_FALSE(ring.activeSelf());
  EXPECT_EQ(flyer.get(), nullptr);
  EXPECT_EQ(Journal(), (Lines{"ring:OnTriggerEnter:Flyer", "flyer:OnTriggerEnter:Ring",
                              "flyer:OnTriggerExit:Ring", "flyer:OnTriggerEnter:Mine"}));
}

}  // namespace
}  // namespace physics_tests
