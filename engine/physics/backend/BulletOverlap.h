#pragma once
// How far apart the shapes of a trigger pair are, for the trigger reports: the simulation
// only needs to know whether a trigger overlaps something, so instead of full contact points
// (and the penetration depth Bullet would work out for shapes deep inside each other, costly
// for round shapes) each pair of leaf shapes gets a plain distance test.
#include <btBulletCollisionCommon.h>

#include <vector>

#include "engine/physics/backend/BulletWorld.h"

namespace engine::bullet {

// The distance at which a pair of objects stops touching: Bullet's contact breaking
// threshold for them, so a trigger overlap lasts as a contact between them would.
btScalar TouchReach(const btCollisionObject& a, const btCollisionObject& b);

// Appends the leaf pairs of a and b, on layers that meet, closer than reach.
void MeasureTriggerPair(const btCollisionObject& a, const btCollisionObject& b, btScalar reach,
                        const PhysicsSettings& settings, std::vector<TriggerContact>& out);

// The signed distance between two shapes (negative: overlapping), or a value above reach
// when they are further apart than that. Convex shapes are measured with their margins;
// against a concave one (height field, triangle mesh) the nearest of its triangles counts;
// two concave shapes never meet.
btScalar ShapeDistance(const btCollisionShape& a, const btTransform& aPose, const btCollisionShape& b,
                       const btTransform& bPose, btScalar reach);

}  // namespace engine::bullet
