#pragma once
// A wood: trees scattered over a circle round the object, standing on the object's height,
// drawn in the window as instances of a few tree meshes (thousands cost one draw each kind).
// It has no collider. The same fields give the same trees on every run.
//
// In content: {"type": "Forest", "fields": {...}}, every field optional:
//   "radius"      of the circle the trees stand in (world units)
//   "count"       trees
//   "seed"        which scatter
//   "treeHeight"  the average tree's height; each varies by a third either way
//   "conifers"    0..1, the share of pointed trees; the rest have round crowns
#include <cstdint>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class TypeRegistry;

class Forest : public Component {
 public:
  float radius = 100.f;
  int count = 200;
  int seed = 1;
  float treeHeight = 14.f;
  float conifers = 0.5f;

  struct Tree {
    Vec3 position;  // world, at the foot of the trunk
    float height = 0.f;
    float width = 0.f;  // of the crown
    float tint = 0.f;   // 0..1, a shade of green
    bool conifer = false;
  };
  // The trees where the object stands now, in scatter order.
  std::vector<Tree> Trees() const;

  static void Register(TypeRegistry& types);
};

}  // namespace engine
