#include "engine/physics/backend/BulletClearance.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

namespace engine::bullet {
namespace {

// Far more than the distance at which Bullet's cast counts a hit (a millimetre) and its
// rounding over the sizes of a world.
constexpr btScalar kClearance = 0.02f;
// Far more than the cast's error in a normal it finds.
constexpr btScalar kNormalSlack = 0.02f;

// How far a box with these half extents reaches from its centre along axis, at basis.
btScalar BoxReach(const btVector3& half, const btMatrix3x3& basis, const btVector3& axis) {
  const btVector3 local = basis.transpose() * axis;
  return std::abs(local.x()) * half.x() + std::abs(local.y()) * half.y() + std::abs(local.z()) * half.z();
}

}  // namespace

bool SweepClearsBox(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                    const btBoxShape& box, const btTransform& boxPose) {
  const int type = shape.getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return false;
  // The cast turns the shape by this angle on the way; no point of it moves further from
  // where it would be without the turn than the angle times its distance from the centre.
  btVector3 axis;
  btScalar angle = 0.f;
  btTransformUtil::calculateDiffAxisAngle(from, to, axis, angle);
  const btVector3 half = type == BOX_SHAPE_PROXYTYPE
                             ? static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin()
                             : btVector3(0.f, 0.f, 0.f);
  const btScalar corner = half.length();
  const btVector3 boxHalf = box.getHalfExtentsWithMargin();
  const btMatrix3x3& boxBasis = boxPose.getBasis();
  for (int i = 0; i < 3; ++i) {
    const btVector3 normal = boxBasis.getColumn(i);
    btScalar reach = 0.f;
    if (type == SPHERE_SHAPE_PROXYTYPE) {
      reach = static_cast<const btSphereShape&>(shape).getRadius();
    } else {
      const btScalar ends =
          std::max(BoxReach(half, from.getBasis(), normal), BoxReach(half, to.getBasis(), normal));
      reach = std::min(corner, ends + angle * corner);
    }
    // The centre moves along a line: its distance from the box's mid-plane is least at an end
    // unless it crosses that plane.
    const btScalar s0 = normal.dot(from.getOrigin() - boxPose.getOrigin());
    const btScalar s1 = normal.dot(to.getOrigin() - boxPose.getOrigin());
    if ((s0 > 0.f) != (s1 > 0.f)) continue;
    const btScalar gap = std::min(std::abs(s0), std::abs(s1)) - boxHalf[i] - reach;
    if (gap > kClearance) return true;
  }
  return false;
}

bool SweepOnlyMeetsBoxFace(const btSphereShape& /*sphere*/, const btTransform& from, const btTransform& to,
                           const btBoxShape& box, const btTransform& boxPose, const btVector3& dir,
                           btScalar slant) {
  // The cast works on the shapes' cores (the sphere's centre, the box shrunk by its margin).
  const btVector3 core = box.getHalfExtentsWithoutMargin();
  const btVector3 a = boxPose.invXform(from.getOrigin());
  const btVector3 b = boxPose.invXform(to.getOrigin());
  for (int i = 0; i < 3; ++i) {
    const btScalar side = a[i] > 0.f ? 1.f : -1.f;
    if (side * a[i] <= core[i] || side * b[i] <= core[i]) continue;  // not outside this face all the way
    bool within = true;
    for (int j = 0; j < 3; ++j)
      if (j != i && (std::abs(a[j]) > core[j] || std::abs(b[j]) > core[j])) within = false;
    if (!within) return false;  // outside the rim somewhere: an edge or corner may be nearest
    return side * boxPose.getBasis().getColumn(i).dot(dir) > slant + kNormalSlack;
  }
  return false;
}

}  // namespace engine::bullet
