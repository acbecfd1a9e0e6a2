/*
 * Flattens the object tree into the lists that drawing works from. GatherScene empties the old
 * content and walks both scenes from their roots; each live, enabled component goes to the list
 * for its kind, and AddShapes turns a mesh renderer into placed unit meshes or a model entry.
 * Cameras are collected apart, then sorted and trimmed at the end. The content keeps plain
 * pointers to components, so it must be gathered again before use once any of them may be gone.
 */
#include "engine/render/backend/SceneContent.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Building.h"
#include "engine/render/Forest.h"
#include "engine/render/Landscape.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Runtime.h"

namespace engine::render_backend {
namespace {

constexpr float kFlatThickness = 0.25f;  // world units

void Push(SceneContent& out, Mesh mesh, const Mat4& model, const MeshRenderer& r) {
  Shape s;
  s.model = model;
  // The unit meshes are centred on their origin, so the matrix's translation is the middle of the
  // shape.
  s.center = Vec3(model[3]);
  // The unit mesh fits in a cube of half-size 0.5: no point lies further than this.
  s.radius = 0.5f * (glm::length(Vec3(model[0])) + glm::length(Vec3(model[1])) + glm::length(Vec3(model[2])));
  s.color = r.color;
  s.emissive = r.emissive;
  // Judged by the thinnest side after all scaling: a box of 4 by 0.2 by 4 counts as flat, one of 4
  // by 0.3 by 4 does not.
  s.flat = mesh == Mesh::Plane || std::min({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])),
                                            glm::length(Vec3(model[2]))}) < kFlatThickness;
  out.shapes[static_cast<size_t>(mesh)].push_back(s);
}

// True when the viewport covers the whole 0 to 1 range both ways; one reaching past it counts too.
bool FullScreen(const Camera& c) {
  return c.viewportMin.x <= 0.f && c.viewportMin.y <= 0.f && c.viewportMax.x >= 1.f && c.viewportMax.y >= 1.f;
}

// parentWorld: the parent's localToWorldMatrix, made on the way down in the same order of
// products as Transform makes it, so each object's costs one product, and only where a
// renderer or a child needs it; nullptr for a root.
void Walk(GameObject& o, const Mat4* parentWorld, SceneContent& out,
          std::vector<std::pair<Camera*, size_t>>& cameras) {
  // Leaves out everything below the object as well, since the children are reached only from here.
  if (o.IsDestroyed() || !o.activeInHierarchy()) return;
  Mat4 world;
  bool placed = false;
  const auto placement = [&]() -> const Mat4& {
    if (!placed) {
      const Mat4 local = o.transform().localMatrix();
      world = parentWorld != nullptr ? *parentWorld * local : local;
      placed = true;
    }
    return world;
  };
  for (const auto& c : o.components()) {
    Component* comp = c.get();
    if (comp->IsDestroyed() || !comp->enabled()) continue;
    if (auto* mr = component_cast::To<MeshRenderer>(comp)) {
      AddShapes(*mr, placement(), out);
    } else if (const auto* building = component_cast::To<Building>(comp)) {  // a city holds hundreds
      out.buildings.push_back(building);
    } else if (auto* light = component_cast::To<Light>(comp)) {
      // Intensity is multiplied in here, so a channel of 0.5 at intensity 2 is passed on as 1.
      const Color col{light->color.r * light->intensity, light->color.g * light->intensity,
                      light->color.b * light->intensity, 1.f};
      if (light->kind == Light::Directional) {
        // The first directional light met is the sun and later ones are ignored. The active scene
        // is walked first, so its light wins over the persistent scene's.
        if (!out.sun.fromScene) out.sun = {light->transform().forward(), col, true};
      } else {
        out.lights.push_back({light->transform().position(), col, light->range});
      }
    } else if (auto* line = component_cast::To<WorldLine>(comp)) {
      // Fewer than two points make no segment.
      if (line->positionCount() >= 2) {
        ScenePolyline p;
        for (int i = 0; i < line->positionCount(); ++i) p.points.push_back(line->GetPosition(i));
        p.color = line->color;
        p.width = line->width;
        out.worldLines.push_back(std::move(p));
      }
    } else if (auto* route = component_cast::To<MinimapLine>(comp)) {
      if (route->points.size() >= 2) {
        ScenePolyline p;
        // The route's points are flat: their second number is z in the object's frame, with y at
        // 0.
        for (const Vec2& q : route->points)
          p.points.push_back(route->transform().TransformPoint({q.x, 0.f, q.y}));
        p.color = route->color;
        p.width = route->thickness;
        out.minimapLines.push_back(std::move(p));
      }
    } else if (auto* cam = component_cast::To<Camera>(comp)) {
      cameras.emplace_back(cam, cameras.size());
    } else if (const auto* land = component_cast::To<Landscape>(comp)) {
      out.landscapes.push_back(land);
    } else if (const auto* forest = component_cast::To<Forest>(comp)) {
      out.forests.push_back(forest);
    }
  }
  if (o.children().empty()) return;
  // Lives in this call's frame, which outlasts the calls for the children, so they may hold its
  // address.
  const Mat4& here = placement();
  for (const auto& child : o.children()) Walk(*child, &here, out, cameras);
}

}  // namespace

float DistanceTo(const Shape& shape, const Vec3& point) {
  // The nearest point of the shape's box, found in its own frame, measured in the world's.
  const Vec3 local = Vec3(glm::inverse(shape.model) * glm::vec4(point, 1.f));
  // A point inside the box stays where it is and gives 0. For a cube scaled by 2 at the origin,
  // (3, 0, 0) is 1.5 in its frame, is clamped to 0.5, goes back to 1 and gives 2. The matrix must
  // be invertible, so no side may be zero.
  const Vec3 nearest = glm::clamp(local, Vec3(-0.5f), Vec3(0.5f));
  return glm::length(Vec3(shape.model * glm::vec4(nearest, 1.f)) - point);
}

size_t SceneContent::shapeCount() const {
  size_t n = 0;
  for (const auto& s : shapes) n += s.size();
  return n;
}

void AddShapes(const MeshRenderer& r, const Mat4& world, SceneContent& out) {
  // The offset comes before the size, so the size does not stretch it: a centre of 2 with size 3
  // lies at 2, not 6.
  const Mat4 frame = glm::translate(world, r.center);
  const Vec3 size = r.size;
  // A model file takes the place of the primitive, whatever that is set to.
  if (!r.mesh.empty()) {
    out.models.push_back({&r, glm::scale(frame, size), r.color, r.emissive});
    return;
  }
  switch (r.primitive) {
    case MeshRenderer::Primitive::Box:
      Push(out, Mesh::Box, glm::scale(frame, size), r);
      break;
    case MeshRenderer::Primitive::Cylinder:
      Push(out, Mesh::Cylinder, glm::scale(frame, size), r);
      break;
    case MeshRenderer::Primitive::Cone:
      Push(out, Mesh::Cone, glm::scale(frame, size), r);
      break;
    case MeshRenderer::Primitive::Sphere:
      Push(out, Mesh::Sphere, glm::scale(frame, size), r);
      break;
    case MeshRenderer::Primitive::Plane:
      // A plane has no height, so its size.y is ignored; 1 keeps a zero there from making the
      // matrix impossible to invert for DistanceTo.
      Push(out, Mesh::Plane, glm::scale(frame, {size.x, 1.f, size.z}), r);
      break;
    case MeshRenderer::Primitive::Capsule: {
      // Round ends as high as the capsule is thick (its thinner way), the body between them.
      const float capHeight = std::min({std::min(size.x, size.z), size.y});
      const float body = size.y - capHeight;
      // A capsule no taller than it is thick has no body, and its two ends fall on the same place.
      if (body > 0.f) Push(out, Mesh::Cylinder, glm::scale(frame, {size.x, body, size.z}), r);
      for (float side : {-1.f, 1.f}) {
        const Mat4 end = glm::translate(frame, {0.f, side * body * 0.5f, 0.f});
        Push(out, Mesh::Sphere, glm::scale(end, {size.x, capHeight, size.z}), r);
      }
      break;
    }
  }
}

void GatherScene(Runtime& runtime, SceneContent& out) {
  // Clearing usually keeps the vectors' storage, so gathering each frame into the same content
  // seldom allocates.
  for (auto& s : out.shapes) s.clear();
  out.models.clear();
  out.lights.clear();
  out.worldLines.clear();
  out.minimapLines.clear();
  out.cameras.clear();
  out.landscapes.clear();
  out.forests.clear();
  out.buildings.clear();
  out.seconds = static_cast<float>(runtime.time().unscaledTime);
  out.sun = Sun{};
  // A sun shining downwards for scenes without a directional light; Walk replaces it when it meets
  // one.
  out.sun.direction = glm::normalize(Vec3{0.35f, -0.75f, 0.55f});
  std::vector<std::pair<Camera*, size_t>> cameras;
  for (Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()})
    for (const auto& root : scene->roots()) Walk(*root, nullptr, out, cameras);
  // Lower depth is drawn first; cameras of equal depth keep the order they were met in.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const auto& a, const auto& b) { return a.first->depth < b.first->depth; });
  // The last full-screen camera covers those before it, so they are dropped. With full-screen
  // cameras at depths 0 and 1 and a small one at 2, the last two stay. With no full-screen camera
  // all are kept.
  size_t first = 0;
  for (size_t i = 0; i < cameras.size(); ++i)
    if (FullScreen(*cameras[i].first)) first = i;
  for (size_t i = first; i < cameras.size(); ++i) out.cameras.push_back(cameras[i].first);
}

// The last orthographic camera in drawing order that leaves part of the screen free, or nullptr.
// It searches the trimmed list, so a camera dropped by GatherScene is not found.
Camera* MinimapCamera(const SceneContent& content) {
  Camera* found = nullptr;
  for (Camera* c : content.cameras)
    if (c->orthographic && !FullScreen(*c)) found = c;
  return found;
}

}  // namespace engine::render_backend
