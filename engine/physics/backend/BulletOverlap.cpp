#include "engine/physics/backend/BulletOverlap.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace engine::bullet {
namespace {

// Core shapes that intersect are well inside each other; how deep does not matter here.
constexpr btScalar kInside = -1.f;

// A sphere wholly holding the other shape's bounding sphere: inside, without a search.
bool HoldsWhole(const btConvexShape& sphere, const btTransform& spherePose, const btConvexShape& other,
                const btTransform& otherPose) {
  btVector3 centre;
  btScalar radius = 0.f;
  other.getBoundingSphere(centre, radius);
  const btScalar room = static_cast<const btSphereShape&>(sphere).getRadius() - radius;
  return room > 0.f && (otherPose * centre - spherePose.getOrigin()).length2() < room * room;
}

btScalar ConvexDistance(const btConvexShape& a, const btTransform& aPose, const btConvexShape& b,
                        const btTransform& bPose) {
  if (a.getShapeType() == SPHERE_SHAPE_PROXYTYPE && HoldsWhole(a, aPose, b, bPose)) return kInside;
  if (b.getShapeType() == SPHERE_SHAPE_PROXYTYPE && HoldsWhole(b, bPose, a, aPose)) return kInside;
  btGjkEpaSolver2::sResults result;
  btVector3 guess = bPose.getOrigin() - aPose.getOrigin();
  if (guess.fuzzyZero()) guess = btVector3(1.f, 0.f, 0.f);
  // Distance works on the shapes without their margins; the margins are their rounded skin.
  if (btGjkEpaSolver2::Distance(&a, aPose, &b, bPose, guess, result))
    return result.distance - a.getMargin() - b.getMargin();
  // Inside each other, or too close for the distance to settle: touching at least.
  return result.status == btGjkEpaSolver2::sResults::Penetrating ? kInside : 0.f;
}

// The nearest of a concave shape's triangles to a convex shape, stopping at the first one it
// overlaps.
struct NearestTriangle : btTriangleCallback {
  NearestTriangle(const btConvexShape& convex, const btTransform& convexPose, const btTransform& concavePose,
                  btScalar margin, btScalar start)
      : convex(convex), convexPose(convexPose), concavePose(concavePose), margin(margin), nearest(start) {}

  void processTriangle(btVector3* v, int /*part*/, int /*index*/) override {
    if (nearest < 0.f) return;
    btTriangleShape triangle(v[0], v[1], v[2]);
    triangle.setMargin(margin);
    nearest = std::min(nearest, ConvexDistance(convex, convexPose, triangle, concavePose));
  }

  const btConvexShape& convex;
  const btTransform& convexPose;
  const btTransform& concavePose;
  btScalar margin;
  btScalar nearest;
};

struct Leaf {
  const btCollisionShape* shape = nullptr;
  btTransform pose;
  ColliderEntry* collider = nullptr;
};

// The object's shape, or each child of its compound, where it is in the world.
template <class F>
void ForEachLeaf(const btCollisionObject& o, F&& f) {
  const btCollisionShape* shape = o.getCollisionShape();
  if (!shape->isCompound()) {
    f(Leaf{shape, o.getWorldTransform(), static_cast<ColliderEntry*>(shape->getUserPointer())});
    return;
  }
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    const btCollisionShape* child = compound->getChildShape(i);
    f(Leaf{child, o.getWorldTransform() * compound->getChildTransform(i),
           static_cast<ColliderEntry*>(child->getUserPointer())});
  }
}

}  // namespace

Dispatcher::Dispatcher(btCollisionConfiguration* config, const PhysicsSettings& settings)
    : btCollisionDispatcher(config), settings_(settings) {
  setNearCallback(&Dispatcher::Near);
  boxSphere_.m_swapped = true;
  registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox_);
  registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere_);
}

void Dispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const auto* ta = static_cast<const ObjectTag*>(a->getUserPointer());
  const auto* tb = static_cast<const ObjectTag*>(b->getUserPointer());
  if ((ta == nullptr || !ta->trigger) && (tb == nullptr || !tb->trigger)) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  auto& self = static_cast<Dispatcher&>(dispatcher);
  MeasureTriggerPair(*a, *b, TouchReach(*a, *b), self.settings_, self.triggerContacts);
}

btScalar TouchReach(const btCollisionObject& a, const btCollisionObject& b) {
  return std::min(a.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                  b.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold));
}

btScalar ShapeDistance(const btCollisionShape& a, const btTransform& aPose, const btCollisionShape& b,
                       const btTransform& bPose, btScalar reach) {
  if (a.isConvex() && b.isConvex())
    return ConvexDistance(static_cast<const btConvexShape&>(a), aPose, static_cast<const btConvexShape&>(b),
                          bPose);
  const btScalar beyond = reach + 1.f;
  const bool aConcave = a.isConcave();
  if (aConcave == b.isConcave()) return beyond;  // two concave shapes never meet
  const auto& concave = static_cast<const btConcaveShape&>(aConcave ? a : b);
  const btCollisionShape& other = aConcave ? b : a;
  if (!other.isConvex()) return beyond;
  const auto& convex = static_cast<const btConvexShape&>(other);
  const btTransform& concavePose = aConcave ? aPose : bPose;
  const btTransform& convexPose = aConcave ? bPose : aPose;
  btVector3 lo;
  btVector3 hi;
  convex.getAabb(concavePose.inverse() * convexPose, lo, hi);
  const btVector3 grow(reach, reach, reach);
  NearestTriangle nearest(convex, convexPose, concavePose, concave.getMargin(), beyond);
  concave.processAllTriangles(&nearest, lo - grow, hi + grow);
  return nearest.nearest;
}

namespace {

// A sphere leaf wholly holding another convex leaf, by the bounding spheres kept with their
// colliders: what ConvexDistance finds first, without its look at the bounds.
bool LeafHolds(const Leaf& sphere, const Leaf& other) {
  if (sphere.shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE || !other.shape->isConvex()) return false;
  const btScalar room =
      static_cast<const btSphereShape&>(*sphere.shape).getRadius() - other.collider->boundRadius;
  return room > 0.f &&
         (other.pose * other.collider->boundCentre - sphere.pose.getOrigin()).length2() < room * room;
}

}  // namespace

void MeasureTriggerPair(const btCollisionObject& a, const btCollisionObject& b, btScalar reach,
                        const PhysicsSettings& settings, std::vector<TriggerContact>& out) {
  const btVector3 grow(reach, reach, reach);
  ForEachLeaf(a, [&](const Leaf& la) {
    if (la.collider == nullptr) return;
    btVector3 aLo;
    btVector3 aHi;
    la.shape->getAabb(la.pose, aLo, aHi);
    aLo -= grow;
    aHi += grow;
    ForEachLeaf(b, [&](const Leaf& lb) {
      if (lb.collider == nullptr || lb.collider == la.collider) return;
      if (!settings.Collides(la.collider->layer, lb.collider->layer)) return;
      // Held wholly (a trigger sphere round a body, mostly): inside, and so within the bounds.
      if (la.shape->isConvex() && lb.shape->isConvex() && (LeafHolds(la, lb) || LeafHolds(lb, la))) {
        out.push_back(TriggerContact{la.collider, lb.collider, kInside});
        return;
      }
      btVector3 bLo;
      btVector3 bHi;
      lb.shape->getAabb(lb.pose, bLo, bHi);
      if (!TestAabbAgainstAabb2(aLo, aHi, bLo, bHi)) return;
      const btScalar d = ShapeDistance(*la.shape, la.pose, *lb.shape, lb.pose, reach);
      if (d <= reach) out.push_back(TriggerContact{la.collider, lb.collider, d});
    });
  });
}

}  // namespace engine::bullet
