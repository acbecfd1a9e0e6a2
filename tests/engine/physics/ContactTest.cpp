// Collision reports: who hears them, what they say about the other side, how big the
// impulse is, and the layer matrix.
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/GameObject.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_tests {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vec3;

// Notes the body's velocity at each FixedUpdate (just before the step) and at the collision
// report (just after it).
class VelocityWatch : public engine::Component {
 public:
  std::vector<Vec3> beforeStep;
  Vec3 beforeHit{0.f};
  Vec3 afterHit{0.f};
  engine::Collision hit;
  int hits = 0;

  void FixedUpdate() override { beforeStep.push_back(gameObject().GetComponent<Rigidbody>()->velocity()); }
  void OnCollisionEnter(const engine::Collision& c) override {
    if (hits++ > 0) return;
    hit = c;
    beforeHit = beforeStep.back();
    afterHit = gameObject().GetComponent<Rigidbody>()->velocity();
  }
};

class Contacts : public PhysicsTest {};

TEST_F(Contacts, TheImpulseGrowsWithTheDropAndMatchesTheChangeOfMomentum) {
  constexpr float kMass = 3.f;
  std::vector<float> impulses;
  for (const float height : {1.f, 4.f}) {
    SCOPED_TRACE(height);
    Restart();
    Solid("Floor", {0, -1, 0}, {40, 2, 40});
    GameObject& box = BoxBody("Box", {0, 0.5f + height, 0}, {1, 1, 1}, kMass);
    auto& watch = box.AddComponent<VelocityWatch>();
    Steps(100);
    ASSERT_EQ(watch.hits, 1);
    // The solver's impulse is what changed the momentum in that step, gravity aside.
    const Vec3 expected = kMass * (watch.afterHit - watch.beforeHit - Vec3(0, -9.81f, 0) * kStep);
    EXPECT_GT(watch.hit.impulse.y, 0.f);  // it pushed the box up
    EXPECT_NEAR(glm::length(watch.hit.impulse), glm::length(expected), 0.05f * glm::length(expected));
    // And it is about the momentum of the fall: m sqrt(2 g h).
    EXPECT_NEAR(watch.hit.impulse.y, kMass * std::sqrt(2.f * 9.81f * height),
                0.15f * kMass * std::sqrt(2.f * 9.81f * height));
    EXPECT_GT(watch.hit.relativeVelocity.y, 0.f);  // the floor, as the box saw it, came up at it
    impulses.push_back(glm::length(watch.hit.impulse));
  }
  EXPECT_GT(impulses[1], 1.5f * impulses[0]);
}

TEST_F(Contacts, BothSidesHearOnceAndTheBodysObjectHearsForItsChildCollider) {
  GameObject& floor = Solid("Floor", {0, -1, 0}, {40, 2, 40}, kObstacles);
  Log(floor, "floor");
  GameObject& plane = GameObject::Create("PlaneRoot");
  plane.SetLayer(kPlane);
  plane.transform().SetPosition({0, 2, 0});
  auto& rb = plane.AddComponent<Rigidbody>();
  rb.mass = 2.f;
  Log(plane, "root");
  GameObject& part = Solid("Hull", {0, 2, 0}, {1, 1, 1}, kPlane, &plane.transform());
  ContactLog& partLog = Log(part, "hull");
  ContactLog& floorLog = *floor.GetComponent<ContactLog>();
  ContactLog& rootLog = *plane.GetComponent<ContactLog>();
  Steps(150);  // falls, lands, rests
  EXPECT_EQ(Journal(), (std::vector<std::string>{"floor:OnCollisionEnter:Hull", "hull:OnCollisionEnter:Floor",
                                                 "root:OnCollisionEnter:Floor"}));
  // The floor is told about the body: its collider, the body's object and layer.
  ASSERT_EQ(floorLog.collisions.size(), 1u);
  const engine::Collision& seenByFloor = floorLog.collisions[0];
  EXPECT_EQ(seenByFloor.collider, part.GetComponent<engine::BoxCollider>());
  EXPECT_EQ(seenByFloor.gameObject, &plane);
  EXPECT_EQ(seenByFloor.rigidbody, &rb);
  EXPECT_EQ(seenByFloor.layer, kPlane);
  EXPECT_LT(seenByFloor.impulse.y, 0.f);  // pushed down
  // The body's side is told about the floor, which has no body.
  for (const ContactLog* log : {&partLog, &rootLog}) {
    ASSERT_EQ(log->collisions.size(), 1u);
    const engine::Collision& c = log->collisions[0];
    EXPECT_EQ(c.collider, floor.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(c.gameObject, &floor);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_EQ(c.layer, kObstacles);
    EXPECT_TRUE(Near(c.impulse, -seenByFloor.impulse, 1e-4f));
    EXPECT_NEAR(c.point.y, 0.f, 0.05f);
  }
}

TEST_F(Contacts, TwoBodiesReportEachOtherWithTheirBodies) {
  Solid("Floor", {0, -1, 0}, {40, 2, 40});
  GameObject& lower = BoxBody("Lower", {0, 0.5f, 0}, {1, 1, 1});
  GameObject& upper = BoxBody("Upper", {0, 3, 0}, {1, 1, 1});
  ContactLog& lowerLog = Log(lower, "lower");
  ContactLog& upperLog = Log(upper, "upper");
  Steps(100);
  EXPECT_EQ(Count("upper", "OnCollisionEnter"), 1);
  ASSERT_EQ(Count("lower", "OnCollisionEnter"), 2);  // the floor, then the box landing on it
  EXPECT_EQ(upperLog.collisions[0].rigidbody, lower.GetComponent<Rigidbody>());
  EXPECT_EQ(lowerLog.collisions.back().rigidbody, upper.GetComponent<Rigidbody>());
  EXPECT_TRUE(Near(upper.transform().position(), {0, 1.5f, 0}, 0.03f));
}

TEST_F(Contacts, ThePairsInContactAreCountedFromTheLandingUntilTheyPart) {
  Solid("Floor", {0, -1, 0}, {40, 2, 40});
  GameObject& box = BoxBody("Box", {0, 2, 0}, {1, 1, 1});
  Trigger("Volume", {0, 0, 0}, {4, 4, 4});  // overlapping triggers are no contact
  Steps(10);
  EXPECT_EQ(world().touchingCount(), 0u);  // still falling
  Steps(60);
  EXPECT_EQ(world().touchingCount(), 1u);  // resting on the floor
  box.transform().SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(world().touchingCount(), 0u);
}

TEST_F(Contacts, LayersThatIgnoreEachOtherPassThrough) {
  struct Case {
    int bodyLayer;
    bool lands;
  } cases[] = {{kGhost, false}, {kDefault, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodyLayer);
    Restart();
    GameObject& floor = Solid("Floor", {0, -1, 0}, {40, 2, 40}, kPlane);
    Log(floor, "floor");
    GameObject& box = BoxBody("Box", {0, 2, 0}, {1, 1, 1}, 1.f, c.bodyLayer);
    Steps(60);
    EXPECT_EQ(Count("floor", "OnCollisionEnter"), c.lands ? 1 : 0);
    EXPECT_EQ(box.transform().position().y > 0.f, c.lands);
  }
}

TEST_F(Contacts, AnErrorInOneHandlerDoesNotKeepTheOthersFromTheirReports) {
  struct Throwing : engine::Component {
    void OnCollisionEnter(const engine::Collision&) override {
      throw std::runtime_error("boom in a handler");
    }
  };
  Solid("Floor", {0, -1, 0}, {40, 2, 40});
  GameObject& box = BoxBody("Box", {0, 1, 0}, {1, 1, 1});
  box.AddComponent<Throwing>();
  Log(box, "box");
  Steps(60);
  EXPECT_EQ(Count("box", "OnCollisionEnter"), 1);
  EXPECT_TRUE(t_->log().Contains(engine::LogLevel::Error, "boom in a handler"));
}

}  // namespace
}  // namespace physics_tests
