// Rigid bodies: gravity and resting, forces by mode, kinematic bodies, moves, teleports, the
// centre of mass and the paused clock.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/GameObject.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_tests {
namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using engine::Vec3;

class Bodies : public PhysicsTest {
 protected:
  Rigidbody& Rb(GameObject& obj) { return *obj.GetComponent<Rigidbody>(); }
  // The floor: a static box whose top is at y = 0.
  GameObject& Floor() { return Solid("Floor", {0, -1, 0}, {40, 2, 40}); }
};

TEST_F(Bodies, ABodyFallsUnderGravityAndComesToRestOnAStaticBox) {
  Floor();
  GameObject& box = BoxBody("Box", {0, 5, 0}, {1, 1, 1});
  Steps(10);
  const float fallen = 5.f - box.transform().position().y;
  // 0.2 s of free fall: g t^2 / 2 with t = 0.2, give or take the step.
  EXPECT_NEAR(fallen, 0.5f * 9.81f * 0.2f * 0.2f, 0.03f);
  Steps(140);
  EXPECT_TRUE(Near(box.transform().position(), {0, 0.5f, 0}, 0.02f));
  EXPECT_LT(glm::length(Rb(box).velocity()), 0.05f);
}

TEST_F(Bodies, WithoutGravityABodyFloatsAndKeepsItsVelocity) {
  GameObject& box = BoxBody("Box", {0, 5, 0}, {1, 1, 1});
  Rb(box).SetUseGravity(false);
  Steps(50);
  EXPECT_TRUE(Near(box.transform().position(), {0, 5, 0}, 1e-4f));
  Rb(box).SetVelocity({1, 0, 0});
  Steps(50);
  EXPECT_TRUE(Near(box.transform().position(), {1, 5, 0}, 0.01f));
}

TEST_F(Bodies, EachForceModeChangesTheVelocityByItsOwnRule) {
  struct Case {
    ForceMode mode;
    float mass;
    float expectedDv;  // after one step of a 10-unit push along x
  } cases[] = {
      {ForceMode::Force, 2.f, 10.f / 2.f * kStep},
      {ForceMode::Acceleration, 2.f, 10.f * kStep},
      {ForceMode::Impulse, 2.f, 10.f / 2.f},
      {ForceMode::VelocityChange, 2.f, 10.f},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    GameObject& box = BoxBody("Box" + std::to_string(i), {10.f * static_cast<float>(i), 5, 0}, {1, 1, 1});
    ++i;
    Rigidbody& rb = Rb(box);
    rb.mass = c.mass;  // a field set directly is picked up at the step
    rb.useGravity = false;
    rb.AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expectedDv, 1e-3f);
    Steps(1);  // forces last one step
    EXPECT_NEAR(rb.velocity().x, c.expectedDv, 1e-3f);
  }
}

TEST_F(Bodies, RelativeForcesAndTorquesActInTheBodysOwnFrame) {
  GameObject& box = BoxBody("Box", {0, 5, 0}, {1, 1, 1});
  box.transform().SetEulerAngles({0, 90, 0});  // its forward is world +x
  Rigidbody& rb = Rb(box);
  rb.SetUseGravity(false);
  rb.angularDrag = 0.f;
  rb.AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
  rb.AddRelativeTorque({0, 0, 2}, ForceMode::VelocityChange);  // about its forward: world x
  Steps(1);
  EXPECT_TRUE(Near(rb.velocity(), {3, 0, 0}, 1e-3f));
  EXPECT_TRUE(Near(rb.angularVelocity(), {2, 0, 0}, 1e-3f));
}

// In free flight a torque turns a body about its inertia in the world: a turned box with
// three different sides picks up I⁻¹·T·dt, with I its principal inertia turned with it.
TEST_F(Bodies, ATorqueTurnsAFreeBodyAboutItsInertiaInTheWorld) {
  const Vec3 size{1, 2, 4};
  const float mass = 3.f;
  GameObject& box = BoxBody("Box", {0, 5, 0}, size, mass);
  box.transform().SetEulerAngles({30, 45, 60});
  Rigidbody& rb = Rb(box);
  rb.SetUseGravity(false);
  rb.angularDrag = 0.f;
  Steps(1);
  const Vec3 torque{1, 2, 3};
  rb.AddTorque(torque, ForceMode::Force);
  Steps(1);
  const Vec3 sq = size * size;
  const Vec3 principal = Vec3(sq.y + sq.z, sq.x + sq.z, sq.x + sq.y) * (mass / 12.f);
  const glm::mat3 turn = glm::mat3_cast(box.transform().rotation());
  const Vec3 local = glm::transpose(turn) * torque;
  const Vec3 expected = turn * (local / principal) * static_cast<float>(engine::Time::kFixedDeltaTime);
  EXPECT_TRUE(Near(rb.angularVelocity(), expected, 1e-4f));
  EXPECT_TRUE(Near(rb.velocity(), {0, 0, 0}, 1e-6f));
}

TEST_F(Bodies, DragSlowsABodyDown) {
  GameObject& box = BoxBody("Box", {0, 5, 0}, {1, 1, 1});
  Rigidbody& rb = Rb(box);
  rb.SetUseGravity(false);
  rb.drag = 1.f;
  rb.SetVelocity({10, 0, 0});
  Steps(50);
  EXPECT_NEAR(rb.velocity().x, 10.f * std::pow(1.f - kStep, 50.f), 0.05f);
}

TEST_F(Bodies, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
  Floor();
  GameObject& pusher = BoxBody("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
  Rb(pusher).SetKinematic(true);
  GameObject& crate = BoxBody("Crate", {0, 0.5f, 0}, {1, 1, 1});
  Steps(5);
  EXPECT_TRUE(Near(pusher.transform().position(), {-3, 0.5f, 0}, 1e-4f));  // no gravity on it
  for (int i = 0; i < 100; ++i) {
    pusher.transform().SetPosition({-3.f + 0.04f * static_cast<float>(i + 1), 0.5f, 0});
    Steps(1);
  }
  // The pusher went to x = 1 along its transform; the crate was shoved ahead of it.
  EXPECT_TRUE(Near(pusher.transform().position(), {1, 0.5f, 0}, 1e-4f));
  EXPECT_GT(crate.transform().position().x, 1.5f);
}

TEST_F(Bodies, MovePositionArrivesInOneStep) {
  // Kinematic, dynamic without gravity, and dynamic resting on the floor (moved along it).
  struct Case {
    const char* name;
    bool kinematic;
    bool gravity;
    Vec3 start;
    Vec3 move;
  } cases[] = {{"kinematic", true, true, {20, 5, 0}, {1, 0.5f, -2}},
               {"floating", false, false, {0, 5, 0}, {1, 0.5f, -2}},
               {"resting", false, true, {-10, 0.5f, 0}, {0.4f, 0, 0.3f}}};
  Floor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& box = BoxBody(c.name, c.start, {1, 1, 1});
    Rigidbody& rb = Rb(box);
    rb.SetKinematic(c.kinematic);
    rb.SetUseGravity(c.gravity);
    Steps(10);
    const Vec3 target = box.transform().position() + c.move;
    rb.MovePosition(target);
    rb.MoveRotation(engine::EulerToQuat({0, 30, 0}));
    Steps(1);
    EXPECT_TRUE(Near(box.transform().position(), target, 2e-3f));
    EXPECT_LT(DegreesBetween(box.transform().rotation(), engine::EulerToQuat({0, 30, 0})), 0.05f);
    if (!c.kinematic) {
      EXPECT_LT(glm::length(rb.velocity()), 0.05f);  // a move is not a velocity
    }
  }
}

TEST_F(Bodies, ABodyMovedAlongEveryStepStillFalls) {
  // The flight model moves the plane along its nose each step and lets gravity drop it.
  GameObject& box = BoxBody("Box", {0, 50, 0}, {1, 1, 1});
  Rigidbody& rb = Rb(box);
  for (int i = 0; i < 50; ++i) {
    rb.MovePosition(box.transform().position() + Vec3(0, 0, 0.4f));
    rb.AddForce({0, -9.81f, 0}, ForceMode::Acceleration);  // forces act as well: twice the fall
    Steps(1);
  }
  const Vec3 p = box.transform().position();
  EXPECT_NEAR(p.z, 20.f, 1e-3f);
  EXPECT_NEAR(50.f - p.y, 9.81f * 1.f * 1.f, 0.3f);  // 2 g t^2 / 2 after one second
  EXPECT_NEAR(rb.velocity().y, -2.f * 9.81f, 0.05f);
}

TEST_F(Bodies, MovePositionStopsAtAWallItSweepsIntoAndReportsTheHit) {
  // A wall much thinner than one step of the move: without the sweep the box would jump it.
  GameObject& wall = Solid("Wall", {10, 0, 0}, {0.2f, 10, 10});
  Log(wall, "wall");
  GameObject& box = BoxBody("Box", {0, 0, 0}, {1, 1, 1});
  Log(box, "box");
  Rigidbody& rb = Rb(box);
  rb.SetUseGravity(false);
  for (int i = 0; i < 5; ++i) {
    rb.MovePosition(box.transform().position() + Vec3(15, 0, 0));
    Steps(1);
  }
  EXPECT_LT(box.transform().position().x, 10.f - 0.1f - 0.5f + 0.05f);
  EXPECT_GT(box.transform().position().x, 9.f);
  EXPECT_EQ(Count("box", "OnCollisionEnter"), 1);
  EXPECT_EQ(Count("wall", "OnCollisionEnter"), 1);
  // Met at the speed of the move: 15 units in a step of a 1-unit mass.
  const engine::Collision& hit = box.GetComponent<ContactLog>()->collisions.at(0);
  EXPECT_NEAR(hit.impulse.x, -15.f / kStep, 0.05f * 15.f / kStep);
}

TEST_F(Bodies, TransformChangesBetweenStepsArePickedUpAsTeleports) {
  Floor();
  GameObject& box = BoxBody("Box", {0, 0.5f, 0}, {1, 1, 1});
  Steps(20);
  box.transform().SetPosition({5, 3, 2});
  box.transform().SetEulerAngles({0, 45, 0});
  Steps(1);
  // From there it falls, turned as it was set; it does not go back.
  const Vec3 p = box.transform().position();
  EXPECT_NEAR(p.x, 5.f, 1e-3f);
  EXPECT_NEAR(p.z, 2.f, 1e-3f);
  EXPECT_LT(p.y, 3.f);
  EXPECT_GT(p.y, 2.9f);
  EXPECT_LT(DegreesBetween(box.transform().rotation(), engine::EulerToQuat({0, 45, 0})), 0.05f);
  Steps(100);
  EXPECT_TRUE(Near(box.transform().position(), {5, 0.5f, 2}, 0.02f));
}

TEST_F(Bodies, ABodyUnderAMovedParentFollowsIt) {
  GameObject& holder = GameObject::Create("Holder");
  GameObject& box = BoxBody("Box", {0, 5, 0}, {1, 1, 1});
  box.transform().SetParent(&holder.transform());
  Rb(box).SetUseGravity(false);
  Steps(2);
  holder.transform().SetPosition({0, 0, 7});
  Steps(1);
  EXPECT_TRUE(Near(box.transform().position(), {0, 5, 7}, 1e-3f));
}

TEST_F(Bodies, TheCentreOfMassDecidesHowAnOffCentreForceTurnsTheBody) {
  // An upward push at x = 1 turns the body about z: counter-clockwise seen from +z when the
  // centre of mass is left of the push, not at all under it, the other way right of it.
  struct Case {
    float centreX;
    int turn;  // sign of the angular velocity about z
  } cases[] = {{0.f, 1}, {1.f, 0}, {2.f, -1}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centreX);
    const float x0 = 10.f * static_cast<float>(i);
    GameObject& body = BoxBody("Body" + std::to_string(i++), {x0, 5, 0}, {3, 0.5f, 0.5f});
    Rigidbody& rb = Rb(body);
    rb.SetUseGravity(false);
    Steps(1);
    rb.SetCenterOfMass({c.centreX, 0, 0});
    rb.AddForceAtPosition({0, 100, 0}, {x0 + 1.f, 5, 0}, ForceMode::Impulse);
    Steps(1);
    const float wz = rb.angularVelocity().z;
    if (c.turn == 0) {
      EXPECT_NEAR(wz, 0.f, 1e-3f);
    } else {
      EXPECT_GT(wz * static_cast<float>(c.turn), 1.f);
    }
    EXPECT_NEAR(rb.velocity().y, 100.f, 0.01f);  // the push moves it the same in every case
  }
}

TEST_F(Bodies, ATimeScaleOfZeroStepsNothing) {
  GameObject& box = BoxBody("Box", {0, 5, 0}, {1, 1, 1});
  Rb(box).SetVelocity({3, 0, 0});
  rt().time().timeScale = 0.f;
  Steps(30);
  EXPECT_TRUE(Near(box.transform().position(), {0, 5, 0}, 1e-6f));
  rt().time().timeScale = 1.f;
  Steps(1);
  EXPECT_GT(box.transform().position().x, 0.05f);
}

TEST_F(Bodies, ADisabledBodyLeavesItsCollidersStaticAndAnEnabledOneTakesThemBack) {
  Floor();
  GameObject& box = BoxBody("Box", {0, 3, 0}, {1, 1, 1});
  Rb(box).SetEnabled(false);
  Steps(20);
  EXPECT_TRUE(Near(box.transform().position(), {0, 3, 0}, 1e-6f));
  EXPECT_EQ(world().bodyCount(), 0u);
  Rb(box).SetEnabled(true);
  Steps(100);
  EXPECT_TRUE(Near(box.transform().position(), {0, 0.5f, 0}, 0.02f));
}

}  // namespace
}  // namespace physics_tests
