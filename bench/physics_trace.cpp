// Writes what the physics does, step by step, so that two builds can be compared bit for bit:
// for every step of the benchmarks' worlds (PhysicsScenes.h) each body's position, rotation
// and velocities, each wheel's ground hit and every contact report (impulse, relative velocity,
// point, trigger enters and exits), floats in hexadecimal. Not a benchmark and not a test: a
// change meant to leave the behaviour alone should leave the file the same.
//   ./bench/physics_trace OUT_FILE [STEPS]
// The room's copies also hold still for stretches (streams that bring no new pose), and one
// of them dives through the apron past the own plane every so often, so kinematic contacts
// and trigger overlaps show up too; a pile of boxes and a block pushed through it add many
// bodies in contact at once.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/PhysicsScenes.h"
#include "engine/app/Engine.h"
#include "tests/support/TestRuntime.h"

namespace {

using bench::kSpacing;
using bench::kStep;
using engine::GameObject;
using engine::Vec3;

std::string Hex(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a", static_cast<double>(f));
  return buf;
}

std::string Hex(const Vec3& v) {
  return Hex(v.x) + " " + Hex(v.y) + " " + Hex(v.z);
}

std::string Hex(const engine::Quat& q) {
  return Hex(q.w) + " " + Hex(q.x) + " " + Hex(q.y) + " " + Hex(q.z);
}

std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

// Notes every contact report its object gets.
class TraceLog : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& c) override {
    Lines().push_back(gameObject().name() + " collides " + c.collider->gameObject().name() + " " +
                      Hex(c.impulse) + " | " + Hex(c.relativeVelocity) + " | " + Hex(c.point));
  }
  void OnTriggerEnter(engine::Collider& other) override {
    Lines().push_back(gameObject().name() + " enters " + other.gameObject().name());
  }
  void OnTriggerExit(engine::Collider& other) override {
    Lines().push_back(gameObject().name() + " exits " + other.gameObject().name());
  }
};

void Record(std::ofstream& out, int step, const std::vector<engine::Rigidbody*>& bodies) {
  out << "step " << step << "\n";
  for (const engine::Rigidbody* rb : bodies) {
    out << rb->gameObject().name() << " " << Hex(rb->position()) << " | " << Hex(rb->rotation()) << " | "
        << Hex(rb->velocity()) << " | " << Hex(rb->angularVelocity()) << "\n";
    for (const auto* wheel : rb->gameObject().GetComponentsInChildren<engine::WheelCollider>()) {
      engine::RaycastHit hit;
      if (wheel->GetGroundHit(hit))
        out << " wheel " << Hex(hit.point) << " | " << Hex(hit.normal) << " | " << Hex(hit.distance) << " "
            << (hit.collider != nullptr ? hit.collider->gameObject().name() : "-") << "\n";
    }
  }
  for (const std::string& line : Lines()) out << " " << line << "\n";
  Lines().clear();
}

void Rename(bench::RoomPlane& p, const std::string& name) {
  p.root->SetName(name);
  p.body->SetName(name + "Body");
  p.root->AddComponent<TraceLog>();
  p.body->AddComponent<TraceLog>();
}

void TraceRoom(std::ofstream& out, int steps) {
  testing_support::TestRuntime t;
  bench::Room room;
  Rename(room.own, "Own");
  for (size_t i = 0; i < room.others.size(); ++i) Rename(room.others[i], "Copy" + std::to_string(i));
  std::vector<engine::Rigidbody*> bodies{room.own.rb};
  for (const auto& o : room.others) bodies.push_back(o.rb);
  engine::PhysicsWorld& world = t.engine().physics();
  for (int step = 0; step < steps; ++step) {
    const bool hold = (step / 100) % 4 == 3;  // no new poses for a while
    if (hold) {
      room.clock += kStep;
      room.own.rb->MovePosition(room.own.body->transform().position());
    } else {
      room.Fly();
    }
    if (step % 500 >= 400) {
      // The last copy dives through the apron, past the own plane.
      const float s = static_cast<float>(step % 500 - 400) / 100.f;
      room.others.back().body->transform().SetPositionAndRotation(
          {-30.f + 60.f * s, 8.f - 7.5f * std::sin(3.14159f * s), 9.f},
          glm::angleAxis(0.3f * s, Vec3(0, 0, 1)));
    }
    world.Step(kStep);
    Record(out, step, bodies);
  }
}

void TracePlane(std::ofstream& out, int steps) {
  testing_support::TestRuntime t;
  bench::Terrain();
  bench::City(0, {kSpacing, 0, 0});
  // A trigger volume on the plane's circle, and a block to run into beyond it.
  bench::Box("Gate", {38, 2, 38}, {30, 8, 30}, 0, nullptr, true).AddComponent<TraceLog>();
  bench::Box("Wall", {76, 2, 0}, {10, 10, 10}, 7, nullptr);
  bench::Plane plane = bench::BuildPlane();
  plane.root->AddComponent<TraceLog>();
  engine::Transform& tr = plane.root->transform();
  engine::PhysicsWorld& world = t.engine().physics();
  for (int step = 0; step < steps; ++step) {
    tr.Rotate({0, 0.6f, 0});
    plane.body->MovePosition(tr.position() + tr.forward() * (20.f * kStep));
    world.Step(kStep);
    Record(out, step, {plane.body});
  }
}

// A pile of boxes dropped onto the ground, and a kinematic block moved through it: many
// bodies touching each other at once.
void TracePile(std::ofstream& out, int steps) {
  testing_support::TestRuntime t;
  bench::Box("Floor", {0, -1, 0}, {200, 2, 200}, 0, nullptr);
  std::vector<engine::Rigidbody*> bodies;
  for (int i = 0; i < 12; ++i) {
    const Vec3 at(0.3f * static_cast<float>(i % 2) + 0.05f * static_cast<float>(i),
                  0.6f + 1.1f * static_cast<float>(i / 2), 0.4f * static_cast<float>(i % 3));
    GameObject& box = bench::Box("Crate" + std::to_string(i), at, {1, 1, 1}, 0, nullptr);
    box.AddComponent<TraceLog>();
    bodies.push_back(&box.AddComponent<engine::Rigidbody>());
    bodies.back()->mass = 10.f + static_cast<float>(i);
  }
  GameObject& pusher = bench::Box("Pusher", {-8, 1, 0.2f}, {1, 2, 3}, 0, nullptr);
  pusher.AddComponent<TraceLog>();
  auto& push = pusher.AddComponent<engine::Rigidbody>();
  push.isKinematic = true;
  bodies.push_back(&push);
  engine::PhysicsWorld& world = t.engine().physics();
  for (int step = 0; step < steps; ++step) {
    if (step > 100) push.MovePosition(Vec3(-8.f + 0.01f * static_cast<float>(step - 100), 1.f, 0.2f));
    world.Step(kStep);
    Record(out, step, bodies);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT_FILE [STEPS]\n", argv[0]);
    return 2;
  }
  const int steps = argc > 2 ? std::atoi(argv[2]) : 4000;
  std::ofstream out(argv[1]);
  out << "room\n";
  TraceRoom(out, steps);
  out << "plane\n";
  TracePlane(out, steps);
  out << "pile\n";
  TracePile(out, steps / 2);
  return out ? 0 : 1;
}
