/*
 * Finds the contact between a sphere and a box and feeds it to Bullet's collision pipeline.
 * SphereBox does the geometry in the box's own axes and turns the result back to the world.
 * SphereBoxAlgorithm sorts out which body is the sphere, calls it, and adds the point to a
 * manifold that lasts across steps.
 */
#include "engine/physics/backend/BulletSphereBox.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine::bullet {
namespace {

// A centre closer to the core than this takes the nearest face's normal: the direction from
// the core would be mostly rounding.
constexpr btScalar kOnCore = 1e-6f;

}  // namespace

SphereBoxContact SphereBox(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                           const btTransform& boxPose) {
  const btVector3 core = box.getHalfExtentsWithoutMargin();
  const btVector3 local = boxPose.invXform(spherePose.getOrigin());
  btVector3 nearest = local;
  // A centre inside the core is left unchanged by the clamp, so out becomes zero and the face
  // branch below takes over.
  for (int i = 0; i < 3; ++i) nearest[i] = std::clamp(local[i], -core[i], core[i]);
  const btVector3 out = local - nearest;
  btVector3 normal(0.f, 0.f, 0.f);
  btScalar coreDistance = 0.f;
  if (const btScalar length2 = out.length2(); length2 > kOnCore * kOnCore) {
    coreDistance = std::sqrt(length2);
    normal = out / coreDistance;
  } else {
    int face = 0;
    // Picks the face with the least depth; on a tie the lower axis stays. With core (1, 2, 3) and
    // centre (0.5, 0, 0) the depths are 0.5, 2 and 3, so the normal is +x and coreDistance is
    // -0.5.
    for (int i = 1; i < 3; ++i)
      if (core[i] - std::abs(local[i]) < core[face] - std::abs(local[face])) face = i;
    const btScalar side = local[face] < 0.f ? -1.f : 1.f;
    normal[face] = side;
    coreDistance = std::abs(local[face]) - core[face];
    nearest[face] = side * core[face];
  }
  SphereBoxContact c;
  c.normalOnBox = boxPose.getBasis() * normal;
  c.pointOnBox = boxPose(nearest + normal * box.getMargin());
  // Both roundings come off the core distance: 1.5 with margin 0.04 and radius 1 leaves 0.46.
  c.distance = coreDistance - box.getMargin() - sphere.getRadius();
  return c;
}

SphereBoxAlgorithm::SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, bool boxFirst)
    : btActivatingCollisionAlgorithm(info), manifold_(info.m_manifold), boxFirst_(boxFirst) {}

SphereBoxAlgorithm::~SphereBoxAlgorithm() {
  // A manifold passed in through the construction info belongs to someone else and must not be
  // released here.
  if (ownManifold_ && manifold_ != nullptr) m_dispatcher->releaseManifold(manifold_);
}

void SphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                          const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                          btManifoldResult* result) {
  // Made on first use when none was passed in, then kept, so its points carry over to later steps.
  if (manifold_ == nullptr) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    ownManifold_ = true;
  }
  result->setPersistentManifold(manifold_);
  const btCollisionObjectWrapper* sphere = boxFirst_ ? body1 : body0;
  const btCollisionObjectWrapper* box = boxFirst_ ? body0 : body1;
  const SphereBoxContact c =
      SphereBox(*static_cast<const btSphereShape*>(sphere->getCollisionShape()), sphere->getWorldTransform(),
                *static_cast<const btBoxShape*>(box->getCollisionShape()), box->getWorldTransform());
  // The manifold keeps no point further apart than this.
  if (c.distance <= manifold_->getContactBreakingThreshold()) {
    // The normal is on the second shape: with the box first, on the sphere, at its surface.
    if (boxFirst_)
      result->addContactPoint(-c.normalOnBox, c.pointOnBox + c.normalOnBox * c.distance, c.distance);
    else
      result->addContactPoint(c.normalOnBox, c.pointOnBox, c.distance);
  }
  // Runs even when no point was added, so that old points that have come apart are dropped; a
  // borrowed manifold is left to its owner.
  if (ownManifold_) result->refreshContactPoints();
}

void SphereBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (ownManifold_ && manifold_ != nullptr) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* SphereBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper*,
    const btCollisionObjectWrapper*) {
  // The memory comes from the dispatcher, hence the placement new; m_swapped says that the box
  // comes first.
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
  return new (memory) SphereBoxAlgorithm(info, m_swapped);
}

}  // namespace engine::bullet
