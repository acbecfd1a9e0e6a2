// Wheels: ray-cast suspension, ground contact, drive and brake.
#include <gtest/gtest.h>

#include "engine/runtime/GameObject.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_tests {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vec3;
using engine::WheelCollider;

constexpr float kMass = 300.f;

class Wheels : public PhysicsTest {
 protected:
  // A 2 x 1 x 4 box body of 300 kg with three wheels 0.2 below its centre (radius 0.3,
  // suspension 0.4), over a floor whose top is at y = 0.
  GameObject& Cart(float spring, float damper) {
    Solid("Floor", {0, -1, 0}, {200, 2, 200});
    GameObject& cart = BoxBody("Cart", {0, 2, 0}, {2, 1, 4}, kMass);
    for (const Vec3& at : {Vec3(0, -0.2f, 1.5f), Vec3(-1, -0.2f, -1), Vec3(1, -0.2f, -1)}) {
      GameObject& w = GameObject::Create("Wheel", &cart.transform());
      w.transform().SetLocalPosition(at);
      auto& wheel = w.AddComponent<WheelCollider>();
      wheel.radius = 0.3f;
      wheel.suspensionDistance = 0.4f;
      wheel.suspensionSpring = {spring, damper, 0.f};
      wheels.push_back(&wheel);
    }
    return cart;
  }
  std::vector<WheelCollider*> wheels;
};

TEST_F(Wheels, WithoutSpringOrDamperTheWheelsPushNothingAndTheBodyRestsOnItsColliders) {
  GameObject& cart = Cart(0.f, 0.f);
  Steps(150);
  EXPECT_TRUE(Near(cart.transform().position(), {0, 0.5f, 0}, 0.02f));
  for (WheelCollider* w : wheels) {
    ASSERT_TRUE(w->isGrounded());
    engine::RaycastHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.point.y, 0.f, 0.02f);
    EXPECT_NEAR(hit.distance, 0.3f, 0.02f);
    EXPECT_TRUE(Near(hit.normal, {0, 1, 0}, 1e-3f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
  }
}

TEST_F(Wheels, ASpringHoldsTheBodyUpWhereItCarriesTheWeight) {
  constexpr float kSpring = 20000.f;
  GameObject& cart = Cart(kSpring, 1000.f);
  Steps(200);
  // Each wheel carries a third of the weight: k (0.9 - y) = m g / 3.
  EXPECT_NEAR(cart.transform().position().y, 0.9f - kMass * 9.81f / (3.f * kSpring), 0.02f);
  for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded());
  // Lifted clear of the ground, the wheels lose it.
  cart.transform().SetPosition({0, 5, 0});
  Steps(1);
  for (WheelCollider* w : wheels) {
    EXPECT_FALSE(w->isGrounded());
    engine::RaycastHit hit;
    EXPECT_FALSE(w->GetGroundHit(hit));
  }
}

TEST_F(Wheels, MotorTorqueDrivesAlongTheBodysForwardAndBrakesStopIt) {
  GameObject& cart = Cart(20000.f, 1000.f);
  cart.transform().SetEulerAngles({0, 90, 0});  // forward is world +x
  Steps(100);
  for (WheelCollider* w : wheels) w->motorTorque = 90.f;  // 300 N a wheel, 3 m/s^2 in all
  Steps(50);
  const Vec3 v = cart.GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, 3.f, 0.3f);
  EXPECT_NEAR(v.z, 0.f, 0.05f);
  for (WheelCollider* w : wheels) {
    w->motorTorque = 0.f;
    w->brakeTorque = 600.f;
  }
  Steps(50);
  EXPECT_LT(glm::length(cart.GetComponent<Rigidbody>()->velocity()), 0.1f);
}

TEST_F(Wheels, AWheelWithoutABodyDoesNothing) {
  Solid("Floor", {0, -1, 0}, {20, 2, 20});
  GameObject& stand = GameObject::Create("Stand");
  stand.transform().SetPosition({0, 0.2f, 0});
  auto& wheel = stand.AddComponent<WheelCollider>();
  Steps(5);
  EXPECT_FALSE(wheel.isGrounded());
}

}  // namespace
}  // namespace physics_tests
