#include "engine/physics/VehicleStep.h"

#include <BulletDynamics/ConstraintSolver/btJacobianEntry.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/Math.h"

namespace rk {
namespace {

bool finite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// The steering turn about `up` times the rolling turn, as Bullet multiplies them. A wheel pointing
// straight ahead has a steering turn of ones on its diagonal and zeros elsewhere, which leave every
// entry of a finite rolling turn as it is but for the sign of a zero: only a turn with a zero entry
// is multiplied out.
btMatrix3x3 turned(btScalar steering, const btVector3& up, const btMatrix3x3& rolling) {
  bool asItIs = steering == 0 && finite(up) && up.length2() > 0;
  for (int i = 0; i < 3 && asItIs; ++i)
    asItIs =
        finite(rolling[i]) && rolling[i].x() != 0 && rolling[i].y() != 0 && rolling[i].z() != 0;
  if (asItIs) return rolling;
  return btMatrix3x3(btQuaternion(up, steering)) * rolling;
}

// Bullet's side friction of a wheel's contact: the impulse along `normal` that would stop the
// contact sliding that way, damped. The same arithmetic as Bullet's, less the relative velocity
// it works out through the Jacobian and then replaces.
btScalar sideImpulse(btRigidBody& body1, const btVector3& pos1, btRigidBody& body2,
                     const btVector3& pos2, const btVector3& normal) {
  const btScalar normalLenSqr = normal.length2();
  if (normalLenSqr > btScalar(1.1)) return btScalar(0.);
  const btVector3 relPos1 = pos1 - body1.getCenterOfMassPosition();
  const btVector3 relPos2 = pos2 - body2.getCenterOfMassPosition();
  const btVector3 vel1 = body1.getVelocityInLocalPoint(relPos1);
  const btVector3 vel2 = body2.getVelocityInLocalPoint(relPos2);
  const btVector3 vel = vel1 - vel2;
  const btJacobianEntry jac(body1.getCenterOfMassTransform().getBasis().transpose(),
                            body2.getCenterOfMassTransform().getBasis().transpose(), relPos1,
                            relPos2, normal, body1.getInvInertiaDiagLocal(), body1.getInvMass(),
                            body2.getInvInertiaDiagLocal(), body2.getInvMass());
  const btScalar jacDiagABInv = btScalar(1.) / jac.getDiagonal();
  const btScalar relVel = normal.dot(vel);
  const btScalar contactDamping = btScalar(0.2);
  return -contactDamping * relVel * jacDiagABInv;
}

// Whether `b` is Bullet's fixed world as made: no mass, no inertia, at rest. Against it the second
// body's terms of a wheel's friction, for a contact at a finite place along a finite direction, all
// come out zeros, which change no sum they are added to: they are left out.
bool fixedAsMade(const btRigidBody& b) {
  const auto zero = [](const btVector3& v) {
    return std::bit_cast<std::uint32_t>(v.x()) == 0 && std::bit_cast<std::uint32_t>(v.y()) == 0 &&
           std::bit_cast<std::uint32_t>(v.z()) == 0;
  };
  const btMatrix3x3& inertia = b.getInvInertiaTensorWorld();
  return std::bit_cast<std::uint32_t>(b.getInvMass()) == 0 && zero(b.getLinearVelocity()) &&
         zero(b.getAngularVelocity()) && zero(b.getInvInertiaDiagLocal()) && zero(inertia[0]) &&
         zero(inertia[1]) && zero(inertia[2]);
}

// sideImpulse against the fixed world as made.
btScalar sideImpulseOnFixed(const btRigidBody& body, const btVector3& pos,
                            const btVector3& normal) {
  const btScalar normalLenSqr = normal.length2();
  if (normalLenSqr > btScalar(1.1)) return btScalar(0.);
  const btVector3 relPos1 = pos - body.getCenterOfMassPosition();
  const btVector3 vel = body.getVelocityInLocalPoint(relPos1);
  const btMatrix3x3& basis = body.getCenterOfMassTransform().getBasis();
  const btVector3 arm = relPos1.cross(normal);
  const btVector3 aJ(basis.tdotx(arm), basis.tdoty(arm), basis.tdotz(arm));
  const btVector3 minvJt = body.getInvInertiaDiagLocal() * aJ;
  const btScalar diagonal = body.getInvMass() + minvJt.dot(aJ);
  const btScalar jacDiagABInv = btScalar(1.) / diagonal;
  const btScalar relVel = normal.dot(vel);
  const btScalar contactDamping = btScalar(0.2);
  return -contactDamping * relVel * jacDiagABInv;
}

}  // namespace

// Each step, as Bullet's: the wheels placed on the chassis, their rays cast, the springs pushed,
// the tyres' grip applied, and the wheels turned by the ground they roll on.
void VehicleStep::updateVehicle(btScalar step) {
  const int n = getNumWheels();
  if (n > kMaxWheels) {
    btRaycastVehicle::updateVehicle(step);
    return;
  }
  btRigidBody& body = *getRigidBody();
  const btTransform& chassis = body.getCenterOfMassTransform();
  Mount mount;
  const btWheelInfo* mounted = nullptr;  // the wheel `mount` was worked out for
  for (int i = 0; i < n; ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    if (!mounted || !sameBits(wheel.m_wheelDirectionCS, mounted->m_wheelDirectionCS) ||
        !sameBits(wheel.m_wheelAxleCS, mounted->m_wheelAxleCS)) {
      mount = mountOf(wheel, chassis.getBasis());
      mounted = &wheel;
    }
    placeWheel(wheel, chassis, mount);
  }
  for (int i = 0; i < n; ++i) castWheel(m_wheelInfo[i], body);
  updateSuspension(step);
  applySuspension(body, step);
  applyFriction(body, step);
  turnWheels(body, step);
}

VehicleStep::Mount VehicleStep::mountOf(const btWheelInfo& wheel,
                                        const btMatrix3x3& chassis) const {
  Mount m;
  m.direction = chassis * wheel.m_wheelDirectionCS;
  m.axle = chassis * wheel.m_wheelAxleCS;
  m.up = -m.direction;
  const btVector3& right = m.axle;
  btVector3 fwd = m.up.cross(right);
  fwd = fwd.normalize();
  const int r = getRightAxis(), u = getUpAxis(), f = getForwardAxis();
  for (int k = 0; k < 3; ++k) {
    m.frame[k][r] = -right[k];
    m.frame[k][u] = m.up[k];
    m.frame[k][f] = fwd[k];
  }
  return m;
}

// The wheel's mount, ray direction and axle in the world, and its pose: turned by its steering
// about the mount's up, and by its rolling about the axle.
void VehicleStep::placeWheel(btWheelInfo& wheel, const btTransform& chassis,
                             const Mount& mount) const {
  btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
  ray.m_isInContact = false;
  ray.m_hardPointWS = chassis(wheel.m_chassisConnectionPointCS);
  ray.m_wheelDirectionWS = mount.direction;
  ray.m_wheelAxleWS = mount.axle;
  const btMatrix3x3 rotatingMat(btQuaternion(mount.axle, -wheel.m_rotation));
  wheel.m_worldTransform.setBasis(turned(wheel.m_steering, mount.up, rotatingMat) * mount.frame);
  wheel.m_worldTransform.setOrigin(ray.m_hardPointWS +
                                   ray.m_wheelDirectionWS * ray.m_suspensionLength);
}

// The wheel's ray from its mount down through its rest length and radius: where it meets the
// ground, the spring's length there (within its travel) and how fast the spring closes.
void VehicleStep::castWheel(btWheelInfo& wheel, btRigidBody& body) const {
  btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
  const btScalar rest = wheel.m_suspensionRestLength1;
  const btScalar raylen = rest + wheel.m_wheelsRadius;
  const btVector3 rayvector = ray.m_wheelDirectionWS * raylen;
  const btVector3& source = ray.m_hardPointWS;
  ray.m_contactPointWS = source + rayvector;
  const btVector3& target = ray.m_contactPointWS;
  btVehicleRaycaster::btVehicleRaycasterResult hit;
  void* object = raycaster_.castRay(source, target, hit);
  ray.m_groundObject = nullptr;
  if (!object) {  // the wheel hangs at rest
    ray.m_suspensionLength = rest;
    wheel.m_suspensionRelativeVelocity = btScalar(0.0);
    ray.m_contactNormalWS = -ray.m_wheelDirectionWS;
    wheel.m_clippedInvContactDotSuspension = btScalar(1.0);
    return;
  }
  const btScalar param = hit.m_distFraction;
  ray.m_contactNormalWS = hit.m_hitNormalInWorld;
  ray.m_isInContact = true;
  ray.m_groundObject = &fixed_;  // Bullet's wheels always push on the fixed world
  const btScalar hitDistance = param * raylen;
  ray.m_suspensionLength = hitDistance - wheel.m_wheelsRadius;
  const btScalar minSuspensionLength = rest - wheel.m_maxSuspensionTravelCm * btScalar(0.01);
  const btScalar maxSuspensionLength = rest + wheel.m_maxSuspensionTravelCm * btScalar(0.01);
  if (ray.m_suspensionLength < minSuspensionLength) ray.m_suspensionLength = minSuspensionLength;
  if (ray.m_suspensionLength > maxSuspensionLength) ray.m_suspensionLength = maxSuspensionLength;
  ray.m_contactPointWS = hit.m_hitPointInWorld;

  const btScalar denominator = ray.m_contactNormalWS.dot(ray.m_wheelDirectionWS);
  const btVector3 relpos = ray.m_contactPointWS - body.getCenterOfMassPosition();
  const btVector3 chassisVelocityAtContact = body.getVelocityInLocalPoint(relpos);
  const btScalar projVel = ray.m_contactNormalWS.dot(chassisVelocityAtContact);
  if (denominator >= btScalar(-0.1)) {
    wheel.m_suspensionRelativeVelocity = btScalar(0.0);
    wheel.m_clippedInvContactDotSuspension = btScalar(1.0) / btScalar(0.1);
  } else {
    const btScalar inv = btScalar(-1.) / denominator;
    wheel.m_suspensionRelativeVelocity = projVel * inv;
    wheel.m_clippedInvContactDotSuspension = inv;
  }
}

void VehicleStep::applySuspension(btRigidBody& body, btScalar step) {
  for (int i = 0; i < getNumWheels(); ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    btScalar suspensionForce = wheel.m_wheelsSuspensionForce;
    if (suspensionForce > wheel.m_maxSuspensionForce) suspensionForce = wheel.m_maxSuspensionForce;
    const btVector3 impulse = wheel.m_raycastInfo.m_contactNormalWS * suspensionForce * step;
    const btVector3 relpos = wheel.m_raycastInfo.m_contactPointWS - body.getCenterOfMassPosition();
    body.applyImpulse(impulse, relpos);
  }
}

// The tyres' grip: sideways each wheel's contact is stopped (within what the tyre holds), along
// it the engine drives or the brake and rolling resistance hold; a wheel asked for more than its
// grip slides.
void VehicleStep::applyFriction(btRigidBody& body, btScalar step) {
  const int n = getNumWheels();
  if (n == 0) return;
  btVector3 forwardWS[kMaxWheels], axle[kMaxWheels];
  btScalar forwardImpulse[kMaxWheels], sideImpulse[kMaxWheels];
  int numWheelsOnGround = 0;
  for (int i = 0; i < n; ++i) {
    if (m_wheelInfo[i].m_raycastInfo.m_groundObject) ++numWheelsOnGround;
    sideImpulse[i] = btScalar(0.);
    forwardImpulse[i] = btScalar(0.);
  }

  // (A chassis with mass keeps its own terms of each sum above zero.)
  const bool plain = fixedAsMade(fixed_) && body.getInvMass() > 0;
  const int r = getRightAxis();
  for (int i = 0; i < n; ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    auto* ground = static_cast<btRigidBody*>(wheel.m_raycastInfo.m_groundObject);
    if (!ground) continue;
    const btMatrix3x3& wheelBasis0 = wheel.m_worldTransform.getBasis();
    axle[i] = -btVector3(wheelBasis0[0][r], wheelBasis0[1][r], wheelBasis0[2][r]);
    const btVector3& surfNormalWS = wheel.m_raycastInfo.m_contactNormalWS;
    const btScalar proj = axle[i].dot(surfNormalWS);
    axle[i] -= surfNormalWS * proj;
    axle[i] = axle[i].normalize();
    forwardWS[i] = surfNormalWS.cross(axle[i]);
    forwardWS[i].normalize();
    const btVector3& at = wheel.m_raycastInfo.m_contactPointWS;
    sideImpulse[i] = plain && ground == &fixed_ && finite(at) && finite(axle[i])
                         ? sideImpulseOnFixed(body, at, axle[i])
                         : rk::sideImpulse(body, at, *ground, at, axle[i]);
    sideImpulse[i] *= btScalar(1.0);  // Bullet's side friction stiffness
  }

  const btScalar sideFactor = btScalar(1.);
  const btScalar fwdFactor = 0.5;
  bool sliding = false;
  for (int i = 0; i < n; ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    auto* ground = static_cast<btRigidBody*>(wheel.m_raycastInfo.m_groundObject);
    btScalar rollingFriction = 0.f;
    if (ground) {
      if (wheel.m_engineForce != 0.f) {
        rollingFriction = wheel.m_engineForce * step;
      } else {
        // The impulse that stops the contact rolling, shared among the wheels on the ground and
        // held within the brake's.
        const btScalar maxImpulse = wheel.m_brake ? wheel.m_brake : btScalar(0.f);
        const btVector3& at = wheel.m_raycastInfo.m_contactPointWS;
        const bool onFixed = plain && ground == &fixed_ && finite(at) && finite(forwardWS[i]);
        const btScalar denom0 = body.computeImpulseDenominator(at, forwardWS[i]);
        const btScalar jacDiagABInv =
            onFixed ? 1.f / denom0
                    : 1.f / (denom0 + ground->computeImpulseDenominator(at, forwardWS[i]));
        const btVector3 relPos1 = at - body.getCenterOfMassPosition();
        const btVector3 relPos2 = at - ground->getCenterOfMassPosition();
        const btVector3 vel = onFixed ? body.getVelocityInLocalPoint(relPos1)
                                      : body.getVelocityInLocalPoint(relPos1) -
                                            ground->getVelocityInLocalPoint(relPos2);
        const btScalar vrel = forwardWS[i].dot(vel);
        btScalar j1 = -vrel * jacDiagABInv / btScalar(numWheelsOnGround);
        btSetMin(j1, maxImpulse);
        btSetMax(j1, -maxImpulse);
        rollingFriction = j1;
      }
    }
    forwardImpulse[i] = btScalar(0.);
    wheel.m_skidInfo = btScalar(1.);
    if (!ground) continue;
    const btScalar maximp = wheel.m_wheelsSuspensionForce * step * wheel.m_frictionSlip;
    const btScalar maximpSide = maximp;
    const btScalar maximpSquared = maximp * maximpSide;
    forwardImpulse[i] = rollingFriction;
    const btScalar x = forwardImpulse[i] * fwdFactor;
    const btScalar y = sideImpulse[i] * sideFactor;
    const btScalar impulseSquared = (x * x + y * y);
    if (impulseSquared > maximpSquared) {
      sliding = true;
      const btScalar factor = maximp / btSqrt(impulseSquared);
      wheel.m_skidInfo *= factor;
    }
  }

  if (sliding)
    for (int i = 0; i < n; ++i)
      if (sideImpulse[i] != btScalar(0.) && m_wheelInfo[i].m_skidInfo < btScalar(1.)) {
        forwardImpulse[i] *= m_wheelInfo[i].m_skidInfo;
        sideImpulse[i] *= m_wheelInfo[i].m_skidInfo;
      }

  for (int i = 0; i < n; ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    btVector3 relPos = wheel.m_raycastInfo.m_contactPointWS - body.getCenterOfMassPosition();
    if (forwardImpulse[i] != btScalar(0.))
      body.applyImpulse(forwardWS[i] * forwardImpulse[i], relPos);
    if (sideImpulse[i] == btScalar(0.)) continue;
    auto* ground = static_cast<btRigidBody*>(wheel.m_raycastInfo.m_groundObject);
    const btVector3 relPos2 =
        wheel.m_raycastInfo.m_contactPointWS - ground->getCenterOfMassPosition();
    const btVector3 sideImp = axle[i] * sideImpulse[i];
    // Only the share of the side force set by the roll influence tips the chassis over.
    const btVector3 chassisUp = body.getCenterOfMassTransform().getBasis().getColumn(getUpAxis());
    relPos -= chassisUp * (chassisUp.dot(relPos) * (1.f - wheel.m_rollInfluence));
    body.applyImpulse(sideImp, relPos);
    if (!plain || ground != &fixed_) ground->applyImpulse(-sideImp, relPos2);
  }
}

// Each wheel on the ground turns with the chassis' speed along the ground at its mount; a wheel in
// the air keeps spinning, slowing a little each step.
void VehicleStep::turnWheels(const btRigidBody& body, btScalar step) {
  const int f = getForwardAxis();
  for (int i = 0; i < getNumWheels(); ++i) {
    btWheelInfo& wheel = m_wheelInfo[i];
    const btVector3 relpos = wheel.m_raycastInfo.m_hardPointWS - body.getCenterOfMassPosition();
    const btVector3 vel = body.getVelocityInLocalPoint(relpos);
    if (wheel.m_raycastInfo.m_isInContact) {
      const btMatrix3x3& basis = body.getCenterOfMassTransform().getBasis();
      btVector3 fwd(basis[0][f], basis[1][f], basis[2][f]);
      const btScalar proj = fwd.dot(wheel.m_raycastInfo.m_contactNormalWS);
      fwd -= wheel.m_raycastInfo.m_contactNormalWS * proj;
      const btScalar proj2 = fwd.dot(vel);
      wheel.m_deltaRotation = (proj2 * step) / (wheel.m_wheelsRadius);
      wheel.m_rotation += wheel.m_deltaRotation;
    } else {
      wheel.m_rotation += wheel.m_deltaRotation;
    }
    wheel.m_deltaRotation *= btScalar(0.99);
  }
}

}  // namespace rk
