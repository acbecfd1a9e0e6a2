/*
 * Adds a step's forces straight to the velocities of bodies that have no contact and no
 * constraint, and passes every other group on to Bullet's solver. Solver::solveGroup makes the
 * choice, and ApplyForcesAlone can still refuse, which also leads to the full solver.
 */
#include "engine/physics/backend/BulletSolver.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine::bullet {

namespace {

constexpr int kGyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                            BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;

// The bodies the solver would write back: those that move, or are moved.
btRigidBody* Solved(btCollisionObject* object) {
  btRigidBody* rb = btRigidBody::upcast(object);
  return rb != nullptr && (rb->getInvMass() != 0.f || rb->isKinematicObject()) ? rb : nullptr;
}

}  // namespace

bool ApplyForcesAlone(btCollisionObject* const* bodies, int count, btScalar dt) {
  // The whole group is checked before any body changes: after a refusal halfway, the full solver
  // would add the earlier bodies' forces a second time.
  for (int i = 0; i < count; ++i)
    if (const btRigidBody* rb = Solved(bodies[i]); rb != nullptr && (rb->getFlags() & kGyroscopic) != 0)
      return false;
  for (int i = 0; i < count; ++i) {
    btRigidBody* rb = Solved(bodies[i]);
    if (rb == nullptr) continue;
    // As the solver's body set-up and write-back compute them.
    const btVector3 forceImpulse = rb->getTotalForce() * rb->getInvMass() * dt;
    // Vector times matrix equals matrix times vector here, because the inertia tensor is
    // symmetric.
    const btVector3 torqueImpulse = rb->getTotalTorque() * rb->getInvInertiaTensorWorld() * dt;
    // A force of -19.62 with inverse mass 0.5 over 0.02 s adds -0.1962.
    rb->setLinearVelocity(rb->getLinearVelocity() + forceImpulse);
    rb->setAngularVelocity(rb->getAngularVelocity() + torqueImpulse);
  }
  return true;
}

btScalar Solver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                            int numManifolds, btTypedConstraint** constraints, int numConstraints,
                            const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                            btDispatcher* dispatcher) {
  // ApplyForcesAlone must come last in the test, since it changes velocities.
  if (numManifolds == 0 && numConstraints == 0 && ApplyForcesAlone(bodies, numBodies, info.m_timeStep))
    return 0.f;
  return btSequentialImpulseConstraintSolver::solveGroup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer, dispatcher);
}

}  // namespace engine::bullet
