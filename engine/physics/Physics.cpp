// The physics components as content sees them, layer masks, the world's settings from
// config/physics and the ray cast shorthand. Everything that touches the backend lives in
// engine/physics/backend.
#include "engine/physics/Physics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/ContentJson.h"
#include "engine/runtime/Errors.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {
namespace {

// Every collider shares these two fields in content.
template <class T>
TypeBuilder<T> ColliderType(TypeRegistry& types, const char* name) {
  // Returns the builder so that each collider can chain its own fields after the shared two.
  auto builder = types.Component<T>(name);
  builder.Field("isTrigger", &T::isTrigger).Field("center", &T::center);
  return builder;
}

}  // namespace

// ---------------------------------------------------------------- registration

void Rigidbody::Register(TypeRegistry& types) {
  // The centre of mass is not among the content fields; it is set through SetCenterOfMass.
  types.Component<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic);
}

void BoxCollider::Register(TypeRegistry& types) {
  ColliderType<BoxCollider>(types, "BoxCollider").Field("size", &BoxCollider::size);
}

void SphereCollider::Register(TypeRegistry& types) {
  ColliderType<SphereCollider>(types, "SphereCollider").Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Register(TypeRegistry& types) {
  ColliderType<CapsuleCollider>(types, "CapsuleCollider")
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Register(TypeRegistry& types) {
  ColliderType<MeshCollider>(types, "MeshCollider")
      .Field("vertices", &MeshCollider::vertices)
      .Field("triangles", &MeshCollider::triangles);
}

void TerrainCollider::Register(TypeRegistry& types) {
  ColliderType<TerrainCollider>(types, "TerrainCollider")
      .Field("rows", &TerrainCollider::rows)
      .Field("columns", &TerrainCollider::columns)
      .Field("size", &TerrainCollider::size)
      .Field("heights", &TerrainCollider::heights);
}

void WheelCollider::Register(TypeRegistry& types) {
  // The grounded flag and ground hit are left out because they are results held while running, not
  // settings.
  ColliderType<WheelCollider>(types, "WheelCollider")
      .Field("mass", &WheelCollider::mass)
      .Field("radius", &WheelCollider::radius)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Field("suspensionSpring", &WheelCollider::suspensionSpring)
      .Field("motorTorque", &WheelCollider::motorTorque)
      .Field("brakeTorque", &WheelCollider::brakeTorque);
}

namespace physics {

// A new physics component needs its own line here as well as a Register method.
void RegisterTypes(TypeRegistry& types) {
  Rigidbody::Register(types);
  BoxCollider::Register(types);
  SphereCollider::Register(types);
  CapsuleCollider::Register(types);
  MeshCollider::Register(types);
  TerrainCollider::Register(types);
  WheelCollider::Register(types);
}

// Looks up the current world on each call, so no caller has to hold a world.
bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
             RaycastHit* hit) {
  return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, hit);
}

}  // namespace physics

// Names are resolved against the current world's settings, so the mask is only meaningful for that
// naming of layers. Names on layers 0 and 3 give 1 | 8 = 9. Repeated names change nothing, and an
// empty list gives 0, which selects no layer.
uint32_t layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  const PhysicsSettings& settings = PhysicsWorld::Current().settings();
  for (std::string_view name : names)
    if (const int layer = settings.LayerByName(name); layer >= 0 && layer < 32) mask |= 1u << layer;
  return mask;
}

// The first match wins. Unnamed slots are skipped, so an empty name finds nothing instead of the
// first unnamed layer. Returns -1 when there is no match, which callers must test before shifting
// by it.
int PhysicsSettings::LayerByName(std::string_view name) const {
  for (size_t i = 0; i < layerNames.size() && i < 32; ++i)
    if (!layerNames[i].empty() && layerNames[i] == name) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- settings

void PhysicsSettings::SetIgnore(int a, int b, bool ignore) {
  // Both layers are checked before anything is written, so a refused call leaves the matrix as it
  // was. The check also keeps the shifts below within 32 bits.
  if (a < 0 || a > 31 || b < 0 || b > 31)
    throw ArgumentError("layers " + std::to_string(a) + " and " + std::to_string(b) +
                        " are not both in 0..31");
  // Kept symmetric, so either layer's row gives the same answer: ignoring 2 and 5 sets bit 5 in
  // row 2 and bit 2 in row 5. With a equal to b, the layer ignores itself.
  if (ignore) {
    ignores[a] |= 1u << b;
    ignores[b] |= 1u << a;
  } else {
    ignores[a] &= ~(1u << b);
    ignores[b] &= ~(1u << a);
  }
}

namespace {

// A layer in an "ignore" pair: a name from config/layers, a number, or "*" (-1: all of them).
int ReadLayer(const nlohmann::json& v, Resources& resources, const std::string& where) {
  if (v.is_number_integer()) {
    // Read as 64 bits before the range check, because a narrower type could wrap a large number
    // into range: 4294967299 would become 3. A number with a fraction part, even 2.0, is not an
    // integer here and ends in the last error.
    const long long n = v.get<long long>();
    if (n < 0 || n > 31) throw ContentError(where + ": layer " + v.dump() + " is not in 0..31");
    return static_cast<int>(n);
  }
  if (v.is_string()) {
    const std::string name = v.get<std::string>();
    // The value -1 is free to mean every layer, since negative numbers and unknown names both
    // throw.
    if (name == "*") return -1;
    const int layer = resources.LayerByName(name);
    if (layer < 0) throw ContentError(where + ": unknown layer \"" + name + "\"");
    return layer;
  }
  throw ContentError(where + ": a layer is a name or a number, got " + v.dump());
}

}  // namespace

// Builds the settings from the layer names and the optional physics file. A missing file is normal
// and leaves the defaults; a file that exists but is unreadable or malformed throws ContentError.
// The settings are returned by value only at the end, so a failed load hands back nothing half
// filled.
PhysicsSettings LoadPhysicsSettings(Resources& resources) {
  PhysicsSettings settings;
  // Done before the file is looked for, so the names are there even without one. Slot i must hold
  // the name of layer i, because LayerByName returns the position.
  for (int layer = 0; layer < 32; ++layer) settings.layerNames.push_back(resources.LayerName(layer));
  const auto file = resources.FileOf("config/physics");
  std::error_code ec;
  // With the error code passed, a failed file query counts as no file instead of throwing.
  if (!std::filesystem::is_regular_file(file, ec)) return settings;
  const std::string name = file.string();
  nlohmann::json doc;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(name + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    doc = ParseContentJson(text.str(), name);
  }
  if (!doc.is_object()) throw ContentError(name + ": expected a JSON object");
  for (const auto& [key, value] : doc.items()) {
    if (key == "gravity") {
      // The size is tested before the elements, so the indexing never goes past the end of a
      // shorter array.
      if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
          !value[2].is_number())
        throw ContentError(name + ": \"gravity\" must be three numbers, got " + value.dump());
      settings.gravity = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
    } else if (key == "ignore") {
      if (!value.is_array()) throw ContentError(name + ": \"ignore\" must be a list of layer pairs");
      for (size_t i = 0; i < value.size(); ++i) {
        // Carries the file and the pair's position into each error, such as ignore[2] for the
        // third pair.
        const std::string where = name + ": ignore[" + std::to_string(i) + "]";
        const auto& pair = value[i];
        if (!pair.is_array() || pair.size() != 2)
          throw ContentError(where + ": expected a pair of layers, got " + pair.dump());
        const int a = ReadLayer(pair[0], resources, where);
        const int b = ReadLayer(pair[1], resources, where);
        // A negative layer matches all 32 values. The pair [2, 5] makes one call, while ["*", 3]
        // makes 32 and leaves layer 3 ignoring every layer, itself included. Pairs only add to the
        // matrix, so their order does not matter and repeats are harmless.
        for (int x = 0; x < 32; ++x)
          for (int y = 0; y < 32; ++y)
            if ((a < 0 || a == x) && (b < 0 || b == y)) settings.SetIgnore(x, y, true);
      }
    } else {
      // A misspelt key stops the load here instead of silently leaving a default in place.
      throw ContentError(name + ": unknown key \"" + key + "\" (expected \"gravity\" or \"ignore\")");
    }
  }
  return settings;
}

}  // namespace engine
