#include "engine/physics/GroundPairs.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

namespace rk {
namespace {

// The revision of its compound shape that the algorithm last saw: when the shape has changed
// since, its next run rebuilds its children's algorithms, so it must run.
struct Revision : btCompoundCollisionAlgorithm {
  static int of(const btCompoundCollisionAlgorithm& a) {
    constexpr int btCompoundCollisionAlgorithm::*seen = &Revision::m_compoundShapeRevision;
    return a.*seen;
  }
};

// How far the lowest corner of a box (with its margin) lies above the plane, for the box at
// `child` in a body whose frame sees the plane's normal as `normal` and its origin at `height`
// above the plane; and a bound on the rounding of that figure and of Bullet's own (a millimetre
// and a hundred-thousandth of the sizes summed).
struct Clearance {
  btScalar height, slack;
};
Clearance clearance(const btBoxShape& box, const btTransform& child, const btVector3& normal,
                    btScalar height, btScalar scale) {
  const btVector3 half = box.getHalfExtentsWithMargin();
  const btMatrix3x3& basis = child.getBasis();
  const btVector3& at = child.getOrigin();
  const btVector3 along(basis.tdotx(normal), basis.tdoty(normal), basis.tdotz(normal));
  height += normal.dot(at) - along.absolute().dot(half);
  scale += at.absolute().dot(btVector3(1, 1, 1)) + half.dot(btVector3(1, 1, 1));
  return {height, btScalar(1e-3) + btScalar(1e-5) * scale};
}

}  // namespace

bool clearOfGround(const btBroadphasePair& pair, const btDispatcherInfo& info) {
  if (!pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) return false;
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (a->getCollisionShape()->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) std::swap(a, b);
  if (a->getCollisionShape()->getShapeType() != COMPOUND_SHAPE_PROXYTYPE ||
      b->getCollisionShape()->getShapeType() != STATIC_PLANE_PROXYTYPE)
    return false;
  const auto& compound = static_cast<const btCompoundShape&>(*a->getCollisionShape());
  const auto& plane = static_cast<const btStaticPlaneShape&>(*b->getCollisionShape());
  // Compound against plane: Bullet's compound algorithm, with one for each box.
  const auto& algorithm = static_cast<const btCompoundCollisionAlgorithm&>(*pair.m_algorithm);
  if (Revision::of(algorithm) != compound.getUpdateRevision()) return false;
  const int n = compound.getNumChildShapes();
  if (n == 0) return false;
  // The plane's normal in the body's frame, and the body's origin above the plane.
  const btTransform& ground = b->getWorldTransform();
  const btVector3 up = ground.getBasis() * plane.getPlaneNormal();
  const btTransform& body = a->getWorldTransform();
  const btMatrix3x3& turn = body.getBasis();
  const btVector3 normal(turn.tdotx(up), turn.tdoty(up), turn.tdotz(up));
  const btScalar height = up.dot(body.getOrigin() - ground.getOrigin()) - plane.getPlaneConstant();
  const btScalar scale =
      btFabs(plane.getPlaneConstant()) +
      (body.getOrigin().absolute() + ground.getOrigin().absolute()).dot(btVector3(1, 1, 1));
  btPersistentManifold* buffer[2];
  btManifoldArray manifolds;
  manifolds.initializeFromBuffer(buffer, 0, 2);
  for (int i = 0; i < n; ++i) {
    const btCollisionShape* child = compound.getChildShape(i);
    btCollisionAlgorithm* childAlgorithm = algorithm.getChildAlgorithm(i);
    if (child->getShapeType() != BOX_SHAPE_PROXYTYPE || !childAlgorithm) return false;
    manifolds.resize(0);
    childAlgorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() != 1 || manifolds[0]->getNumContacts() != 0) return false;
    const Clearance c = clearance(static_cast<const btBoxShape&>(*child),
                                  compound.getChildTransform(i), normal, height, scale);
    if (!(c.height > manifolds[0]->getContactBreakingThreshold() + c.slack)) return false;
  }
  return true;
}

void nearGroundOrNot(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                     const btDispatcherInfo& info) {
  if (!clearOfGround(pair, info))
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace rk
