#pragma once
// The simulation's constraint solver: Bullet's sequential impulse solver, with a short way
// through a step that has nothing to solve. A plane in the air has no contact and no joint,
// yet Bullet still sets up a solver body for it, runs its iterations over no rows and writes
// the body back, which in a step that starts with cold caches costs as much as the
// collision tests. With no contact and no joint, the solve only adds this step's forces to
// the bodies' velocities, and that is done here directly, with the same arithmetic.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::bullet {

class Solver : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                      int numManifolds, btTypedConstraint** constraints, int numConstraints,
                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                      btDispatcher* dispatcher) override;
};

// What the solver does to bodies that meet nothing: each moving body's velocities gain this
// step's force and torque. False, with nothing changed, where a body needs more (Bullet's
// gyroscopic terms).
bool ApplyForcesAlone(btCollisionObject* const* bodies, int count, btScalar dt);

}  // namespace engine::bullet
