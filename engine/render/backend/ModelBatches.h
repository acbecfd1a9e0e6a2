#pragma once
// How the model pass groups what it draws, without touching the GPU. The nodes of one model
// file (with one texture) share one vertex buffer, each node's vertices tagged with its slot;
// the consecutive MeshRenderers of one object's model (a plane's body, surfaces, gear and
// propellers) make one instance, and one draw shows many instances of a file, every part
// placed by its own matrix from arrays the vertex shader indexes by instance and slot.
#include <cstddef>
#include <vector>

#include "engine/runtime/Color.h"
#include "engine/runtime/Math.h"

namespace engine::render_backend {

// One MeshRenderer with a model file, resolved to its file's batch and its node's slot.
struct ModelPart {
  int batch = -1;  // none: the file cannot be drawn
  int slot = 0;
  Mat4 model{1.f};  // the node's frame to world
  Color color;
  bool emissive = false;
  Vec3 center{0.f};  // bounding sphere, world
  float radius = 0.f;
};

struct ModelInstance {
  int batch = -1;
  size_t first = 0, count = 0;  // its parts in the part list (with any left out between them)
  Vec3 center{0.f};             // a sphere around all of them
  float radius = 0.f;
};

// The smallest sphere around both spheres.
void MergeSphere(Vec3& center, float& radius, const Vec3& otherCenter, float otherRadius);

// Consecutive parts of one batch make an instance, each slot at most once: a part of another
// batch, or one whose slot the instance already has, starts the next. Parts without a batch
// are left out.
void GroupInstances(const std::vector<ModelPart>& parts, std::vector<ModelInstance>& out);

// What a pass draws of a part: in the picture everything not fully see-through, in the sun's
// shadow map only what is opaque.
enum class PartsFor { Picture, Shadow };

// The per-slot arrays of one draw: instance i's part of slot s at i * slots + s. A slot no
// part of the instance fills, or whose part the pass leaves out, gets a zero matrix, which
// draws nothing.
struct SlotArrays {
  std::vector<Mat4> model;
  std::vector<glm::vec4> normal;  // three a slot: the normal matrix's columns; the first's w: emissive
  std::vector<glm::vec4> color;
};

void FillSlots(const std::vector<ModelPart>& parts, const std::vector<const ModelInstance*>& instances,
               size_t slots, PartsFor pass, SlotArrays& out);

}  // namespace engine::render_backend
