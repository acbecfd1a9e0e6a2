/*
 * Builds a fresh content folder and runtime for each test and records contact reports as text
 * lines. The constructor writes the files first, then Restart starts a runtime on them and loads
 * scene 0; a test may rewrite a file and call Restart again. Trigger and BoxBody both start from
 * the static box that Solid makes. ContactLog components append to one process-wide journal, which
 * Count searches by prefix and Restart empties.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/runtime/GameObject.h"

namespace physics_tests {

using engine::GameObject;
using engine::Vec3;

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void ContactLog::OnCollisionEnter(const engine::Collision& c) {
  collisions.push_back(c);
  // Names the collider's own object, not the body's: a hit on a child "Hull" is logged as Hull
  // even when c.gameObject is its parent.
  Journal().push_back(label + ":OnCollisionEnter:" + c.collider->gameObject().name());
}

void ContactLog::OnTriggerEnter(engine::Collider& other) {
  Journal().push_back(label + ":OnTriggerEnter:" + other.gameObject().name());
}

void ContactLog::OnTriggerExit(engine::Collider& other) {
  Journal().push_back(label + ":OnTriggerExit:" + other.gameObject().name());
}

int Count(const std::string& label, const std::string& hook) {
  // The closing colon keeps a hook or label from matching a longer one that starts the same way.
  const std::string prefix = label + ":" + hook + ":";
  return static_cast<int>(std::count_if(Journal().begin(), Journal().end(),
                                        [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

nlohmann::json Pairs(std::initializer_list<std::pair<nlohmann::json, nlohmann::json>> pairs) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [a, b] : pairs) list.push_back(nlohmann::json::array({a, b}));
  return list;
}

PhysicsTest::PhysicsTest() {
  Journal().clear();
  // A layer's number is its place in this list, so the order must agree with kPlane = 3,
  // kObstacles = 7 and kGhost = 9.
  Write("config/layers", {{"layers",
                           {"Default", "TransparentFX", "Ignore Raycast", "Plane", "Water", "UI", "Asphalt",
                            "Obstacles", "Landing", "Ghost"}}});
  Write("config/physics", {{"gravity", {0, -9.81, 0}}, {"ignore", Pairs({{"Ghost", "Plane"}, {"UI", "*"}})}});
  Write("scenes/Empty", {{"scene", {{"objects", nlohmann::json::array()}}}});
  Write("scenes/BuildSettings", {{"scenes", {"scenes/Empty"}}});
  Restart();
}

// Members go in reverse order, so the runtime is gone before its content folder.
PhysicsTest::~PhysicsTest() = default;

void PhysicsTest::Write(const std::string& path, const nlohmann::json& doc) {
  const auto file = content_.path() / (path + ".json");
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // runtime reads it.
  std::ofstream(file) << doc.dump(2);
}

void PhysicsTest::Restart() {
  // Without this, make_unique would build the new runtime while the old one still lived. Clearing
  // the journal afterwards also drops lines logged during teardown.
  t_.reset();
  Journal().clear();
  testing_support::TestRuntimeOptions options;
  options.assetsRoot = content_.path();
  t_ = std::make_unique<testing_support::TestRuntime>(std::move(options));
  rt().LoadSceneNow(0);
}

GameObject& PhysicsTest::Solid(const std::string& name, const Vec3& position, const Vec3& size, int layer,
                               engine::Transform* parent) {
  GameObject& obj = GameObject::Create(name, parent);
  obj.SetLayer(layer);
  // This is a world position even under a parent: a box given z = 12 below a body at z = 10 stays
  // at 12.
  obj.transform().SetPosition(position);
  obj.AddComponent<engine::BoxCollider>().size = size;
  return obj;
}

GameObject& PhysicsTest::Trigger(const std::string& name, const Vec3& position, const Vec3& size, int layer) {
  GameObject& obj = Solid(name, position, size, layer);
  obj.GetComponent<engine::BoxCollider>()->isTrigger = true;
  return obj;
}

GameObject& PhysicsTest::BoxBody(const std::string& name, const Vec3& position, const Vec3& size, float mass,
                                 int layer) {
  GameObject& obj = Solid(name, position, size, layer);
  obj.AddComponent<engine::Rigidbody>().mass = mass;
  return obj;
}

ContactLog& PhysicsTest::Log(GameObject& obj, const std::string& label) {
  auto& log = obj.AddComponent<ContactLog>();
  log.label = label;
  return log;
}

::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance) {
  const Vec3 d = glm::abs(actual - expected);
  // A NaN component fails every comparison and so counts as not near; a tolerance of 0 asks for
  // equality.
  if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << fmt::format("({:.4f}, {:.4f}, {:.4f}) is not within {} of ({:.4f}, {:.4f}, {:.4f})", actual.x,
                        actual.y, actual.z, tolerance, expected.x, expected.y, expected.z);
}

float DegreesBetween(const engine::Quat& a, const engine::Quat& b) {
  // q and -q are the same rotation, hence abs; min keeps rounding above 1 from making acos return
  // NaN.
  const float d = std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  // The dot product is the cosine of half the angle: a 90 degree turn gives 0.7071, acos 45,
  // doubled 90.
  return glm::degrees(2.f * std::acos(d));
}

}  // namespace physics_tests
