/*
 * Converts a renderer's shape between its name in content and its enum value, builds the matrix
 * that places the unit shape in the world, and lists the fields content may set. Reading, writing
 * and the load errors share one table of names, so they cannot disagree.
 */
#include "engine/render/MeshRenderer.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/runtime/GameObject.h"
#include "engine/runtime/TypeRegistry.h"

namespace engine {
namespace {

// In the order of the enumerators, since an index here is cast to Primitive and back: index 2 is
// "cone" and Primitive::Cone.
constexpr std::array<const char*, MeshRenderer::kPrimitiveCount> kNames = {"box",    "cylinder", "cone",
                                                                           "sphere", "capsule",  "plane"};

std::string NameList() {
  std::string out;
  for (const char* n : kNames) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

}  // namespace

// Primitives are named in content, so a misspelt one fails the load with the entry named.
template <>
struct FieldCodec<MeshRenderer::Primitive> : PlainCopy<MeshRenderer::Primitive> {
  static void Read(MeshRenderer::Primitive& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a primitive name (" + NameList() + "), got " + j.dump());
    if (!MeshRenderer::PrimitiveFromName(j.get<std::string>(), out))
      ctx.Fail("unknown primitive " + j.dump() + "; expected one of " + NameList());
  }
  static nlohmann::json Write(const MeshRenderer::Primitive& p) { return MeshRenderer::PrimitiveName(p); }
};

const char* MeshRenderer::PrimitiveName(Primitive p) {
  const auto i = static_cast<size_t>(p);
  // The cast turns a negative value into a huge index, so one comparison catches both ends.
  return i < kNames.size() ? kNames[i] : "box";
}

// Compares exactly, case included; out keeps its value when no name matches.
bool MeshRenderer::PrimitiveFromName(std::string_view name, Primitive& out) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) {
      out = static_cast<Primitive>(i);
      return true;
    }
  return false;
}

Mat4 MeshRenderer::ShapeToWorld() const {
  // Applied right to left, so size does not scale center: with size 4 and center 1 along x, the
  // edge at 0.5 lands at 0.5 * 4 + 1 = 3 in the object's frame.
  return glm::scale(glm::translate(transform().localToWorldMatrix(), center), size);
}

void MeshRenderer::Register(TypeRegistry& types) {
  types.Component<MeshRenderer>("MeshRenderer")
      .Field("primitive", &MeshRenderer::primitive)
      .Field("size", &MeshRenderer::size)
      .Field("center", &MeshRenderer::center)
      .Field("color", &MeshRenderer::color)
      .Field("emissive", &MeshRenderer::emissive)
      .Field("mesh", &MeshRenderer::mesh)
      .Field("meshNode", &MeshRenderer::meshNode);
}

}  // namespace engine
