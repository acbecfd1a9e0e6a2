#pragma once
// Closed-form proofs that a swept shape misses a box, so the sweeps can leave out Bullet's
// iterative cast where it could only have found nothing.
#include <btBulletCollisionCommon.h>

namespace engine::bullet {

// Whether a box or sphere moved from one pose to the other, as Bullet's convex cast moves it
// (its centre along a line, turning at a steady rate), stays clear of a box for the whole
// way, by more than the cast's own tolerance. Along each of the box's axes the shape's reach
// (grown by how far its turn can carry a corner) is compared with the box's faces; false
// when that proves nothing, or for any other shape.
bool SweepClearsBox(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                    const btBoxShape& box, const btTransform& boxPose);

// Whether any hit Bullet's cast of a sphere over a box could report is on one face of the
// box, with a normal leaning from dir by more than slant (normal · dir > slant): the centre
// stays outside that face of the box's core and within its rim the whole way, so the nearest
// point of the core is on the face and the cast's normal is the face's.
bool SweepOnlyMeetsBoxFace(const btSphereShape& sphere, const btTransform& from, const btTransform& to,
                           const btBoxShape& box, const btTransform& boxPose, const btVector3& dir,
                           btScalar slant);

}  // namespace engine::bullet
