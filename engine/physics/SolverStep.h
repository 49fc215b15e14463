#pragma once
// Bullet's sequential impulse solver, less its work for the bodies that touch nothing. A body in a
// group to solve that no contact point and no joint of the group holds comes out of Bullet's
// solver as it went in, but for the push of its forces and its spin's gyroscopic term over the
// step: those are worked out here, with Bullet's own arithmetic in its order, and only the bodies
// that are held go through the solver. Every velocity and pose comes out the same to the bit.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace rk {

class SolverStep final : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                      int numManifolds, btTypedConstraint** constraints, int numConstraints,
                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                      btDispatcher* dispatcher) override;

 private:
  btAlignedObjectArray<btCollisionObject*> held_;
  btAlignedObjectArray<btPersistentManifold*> heldManifolds_;
};

}  // namespace rk
