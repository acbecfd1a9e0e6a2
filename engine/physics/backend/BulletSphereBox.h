#pragma once
// Contact points between a sphere and a box in closed form. Bullet pairs these two shapes
// through its general convex test (GJK), which closes in on the nearest points step by step
// through a large body of code; a plane's safety sphere rolling on the apron meets a box at
// every step, and the closed form finds the same point directly.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <btBulletCollisionCommon.h>

namespace engine::bullet {

// The nearest points of a sphere and a box as Bullet's convex test sees the box: its core
// (the half extents less the margin) rounded by the margin. distance is negative while they
// overlap; the normal is on the box, pointing at the sphere; the point is on the box's
// surface. A centre inside the core leaves through the nearest face.
struct SphereBoxContact {
  btVector3 normalOnBox{0.f, 1.f, 0.f};
  btVector3 pointOnBox{0.f, 0.f, 0.f};
  btScalar distance = 0.f;
};
SphereBoxContact SphereBox(const btSphereShape& sphere, const btTransform& spherePose, const btBoxShape& box,
                           const btTransform& boxPose);

// The simulation's algorithm for a sphere and a box, in either order: one contact point a
// step into the pair's persistent manifold, as Bullet's convex algorithm adds it.
class SphereBoxAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, bool boxFirst);
  ~SphereBoxAlgorithm() override;
  SphereBoxAlgorithm(const SphereBoxAlgorithm&) = delete;
  SphereBoxAlgorithm& operator=(const SphereBoxAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1.f;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
  bool boxFirst_ = false;
};

}  // namespace engine::bullet
