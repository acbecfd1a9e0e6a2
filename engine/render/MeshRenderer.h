#pragma once
// A visible part of a model: one primitive shape with a colour, placed by its object's
// transform. Templates compose planes, runways, buildings and rings from these, one per
// object (add child objects for more parts, rotated and offset as needed). Headless it is
// plain state; the window draws every enabled MeshRenderer on an active object, lit by the
// scene's directional light. Objects without one (colliders, triggers, anchors) are never drawn.
//
// In content: {"type": "MeshRenderer", "fields": {...}}, every field optional:
//   "primitive"  "box" (default), "cylinder", "cone", "sphere", "capsule" or "plane";
//                another name is a load error
//   "size"       [x, y, z], the shape's full extents in the object's own frame (before the
//                object's scale), default [1, 1, 1]:
//                  box       width (x), height (y), depth (z)
//                  cylinder  diameter across x and z, height along y (a round one when x = z)
//                  cone      the same, base at the bottom (-y), tip at the top (+y)
//                  sphere    diameters along x, y and z (an ellipsoid when they differ)
//                  capsule   diameter across x and z, total height along y, round ends included
//                  plane     width (x) by depth (z), facing up (+y), seen from both sides;
//                            y plays no part
//                Shapes along y lie along z when the object is turned 90 degrees about x
//                (a fuselage: "rotation": [90, 0, 0]).
//   "center"     [x, y, z], where the shape's centre sits in the object's frame, default [0, 0, 0]
//   "color"      [r, g, b, a] in 0..1, default a light grey; alpha below 1 draws see-through
//   "emissive"   true: drawn in its full colour whatever the light (lamps, windows, markers),
//                default false
//   "mesh"       a model file instead of the primitive: a glTF 2.0 file under the content
//                folder ("models/planes/Wrenlet.gltf"), drawn with its texture times color;
//                size then scales the model (default [1, 1, 1]: as authored). A file that is
//                missing or malformed is reported in the log once and drawn as nothing.
//   "meshNode"   with "mesh": the node of the file to draw, in the node's own frame (the
//                object stands where the node stands: moving parts turn about it); empty
//                (the default) draws the whole file as its scene places it
#include <string>
#include <string_view>

#include "engine/runtime/Color.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"

namespace engine {

class TypeRegistry;

class MeshRenderer : public Component {
 public:
  enum class Primitive { Box, Cylinder, Cone, Sphere, Capsule, Plane };
  static constexpr int kPrimitiveCount = 6;

  Primitive primitive = Primitive::Box;
  Vec3 size{1.f, 1.f, 1.f};
  Vec3 center{0.f, 0.f, 0.f};
  Color color{0.8f, 0.8f, 0.8f, 1.f};
  bool emissive = false;
  std::string mesh;
  std::string meshNode;

  // The shape's frame in the world: the object's placement, then center, then size. The
  // primitives are made to fill -0.5..0.5 on each axis of that frame.
  Mat4 ShapeToWorld() const;

  // "box", "cylinder", ...; and back (false for an unknown name).
  static const char* PrimitiveName(Primitive p);
  static bool PrimitiveFromName(std::string_view name, Primitive& out);

  static void Register(TypeRegistry& types);
};

}  // namespace engine
