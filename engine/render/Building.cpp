/*
 * Registers the Building component's fields for content and converts its roof kind to and from
 * JSON text. Reading and writing share one name table, so a written name reads back as the same
 * roof.
 */
#include "engine/render/Building.h"

#include <array>
#include <string>

#include "engine/runtime/TypeRegistry.h"

namespace engine {
namespace {

// Indexed by the enum's value, so the order must follow Roof: Flat 0, Pitched 1, Glass 2.
constexpr std::array<const char*, 3> kRoofs = {"flat", "pitched", "glass"};

}  // namespace

// Roof kinds are named in content, so a misspelt one fails the load with the entry named.
template <>
struct FieldCodec<Building::Roof> : PlainCopy<Building::Roof> {
  static void Read(Building::Roof& out, const nlohmann::json& j, LoadContext& ctx) {
    // The type is tested first because get<std::string> throws on a number or null.
    if (!j.is_string() || !Building::RoofFromName(j.get<std::string>(), out))
      ctx.Fail("unknown roof " + j.dump() + "; expected flat, pitched or glass");
  }
  static nlohmann::json Write(const Building::Roof& r) { return Building::RoofName(r); }
};

const char* Building::RoofName(Roof r) {
  const auto i = static_cast<size_t>(r);
  return i < kRoofs.size() ? kRoofs[i] : "flat";
}

bool Building::RoofFromName(std::string_view name, Roof& out) {
  for (size_t i = 0; i < kRoofs.size(); ++i)
    if (name == kRoofs[i]) {
      out = static_cast<Roof>(i);
      return true;
    }
  // No match leaves out as it was.
  return false;
}

void Building::Register(TypeRegistry& types) {
  types.Component<Building>("Building")
      .Field("size", &Building::size)
      .Field("roof", &Building::roof)
      .Field("facade", &Building::facade)
      .Field("roofColor", &Building::roofColor)
      .Field("floorHeight", &Building::floorHeight)
      .Field("litWindows", &Building::litWindows);
}

}  // namespace engine
