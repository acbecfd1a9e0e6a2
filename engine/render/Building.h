#pragma once
// A building's look: a block of the given size centred on the object (as a box MeshRenderer
// or BoxCollider of that size would be), with rows of windows on its walls and a roof. The
// window draws the walls' windows from the floor height, so one component is one building.
// It has no collider: a solid building carries its own BoxCollider of the same size.
//
// In content: {"type": "Building", "fields": {...}}, every field optional:
//   "size"        [width, height, depth]
//   "roof"        "flat" (default; with a parapet and plant on top), "pitched" (a gable
//                 along the width, on top of the block) or "glass" (a flat roof, walls of
//                 glass from floor to floor)
//   "facade", "roofColor"  colours [r, g, b, a]
//   "floorHeight" window rows this far apart
//   "litWindows"  0..1, the share of windows with a light on
#include <string_view>

#include "engine/runtime/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class TypeRegistry;

class Building : public Component {
 public:
  enum class Roof { Flat, Pitched, Glass };

  Vec3 size{20.f, 30.f, 20.f};
  Roof roof = Roof::Flat;
  Color facade{0.74f, 0.71f, 0.65f, 1.f};
  Color roofColor{0.36f, 0.34f, 0.33f, 1.f};
  float floorHeight = 3.5f;
  float litWindows = 0.12f;

  static const char* RoofName(Roof r);
  static bool RoofFromName(std::string_view name, Roof& out);
  static void Register(TypeRegistry& types);
};

}  // namespace engine
