#pragma once
// What the 3D pass draws this frame, gathered from the loaded scenes without touching the GPU:
// the shapes of every enabled MeshRenderer on an active object, the lights, the guide lines,
// the minimap routes and the cameras in drawing order.
#include <array>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Presentation.h"
#include "engine/runtime/Color.h"
#include "engine/runtime/Math.h"

namespace engine {
class Runtime;
class Landscape;
class Forest;
class Building;
}  // namespace engine

namespace engine::render_backend {

// The meshes on the GPU; a capsule is drawn as a cylinder and two half-sunk spheres.
enum class Mesh { Box, Cylinder, Cone, Sphere, Plane };
inline constexpr int kMeshCount = 5;

struct Shape {
  Mat4 model;   // unit mesh to world
  Vec3 center;  // bounding sphere, world
  float radius = 0.f;
  Color color;
  bool emissive = false;
  // Thinner than a hand's width one way: markings and patches lying on other shapes, drawn
  // a hair nearer the camera so they do not flicker into what they lie on.
  bool flat = false;
};

// How far a world point is from the shape (0 inside it).
float DistanceTo(const Shape& shape, const Vec3& point);

// A MeshRenderer that draws a model file (its "mesh"): drawn by the model pass.
struct ModelShape {
  const MeshRenderer* renderer = nullptr;  // names the file and node; valid for the frame
  Mat4 model;                              // the model's frame to world
  Color color;
  bool emissive = false;
};

struct PointLight {
  Vec3 position;
  Color color;  // times intensity
  float range = 0.f;
};

struct Sun {
  Vec3 direction{0.f, -1.f, 0.f};      // the way the light travels
  Color color{1.f, 0.96f, 0.9f, 1.f};  // times intensity
  bool fromScene = false;
};

struct ScenePolyline {
  std::vector<Vec3> points;  // world
  Color color;
  float width = 1.f;  // world units for guide lines, reference pixels for minimap routes
};

struct SceneContent {
  std::array<std::vector<Shape>, kMeshCount> shapes;
  std::vector<ModelShape> models;
  std::vector<PointLight> lights;
  Sun sun;
  std::vector<ScenePolyline> worldLines;
  // Minimap routes: each point p of a MinimapLine is the point (p.x, 0, p.y) of the line's
  // own object frame, so its transform (a scale of 20 for minimap units of 1/20 of the world)
  // places the route over the world; drawn on top of the minimap camera's picture.
  std::vector<ScenePolyline> minimapLines;
  // Enabled cameras on active objects, in drawing order: by depth, ties in scene order, and
  // none that a later full-screen camera would paint over entirely.
  std::vector<Camera*> cameras;
  // The scenery, drawn by its own passes.
  std::vector<const Landscape*> landscapes;
  std::vector<const Forest*> forests;
  std::vector<const Building*> buildings;
  float seconds = 0.f;  // unscaled time since start, for what moves by itself (water, clouds)

  size_t shapeCount() const;
};

// The shapes of one MeshRenderer (a capsule gives three; a model file one model); world is its
// object's localToWorldMatrix.
void AddShapes(const MeshRenderer& renderer, const Mat4& world, SceneContent& out);
// The whole frame's content; reuses out's storage.
void GatherScene(Runtime& runtime, SceneContent& out);
// The camera that shows the minimap: the highest orthographic camera not covering the whole
// screen, or none.
Camera* MinimapCamera(const SceneContent& content);

}  // namespace engine::render_backend
