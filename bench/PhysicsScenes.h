#pragma once
// The worlds the physics benchmarks and the step trace run: a flight-like plane over rolling
// ground among far-off cities, and the client's physics in a full room (its own plane on the
// apron, seven other players' kinematic copies placed from their streams).
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/GameObject.h"

namespace bench {

using engine::GameObject;
using engine::Vec3;

constexpr float kStep = 0.02f;
constexpr float kSpacing = 3000.f;  // between cities

inline GameObject& Box(const std::string& name, const Vec3& position, const Vec3& size, int layer,
                       engine::Transform* parent, bool trigger = false) {
  GameObject& obj = GameObject::Create(name, parent);
  obj.SetLayer(layer);
  obj.transform().SetPosition(position);
  auto& box = obj.AddComponent<engine::BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return obj;
}

// Rolling ground, 2 km square around the origin, a sample every 16 m.
inline void Terrain() {
  constexpr int kSamples = 129;
  constexpr float kSize = 2048.f;
  GameObject& ground = GameObject::Create("Terrain");
  ground.transform().SetPosition({-kSize / 2, 0, -kSize / 2});
  auto& t = ground.AddComponent<engine::TerrainCollider>();
  t.rows = kSamples;
  t.columns = kSamples;
  t.size = {kSize, 0, kSize};
  t.heights.resize(kSamples * kSamples);
  for (int r = 0; r < kSamples; ++r)
    for (int c = 0; c < kSamples; ++c)
      t.heights[static_cast<size_t>(r * kSamples + c)] =
          1.5f * std::sin(0.05f * static_cast<float>(c)) * std::cos(0.04f * static_cast<float>(r));
}

// A city: 20 blocks in a ring round its centre, and the trigger volume that spans it.
inline void City(int index, const Vec3& centre) {
  GameObject& city = GameObject::Create("City" + std::to_string(index));
  city.transform().SetPosition(centre);
  for (int k = 0; k < 20; ++k) {
    const float a = 0.314159f * static_cast<float>(k);
    const float h = 20.f + static_cast<float>((k * 37) % 60);
    Box("Block" + std::to_string(k), centre + Vec3(300.f * std::cos(a), h / 2, 300.f * std::sin(a)),
        {40, h, 40}, 7, &city.transform());
  }
  Box("Volume", centre + Vec3(0, 150, 0), {1600, 600, 1600}, 0, &city.transform(), true);
}

struct Plane {
  GameObject* root = nullptr;
  engine::Rigidbody* body = nullptr;
};

inline Plane BuildPlane() {
  Plane p;
  GameObject& root = GameObject::Create("Plane");
  root.SetLayer(3);
  root.transform().SetPosition({0, 3, 0});
  p.root = &root;
  p.body = &root.AddComponent<engine::Rigidbody>();
  p.body->mass = 1500.f;
  p.body->drag = 0.5f;
  p.body->angularDrag = 4.f;
  const struct {
    const char* name;
    Vec3 at, size;
  } parts[] = {{"BodyCollider1", {0, 0, 1.3f}, {0.5f, 0.5f, 1.4f}},
               {"BodyCollider2", {0, 0, 0}, {0.5f, 0.5f, 1.3f}},
               {"BodyCollider3", {0, 0.1f, -1.3f}, {0.4f, 0.5f, 1.4f}},
               {"WingRight", {1, 0, 0.1f}, {1.5f, 0.12f, 0.6f}},
               {"WingLeft", {-1, 0, 0.1f}, {1.5f, 0.12f, 0.6f}}};
  for (const auto& part : parts)
    Box(part.name, root.transform().TransformPoint(part.at), part.size, 3, &root.transform());
  for (const Vec3& at : {Vec3(0, -0.8f, 1.2f), Vec3(-0.5f, -0.8f, -0.2f), Vec3(0.5f, -0.8f, -0.2f)}) {
    GameObject& w = GameObject::Create("Wheel", &root.transform());
    w.SetLayer(3);
    w.transform().SetLocalPosition(at);
    auto& wheel = w.AddComponent<engine::WheelCollider>();
    wheel.radius = 0.16f;
    wheel.suspensionDistance = 0.08f;
    wheel.suspensionSpring = {0.f, 0.f, 0.f};
  }
  return p;
}

// The physics of the client in a full room: the room's ground (a large box, an apron and two
// runways with their asphalt, four hills), this client's plane rolling over the apron as the
// flight model drives it (a ray for the asphalt, a turn through its transform, MovePosition
// along its nose) with the trigger sphere its level handler keeps centred on it, and seven
// other players' copies placed from their streams each step: kinematic, wheels off, flying
// circles above the field as the bots do.
struct RoomPlane {
  GameObject* root = nullptr;
  GameObject* body = nullptr;
  engine::Rigidbody* rb = nullptr;
  engine::SphereCollider* probe = nullptr;
};

inline RoomPlane BuildRoomPlane(const Vec3& at) {
  RoomPlane p;
  GameObject& root = GameObject::Create("NetPlane");
  root.SetLayer(3);
  p.root = &root;
  p.probe = &root.AddComponent<engine::SphereCollider>();
  p.probe->radius = 4.f;
  p.probe->isTrigger = true;
  GameObject& body = GameObject::Create("Body", &root.transform());
  body.SetLayer(3);
  body.transform().SetPosition(at);
  p.body = &body;
  p.rb = &body.AddComponent<engine::Rigidbody>();
  p.rb->mass = 1500.f;
  p.rb->drag = 0.5f;
  p.rb->angularDrag = 4.f;
  p.rb->useGravity = false;
  const struct {
    const char* name;
    Vec3 at, size;
  } parts[] = {{"BodyCollider1", {0, 0, 0.4f}, {0.267f, 0.267f, 0.756f}},
               {"BodyCollider2", {0, 0, 0}, {0.267f, 0.267f, 0.733f}},
               {"BodyCollider3", {0, 0.03f, -0.4f}, {0.222f, 0.267f, 0.756f}},
               {"WingRight", {0.45f, 0, 0.03f}, {0.844f, 0.067f, 0.333f}},
               {"WingLeft", {-0.45f, 0, 0.03f}, {0.844f, 0.067f, 0.333f}}};
  for (const auto& part : parts)
    Box(part.name, body.transform().TransformPoint(part.at), part.size, 3, &body.transform());
  GameObject& safety = GameObject::Create("Safety", &body.transform());
  safety.SetLayer(3);
  safety.AddComponent<engine::SphereCollider>().radius = 0.25f;
  for (const Vec3& at : {Vec3(0, -0.25f, 0.35f), Vec3(-0.15f, -0.25f, -0.05f), Vec3(0.15f, -0.25f, -0.05f)}) {
    GameObject& w = GameObject::Create("Wheel", &body.transform());
    w.SetLayer(3);
    w.transform().SetLocalPosition(at);
    auto& wheel = w.AddComponent<engine::WheelCollider>();
    wheel.radius = 0.089f;
    wheel.mass = 1.f;
    wheel.suspensionSpring = {0.f, 0.f, 0.f};
  }
  return p;
}

inline void RoomGround() {
  Box("Ground", {0, -1, 0}, {8000, 2, 8000}, 0, nullptr);
  const struct {
    Vec3 at, size;
  } strips[] = {
      {{0, -0.4f, 0}, {90, 1, 90}}, {{0, -0.4f, 345}, {24, 1, 600}}, {{345, -0.4f, 0}, {600, 1, 24}}};
  for (const auto& s : strips) {
    GameObject& strip = Box("Strip", s.at, s.size, 8, nullptr);
    Box("Surface", s.at + Vec3(0, 0.35f, 0), {s.size.x, 0.1f, s.size.z}, 6, &strip.transform());
  }
  const Vec3 hills[] = {{-900, 60, 700}, {1100, 75, 1300}, {-600, 50, -1200}, {1500, 65, -800}};
  for (const Vec3& h : hills) Box("Hill", h, {200, 2 * h.y, 200}, 7, nullptr);
}

// The room's own plane and the others' copies, moved each step as the game moves them.
struct Room {
  RoomPlane own;
  std::vector<RoomPlane> others;
  double clock = 0.0;

  Room() {
    RoomGround();
    own = BuildRoomPlane({0, 0.85f, 9});
    own.rb->useGravity = true;  // resting on the apron: its contacts with the ground are the work
    for (int i = 0; i < 7; ++i) {
      RoomPlane copy = BuildRoomPlane({0, 100, 0});
      copy.rb->isKinematic = true;
      copy.probe->SetEnabled(false);
      for (auto* wheel : copy.body->GetComponentsInChildren<engine::WheelCollider>())
        wheel->SetEnabled(false);
      others.push_back(copy);
    }
  }

  // This client's plane as the flight model's fixed update moves it, then its sphere
  // re-centred; the others' copies where their streams put them: circles of 150 m at 60 m/s.
  void Fly() {
    engine::Transform& tr = own.body->transform();
    const uint32_t asphalt = 1u << 6;
    engine::physics::Raycast(tr.position(), {0, -1, 0}, 2.f, asphalt);
    tr.Rotate({0, 0.6f, 0}, engine::Space::Self);  // a circle of about 15 m
    own.rb->MovePosition(tr.position() + tr.forward() * (8.f * kStep));
    own.probe->SetCenter(tr.localPosition());
    clock += kStep;
    for (size_t i = 0; i < others.size(); ++i)
      others[i].body->transform().SetPositionAndRotation(CopyPosition(i),
                                                         glm::angleAxis(CopyYaw(i), Vec3(0, 1, 0)));
  }
  Vec3 CopyPosition(size_t i) const {
    const double a = Angle(i);
    return Vec3(static_cast<float>(150.0 * std::cos(a)), 100.f + 10.f * static_cast<float>(i),
                static_cast<float>(150.0 * std::sin(a)));
  }
  float CopyYaw(size_t i) const { return static_cast<float>(-Angle(i)); }
  double Angle(size_t i) const { return clock * 60.0 / 150.0 + static_cast<double>(i) * 0.785398; }
};

}  // namespace bench
