#pragma once
// A runtime on a small content folder of the physics tests' own (layers, a collision matrix
// with one ignored pair, an empty scene), helpers that place boxes, triggers and bodies, and
// a component that notes every contact report it gets in a shared journal.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestRuntime.h"

namespace physics_tests {

// Layers of the test content: the real ones plus "Ghost" (9), which ignores "Plane" (3).
inline constexpr int kDefault = 0;
inline constexpr int kPlane = 3;
inline constexpr int kObstacles = 7;
inline constexpr int kGhost = 9;
inline constexpr float kStep = 0.02f;

// "label:OnTriggerEnter:Other" lines, in delivery order.
std::vector<std::string>& Journal();

class ContactLog : public engine::Component {
 public:
  std::string label;
  std::vector<engine::Collision> collisions;

  void OnCollisionEnter(const engine::Collision& c) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

// An "ignore" list of layer pairs (braces alone would read as a JSON object).
nlohmann::json Pairs(std::initializer_list<std::pair<nlohmann::json, nlohmann::json>> pairs);

// Journal lines for one label and hook.
int Count(const std::string& label, const std::string& hook);

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest();
  ~PhysicsTest() override;

  engine::Runtime& rt() { return t_->rt(); }

  engine::Engine& engine() { return t_->engine(); }
  engine::PhysicsWorld& world() { return engine().physics(); }
  void Steps(int n) { t_->Frames(n, engine::Time::kFixedDeltaTime); }  // one fixed step each

  // A static box (no rigid body), a trigger box, and a dynamic box body.
  engine::GameObject& Solid(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                            int layer = kDefault, engine::Transform* parent = nullptr);
  engine::GameObject& Trigger(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                              int layer = kDefault);
  engine::GameObject& BoxBody(const std::string& name, const engine::Vec3& position, const engine::Vec3& size,
                              float mass = 1.f, int layer = kDefault);
  ContactLog& Log(engine::GameObject& obj, const std::string& label);

  testing_support::TempFolder content_;
  std::unique_ptr<testing_support::TestRuntime> t_;

  // Writes a content file, for the tests that start their own runtime.
  void Write(const std::string& path, const nlohmann::json& doc);
  void Restart();
};

// Near within tolerance, component by component, with the vectors in the failure message.
::testing::AssertionResult Near(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance);
// The angle of the turn from one rotation to the other.
float DegreesBetween(const engine::Quat& a, const engine::Quat& b);

}  // namespace physics_tests
