#include "engine/physics/SolverStep.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace rk {
namespace {

constexpr int kHeld = -2;  // a scratch mark in the companion id, which Bullet leaves at -1 here

// A body the solver would move: not fixed, not kinematic, with mass.
btRigidBody* movable(const btCollisionObject* o) {
  btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(o));
  return body && !o->isStaticOrKinematicObject() && body->getInvMass() != 0 ? body : nullptr;
}

void mark(const btCollisionObject* o, int mark) {
  if (btRigidBody* body = movable(o)) body->setCompanionId(mark);
}

bool held(const btCollisionObject* o) {
  const btRigidBody* body = movable(o);
  return !body || body->getCompanionId() == kHeld;
}

// Bullet's implicit gyroscopic impulse in the body's frame (btRigidBody's, step for step): one
// Newton step on the spin's change over the step, worked out here where its small pieces inline.
btVector3 gyroscopicImpulse(const btRigidBody& body, btScalar step) {
  const btVector3 idl = body.getLocalInertia();
  const btVector3 omega1 = body.getAngularVelocity();
  const btQuaternion q = body.getWorldTransform().getRotation();
  btVector3 omegab = quatRotate(q.inverse(), omega1);
  btMatrix3x3 Ib;
  Ib.setValue(idl.x(), 0, 0, 0, idl.y(), 0, 0, 0, idl.z());
  const btVector3 ibo = Ib * omegab;
  const btVector3 f = step * omegab.cross(ibo);
  btMatrix3x3 skew0;
  omegab.getSkewSymmetricMatrix(&skew0[0], &skew0[1], &skew0[2]);
  const btVector3 om = Ib * omegab;
  btMatrix3x3 skew1;
  om.getSkewSymmetricMatrix(&skew1[0], &skew1[1], &skew1[2]);
  const btMatrix3x3 J = Ib + (skew0 * Ib - skew1) * step;
  const btVector3 omega_div = J.solve33(f);
  omegab = omegab - omega_div;
  const btVector3 omega2 = quatRotate(q, omegab);
  return omega2 - omega1;
}

// What Bullet's solver does to a body that nothing holds: it takes the body's velocities and the
// push of its forces over the step, adds the gyroscopic terms its flags ask for, changes the
// velocities by nothing and writes back the sums, and the pose as it was.
void solveAlone(btRigidBody& body, const btContactSolverInfo& info) {
  const btScalar step = info.m_timeStep;
  btVector3 linear = body.getLinearVelocity();
  btVector3 angular = body.getAngularVelocity();
  const btVector3 forceImpulse = body.getTotalForce() * body.getInvMass() * step;
  btVector3 torqueImpulse = body.getTotalTorque() * body.getInvInertiaTensorWorld() * step;
  const btTransform pose = body.getWorldTransform();
  const int flags = body.getFlags();
  if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
    const btVector3 gyro = body.computeGyroscopicForceExplicit(info.m_maxGyroscopicForce);
    torqueImpulse -= gyro * body.getInvInertiaTensorWorld() * step;
  }
  if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
    torqueImpulse += body.computeGyroscopicImpulseImplicit_World(step);
  if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
    torqueImpulse += gyroscopicImpulse(body, step);
  const btVector3 unchanged(0.f, 0.f, 0.f);
  linear += unchanged;
  angular += unchanged;
  body.setLinearVelocity(linear + forceImpulse);
  body.setAngularVelocity(angular + torqueImpulse);
  if (info.m_splitImpulse) body.setWorldTransform(pose);
  body.setCompanionId(-1);
}

}  // namespace

// The bodies held by a contact point or a joint of the group, or sharing a contact record with a
// kinematic body, go to Bullet's solver with the contact records between them, in their order;
// the rest are moved here. Bullet solves each held body with only the contacts and joints that
// hold it, so leaving the others out changes nothing it works out.
btScalar SolverStep::solveGroup(btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds,
                                btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                btDispatcher* dispatcher) {
  for (int i = 0; i < numManifolds; ++i) {
    const btPersistentManifold& m = *manifolds[i];
    if (m.getNumContacts() > 0 || m.getBody0()->isKinematicObject() ||
        m.getBody1()->isKinematicObject()) {
      mark(m.getBody0(), kHeld);
      mark(m.getBody1(), kHeld);
    }
  }
  for (int i = 0; i < numConstraints; ++i) {
    mark(&constraints[i]->getRigidBodyA(), kHeld);
    mark(&constraints[i]->getRigidBodyB(), kHeld);
  }
  held_.resize(0);
  heldManifolds_.resize(0);
  for (int i = 0; i < numManifolds; ++i)
    if (held(manifolds[i]->getBody0()) && held(manifolds[i]->getBody1()))
      heldManifolds_.push_back(manifolds[i]);
  for (int i = 0; i < numBodies; ++i) {
    if (held(bodies[i]))
      held_.push_back(bodies[i]);
    else
      solveAlone(*movable(bodies[i]), info);
  }
  for (int i = 0; i < numManifolds; ++i) {
    mark(manifolds[i]->getBody0(), -1);
    mark(manifolds[i]->getBody1(), -1);
  }
  for (int i = 0; i < numConstraints; ++i) {
    mark(&constraints[i]->getRigidBodyA(), -1);
    mark(&constraints[i]->getRigidBodyB(), -1);
  }
  if (held_.size() == 0 && heldManifolds_.size() == 0 && numConstraints == 0) return 0.f;
  return btSequentialImpulseConstraintSolver::solveGroup(
      held_.size() ? &held_[0] : nullptr, held_.size(),
      heldManifolds_.size() ? &heldManifolds_[0] : nullptr, heldManifolds_.size(), constraints,
      numConstraints, info, debugDrawer, dispatcher);
}

}  // namespace rk
