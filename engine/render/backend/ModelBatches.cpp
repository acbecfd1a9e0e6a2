/*
 * Prepares instanced model draws on the CPU. GroupInstances cuts the part list into runs and gives
 * each a bounding sphere grown by MergeSphere; FillSlots then writes the parts of the chosen
 * instances into flat arrays. Instances refer to parts by index, so both steps need the same,
 * unchanged part list.
 */
#include "engine/render/backend/ModelBatches.h"

#include <algorithm>

namespace engine::render_backend {

void MergeSphere(Vec3& center, float& radius, const Vec3& otherCenter, float otherRadius) {
  const Vec3 between = otherCenter - center;
  const float d = glm::length(between);
  if (d + otherRadius <= radius) return;  // inside already
  if (d + radius <= otherRadius) {        // the other holds this one
    center = otherCenter;
    radius = otherRadius;
    return;
  }
  // Here d is above zero, as equal centres always end in one of the returns above. With radii 1
  // and 2 and d = 5, the merged radius is 4 and the centre moves 3 towards the other.
  const float merged = (d + radius + otherRadius) * 0.5f;
  center += between * ((merged - radius) / d);
  radius = merged;
}

void GroupInstances(const std::vector<ModelPart>& parts, std::vector<ModelInstance>& out) {
  out.clear();
  std::vector<int> taken;  // slots of the instance being built
  for (size_t i = 0; i < parts.size(); ++i) {
    const ModelPart& p = parts[i];
    if (p.batch < 0) continue;
    const bool joins = !out.empty() && out.back().batch == p.batch &&
                       std::find(taken.begin(), taken.end(), p.slot) == taken.end();
    if (!joins) {
      out.push_back({p.batch, i, 0, p.center, p.radius});
      taken.clear();
    }
    ModelInstance& instance = out.back();
    // Parts 4 and 6 joined around a batchless part 5 give first 4 and count 3.
    instance.count = i + 1 - instance.first;  // a part left out on the way stays inside, unused
    taken.push_back(p.slot);
    // For an instance's first part this changes nothing, as the sphere is already its own.
    MergeSphere(instance.center, instance.radius, p.center, p.radius);
  }
}

void FillSlots(const std::vector<ModelPart>& parts, const std::vector<const ModelInstance*>& instances,
               size_t slots, PartsFor pass, SlotArrays& out) {
  const size_t n = instances.size() * slots;
  // Starting from zeros leaves unfilled slots undrawn and clears what an earlier call left.
  out.model.assign(n, Mat4(0.f));
  out.normal.assign(n * 3, glm::vec4(0.f));
  out.color.assign(n, glm::vec4(0.f));
  for (size_t i = 0; i < instances.size(); ++i) {
    const ModelInstance& instance = *instances[i];
    for (size_t k = instance.first; k < instance.first + instance.count; ++k) {
      const ModelPart& p = parts[k];
      // The range can include batchless parts, so the batch is checked again; the slot check keeps
      // writes inside this instance's stretch.
      if (p.batch != instance.batch || p.slot < 0 || static_cast<size_t>(p.slot) >= slots) continue;
      const bool drawn = pass == PartsFor::Shadow ? p.color.a >= 1.f : p.color.a > 0.f;
      if (!drawn) continue;
      const size_t at = i * slots + static_cast<size_t>(p.slot);
      out.model[at] = p.model;
      // Shadows need only the matrix, which saves the inverse below.
      if (pass == PartsFor::Shadow) continue;
      // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling.
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(p.model)));
      out.normal[at * 3] = glm::vec4(normal[0], p.emissive ? 1.f : 0.f);
      out.normal[at * 3 + 1] = glm::vec4(normal[1], 0.f);
      out.normal[at * 3 + 2] = glm::vec4(normal[2], 0.f);
      out.color[at] = {p.color.r, p.color.g, p.color.b, p.color.a};
    }
  }
}

}  // namespace engine::render_backend
