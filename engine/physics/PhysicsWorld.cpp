#include "engine/physics/PhysicsWorld.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/physics/BodyBounds.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/GroundPairs.h"
#include "engine/physics/PhysicsBridge.h"
#include "engine/physics/RaycastVehicle.h"
#include "engine/physics/SolverStep.h"
#include "platform/SceneObject.h"

namespace rk {
namespace {

constexpr float kGravity = 9.81f;  // m/s²
constexpr int kColliderTag = 1;    // user index of a separate collider's Bullet object
constexpr int kBodyTag = 2;        // user index of a body's Bullet object

std::uint64_t key(ObjectId id) {
  return (std::uint64_t{id.index} << 32) | id.generation;
}

bool inScene(const Component& c) {
  return c.enabled() && c.object().activeInHierarchy() && !c.object().destroyRequested();
}
bool objectInScene(const Component& c) {
  return c.object().activeInHierarchy() && !c.object().destroyRequested();
}

// Our drag is "velocity lost per second" over 0.02 s steps (drag × 0.02 of it each step); Bullet
// damps by (1 - d) per second.
btScalar bulletDamping(float drag, float seconds) {
  const float kept = std::max(0.0f, 1 - std::max(drag, 0.0f) * seconds);
  return static_cast<btScalar>(1 - std::pow(kept, 1 / seconds));
}

btVector3 freeAxes(int constraints, int x, int y, int z) {
  return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f,
          constraints & z ? 0.0f : 1.0f};
}

// Scale read back from a rotated matrix wobbles in the last bits; only a real change counts.
bool rescaled(Vec3 now, Vec3 built) {
  return glm::length(now - built) > 1e-4f * glm::length(built);
}

bool nearOne(Vec3 scale) {
  return glm::length(scale - Vec3(1, 1, 1)) < 1e-5f;
}

// Whether the collider's world scale differs from the one it was built with. Rotations keep
// lengths, so a collider built at scale 1 under unit scales all the way up (`unit`) still has it:
// most moving colliders, checked at every move without multiplying their matrices (nor reading
// the scale they were built with).
[[gnu::noinline]] bool rescaledFrom(const Collider& c, const Vec3& built) {
  return rescaled(worldScale(c), built);
}
bool rescaled(const Collider& c, const Vec3& built, bool unit) {
  return !unit && rescaledFrom(c, built);
}

// Pose of `object` in the frame of its ancestor `root` (identity when they are the same).
btTransform poseUnder(const SceneObject& object, const SceneObject& root) {
  btTransform t = btTransform::getIdentity();
  for (const SceneObject* o = &object; o && o != &root; o = o->parent().get())
    t = toBt(o->transform().localPosition(), o->transform().localRotation()) * t;
  return t;
}

// Bounds of a Bullet object where it stands now.
Bounds boundsOf(const btCollisionObject& o) {
  Bounds b;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), b.min, b.max);
  return b;
}

// A pair of a volume and a mover keeps its contact algorithm while their bounds are within this of
// each other: a contact point that Bullet keeps between steps dies before they are 2 cm apart.
constexpr btScalar kPairSlack = 0.1f;

}  // namespace

// Bullet's world, less three wasted passes. Before each step it predicts every body's next pose to
// look for fast movers, yet uses the prediction only for bodies given a continuous-collision
// threshold: without any such body the pass only resets each body's hit fraction. And it climbs
// through every collision object (the city's fixed ones too) for the kinematic bodies, whose
// speeds it works out from their moves, and for the awake ones, whose bounds it refreshes; here
// the physics world hands it only those.
class PhysicsWorld::DiscreteWorld final : public btDiscreteDynamicsWorld {
 public:
  DiscreteWorld(PhysicsWorld& physics, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), physics_(physics) {}

 protected:
  void createPredictiveContacts(btScalar timeStep) override {
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i)
      if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0)
        return btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    releasePredictiveContacts();
    for (int i = 0; i < n; ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
  }
  void saveKinematicState(btScalar timeStep) override { physics_.saveKinematicStates(timeStep); }
  void updateAabbs() override {
    if (m_forceUpdateAllAabbs) return btDiscreteDynamicsWorld::updateAabbs();
    physics_.updateAwakeBounds();
  }

 public:
  // Removing an object moves Bullet's last one into its place: the awake objects' order is
  // looked at again.
  void removeRigidBody(btRigidBody* body) override {
    ++physics_.removals_;
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }
  void removeCollisionObject(btCollisionObject* object) override {
    ++physics_.removals_;
    btDiscreteDynamicsWorld::removeCollisionObject(object);
  }

 private:
  PhysicsWorld& physics_;
};

enum class Role { Static, Trigger, Part };

// An object's world pose as read at a version of its transform. Its world rotation is its parent's
// times its own: while the parent's chain has not changed and its own rotation is the same bits,
// it is the one read last time (a walker mostly moves without turning).
struct PhysicsWorld::Pose {
  std::uint64_t version = ~std::uint64_t{0};
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  const Transform* parent = nullptr;  // none kept
  std::uint64_t parentVersion = 0;
  Quat local{1, 0, 0, 0};
};

struct PhysicsWorld::ColliderEntry {
  Ref<Collider> ref;
  Collider* collider = nullptr;      // the collider itself, while ref lives
  const BoxCollider* box = nullptr;  // the same when it is a box
  std::uint64_t number = 0;
  std::uint64_t component = 0;      // the collider's id, as a key
  const SceneObject* on = nullptr;  // its object, as a key only (it may be gone)
  bool built = false;
  bool dirty = false;  // listed to be looked at in the next step
  Role role = Role::Static;
  BodyEntry* body = nullptr;  // the body it is part of, or (a trigger) rides on
  std::uint32_t enableChanges = 0;
  std::uint64_t version = ~std::uint64_t{0};
  Vec3 scale{1, 1, 1}, center{0, 0, 0}, size{1, 1, 1};
  bool boxHasNaN = false;      // in center or size
  bool builtAtOne = true;      // its scale is one
  bool onOwnerObject = false;  // it is on its body's own object
  bool isTrigger = false;
  bool failed = false;  // its data is unusable; tried again once something changes
  btTransform partPose = btTransform::getIdentity();
  std::unique_ptr<ColliderShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static and trigger colliders
  int volume = -1;                            // a box trigger's handle in the volumes
  btVector3 halfWithMargin{0, 0, 0};          // that box's, for its bounds
  // The owner found last, and the parent and body changes counted then: while both stand (and the
  // owner lives), so does it.
  bool ownerKept = false;  // none kept: looked up again at the next move
  std::uint64_t parentChangesSeen = 0, bodyChangesSeen = 0;
  BodyEntry* owner = nullptr;
  Pose pose;  // its object's, unless it is on its body's object
  // Where its pose put it: the parts that depend on the world rotation alone are worked out again
  // only when that rotation changes.
  struct Placement {
    bool kept = false;  // cleared when it is built
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    btMatrix3x3 basis;          // of its pose: the rotation's times its offset's
    btVector3 turned{0, 0, 0};  // its offset's origin turned by the rotation
    btVector3 extent{0, 0, 0};  // a volume's reach from its centre (see boxBounds)
  } placement;
  std::string lastError;
};

struct PhysicsWorld::BodyEntry {
  Ref<Rigidbody> ref;
  std::uint64_t number = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderEntry*> parts;
  bool rebuild = true;
  bool inWorld = false;
  bool kinematic = false;
  float mass = 0;
  int constraints = 0;
  btVector3 pin{0, 0, 0};                     // position kept on the frozen axes
  std::uint64_t version = ~std::uint64_t{0};  // transform version after our last write
  // Its object's world pose: a volume riding on the object and the body itself read it once a
  // step.
  Pose pose;
  // Bullet's damping for its drags over a step, worked out again only when one of them changes.
  struct Damping {
    bool kept = false;
    float drag = 0, angularDrag = 0, step = 0;
    btScalar linear = 0, angular = 0;
  } damping;
  KinematicTurn turn;
  std::uint32_t turns = 0;  // grows whenever its orientation may change bits
  // A kinematic body's bounds where it was last put, and what of them follows from its rotation
  // alone (worked out again only when that rotation changes).
  CompoundBounds shapeBounds;  // read again whenever the shape is rebuilt
  struct Placement {
    bool kept = false;
    Quat rotation{1, 0, 0, 0};
    btMatrix3x3 basis;
  } placement;
  Bounds bounds;
  std::string lastError;
};

struct PhysicsWorld::VehicleEntry {
  Ref<VehicleController> ref;
  Ref<ComputerDriver> driver;  // looked up again when a driver appears or this one goes
  bool driverLooked = false;
  // The object's first Rigidbody and its entry (which lives as long as it does), looked up again
  // once it goes: a Rigidbody added later comes after it.
  Ref<Rigidbody> rigidbody;
  BodyEntry* body = nullptr;
  std::unique_ptr<RaycastVehicle> vehicle;
  bool wasActive = false;
  std::string lastError;
};

// Which broadphase pairs go on to the narrow phase: at least one side must move (a dynamic or
// kinematic body, or a trigger riding on one), and a trigger never meets its own body.
class PhysicsWorld::PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Side a = side(p0), b = side(p1);
    if (a.body && a.body == b.body) return false;
    if (a.dynamic || b.dynamic) return true;
    if (a.trigger && b.trigger) return a.body || b.body;
    if (a.kinematic) return b.kinematic || b.trigger;
    if (b.kinematic) return a.trigger;
    return false;
  }

 private:
  struct Side {
    const BodyEntry* body = nullptr;
    bool dynamic = false, kinematic = false, trigger = false;
  };
  static Side side(btBroadphaseProxy* proxy) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    Side s;
    if (o->getUserIndex() == kBodyTag) {
      s.body = static_cast<const BodyEntry*>(o->getUserPointer());
      s.kinematic = s.body->kinematic;
      s.dynamic = !s.kinematic;
    } else if (o->getUserIndex() == kColliderTag) {
      const auto* c = static_cast<const ColliderEntry*>(o->getUserPointer());
      s.trigger = c->role == Role::Trigger;
      s.body = c->body;
      s.kinematic = s.trigger && c->body;  // a trigger on a body moves with it
    }
    return s;
  }
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      filter_(std::make_unique<PairFilter>()),
      solver_(std::make_unique<SolverStep>()),
      world_(std::make_unique<DiscreteWorld>(*this, dispatcher_.get(), broadphase_.get(),
                                             solver_.get(), config_.get())) {
  world_->setGravity(btVector3(0, -kGravity, 0));
  dispatcher_->setNearCallback(&nearGroundOrNot);
  // Static colliders are moved (and their bounds refreshed) by hand, only when they move.
  world_->setForceUpdateAllAabbs(false);
  // A moving body's place in the broadphase tree reaches ahead of it, so that it is moved in the
  // tree every few steps rather than at every step.
  static_cast<btDbvtBroadphase&>(*broadphase_).setVelocityPrediction(1);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  engine_.addComponentListener(this);  // also hears of what the scene holds already
}

PhysicsWorld::~PhysicsWorld() {
  engine_.removeComponentListener(this);
  engine_.stopWatchingChanges();
  vehicles_.clear();
  volumePairs_.clear();
  for (auto& c : colliders_) teardownCollider(*c);
  for (auto& b : bodies_) removeBody(*b);
}

void PhysicsWorld::componentAdded(Component& component) {
  if (auto* c = dynamic_cast<Collider*>(&component)) {
    auto e = std::make_unique<ColliderEntry>();
    e->ref = Ref<Collider>(c);
    e->collider = c;
    e->box = dynamic_cast<const BoxCollider*>(c);
    e->number = ++nextNumber_;
    e->on = &c->object();
    engine_.watchChanges(c->object());
    e->component = key(c->id());
    colliderByComponent_[e->component] = e.get();
    collidersOn_[e->on].push_back(e.get());
    ++colliderChanges_;
    markDirty(*e);
    colliders_.push_back(std::move(e));
  } else if (auto* rb = dynamic_cast<Rigidbody*>(&component)) {
    auto b = std::make_unique<BodyEntry>();
    b->ref = Ref<Rigidbody>(rb);
    b->number = ++nextNumber_;
    bodyByComponent_[key(rb->id())] = b.get();
    if (auto [at, added] = bodyByObject_.try_emplace(&rb->object(), b.get());
        !added && !at->second->ref)
      at->second = b.get();  // the object's earlier body is gone
    bodies_.push_back(std::move(b));
    ++bodyChanges_;
    // Colliders already on the object or below it now belong to this body.
    for (auto& e : colliders_) e->version = ~std::uint64_t{0};
    resyncAll_ = true;
  } else if (auto* v = dynamic_cast<VehicleController*>(&component)) {
    auto e = std::make_unique<VehicleEntry>();
    e->ref = Ref<VehicleController>(v);
    vehicles_.push_back(std::move(e));
  } else if (dynamic_cast<ComputerDriver*>(&component)) {
    for (auto& e : vehicles_) e->driverLooked = false;
  }
}

int PhysicsWorld::objectsInWorld() const {
  return world_->getNumCollisionObjects();
}

void PhysicsWorld::report(std::string& last, const std::string& error) {
  if (error == last) return;  // once per problem, not once per step
  last = error;
  engine_.log().error(error);
}

// The body of the nearest object at or above the collider's that has one: the one found last time
// while no object got a new parent and no body came or went since.
PhysicsWorld::BodyEntry* PhysicsWorld::ownerOf(ColliderEntry& e, const Collider& c) {
  assert(!ownersLive_ || !e.owner || e.owner->ref);
  if (!e.ownerKept || e.parentChangesSeen != Transform::parentChanges() ||
      e.bodyChangesSeen != bodyChanges_ || (!ownersLive_ && e.owner && !e.owner->ref))
    return lookUpOwner(e, c);
  return e.owner;
}

// Every body is known here, so a climb that meets none has none; one that meets a body since gone
// asks the scene (and is not kept).
PhysicsWorld::BodyEntry* PhysicsWorld::lookUpOwner(ColliderEntry& e, const Collider& c) {
  e.ownerKept = false;
  e.owner = nullptr;
  e.parentChangesSeen = Transform::parentChanges();
  e.bodyChangesSeen = bodyChanges_;
  for (const SceneObject* o = &c.object(); o; o = o->parent().get()) {
    auto it = bodyByObject_.find(o);
    if (it == bodyByObject_.end()) continue;
    if (const Rigidbody* rb = it->second->ref.get(); rb && &rb->object() == o) {
      e.owner = it->second;
      break;
    }
    Ref<Rigidbody> rb = c.object().getComponentInParent<Rigidbody>();
    if (!rb) return nullptr;
    auto found = bodyByComponent_.find(key(rb->id()));
    return found == bodyByComponent_.end() ? nullptr : found->second;
  }
  e.ownerKept = true;
  return e.owner;
}

// ---------------------------------------------------------------- step

void PhysicsWorld::step(float seconds) {
  syncBodies();
  syncColliders();
  for (auto& b : bodies_)
    if (b->rebuild)
      if (Rigidbody* rb = b->ref.get()) rebuildBody(*b, *rb);
  for (BodyEntry* b : inWorld_)
    if (Rigidbody* rb = b->ref.get()) prepareBody(*b, *rb);
  syncVehicles(seconds);
  collideVolumes();  // where the bodies start the step, as in Bullet's own collision pass

  world_->stepSimulation(seconds, 0);

  writeBack();
  touching_.clear();
  addTouching(*dispatcher_);
  touching_.insert(touching_.end(), volumeTouching_.begin(), volumeTouching_.end());
  contacts_.deliver(contacts_.update(touching_));
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::syncBodies() {
  for (auto& b : bodies_) {
    Rigidbody* rb = b->ref.get();
    const bool want = rb && objectInScene(*rb);
    if (want != b->inWorld || (rb && rb->isKinematic != b->kinematic)) b->rebuild = true;
  }
}

void PhysicsWorld::removeBody(BodyEntry& b) {
  if (b.body) dropVolumePairs(*b.body);
  if (b.inWorld) {
    world_->removeRigidBody(b.body.get());
    std::erase(kinematic_, &b);
    std::erase(inWorld_, &b);
    std::erase_if(awake_, [&](const Awake& a) { return a.object == b.body.get(); });
  }
  b.inWorld = false;
}

void PhysicsWorld::rebuildBody(BodyEntry& b, Rigidbody& rb) {
  b.rebuild = false;
  for (auto& v : vehicles_)
    if (v->vehicle && &v->vehicle->chassis() == b.body.get()) v->vehicle.reset();
  removeBody(b);
  if (!objectInScene(rb)) return;

  std::sort(b.parts.begin(), b.parts.end(),
            [](const ColliderEntry* x, const ColliderEntry* y) { return x->number < y->number; });
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
  for (ColliderEntry* part : b.parts)
    compound->addChildShape(part->partPose * part->shape->offset(), &part->shape->shape());

  b.kinematic = rb.isKinematic;
  b.mass = rb.mass;
  if (!b.kinematic && !(rb.mass > 0)) {
    report(b.lastError, fmt::format("the Rigidbody on '{}' has mass {} kg; a moving body needs "
                                    "more than 0, so it moves as 1 kg",
                                    rb.object().path(), rb.mass));
    b.mass = 1;
  }
  const btScalar mass = b.kinematic ? 0 : b.mass;
  btVector3 inertia(mass, mass, mass);  // a body without colliders spins like a 1 m ball
  if (!b.parts.empty() && mass > 0) compound->calculateLocalInertia(mass, inertia);

  const btTransform pose = toBt(rb.transform().position(), rb.transform().rotation());
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
    info.m_startWorldTransform = pose;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyTag);
    b.body->setUserPointer(&b);
  } else {
    b.body->setCollisionShape(compound.get());
    b.body->setMassProps(mass, inertia);
    b.body->setCenterOfMassTransform(pose);
  }
  b.compound = std::move(compound);  // the old shape goes only once the body has let go of it
  b.shapeBounds = CompoundBounds(*b.compound);
  b.placement.kept = false;
  ++b.turns;  // its poses are set anew
  int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.body->setCollisionFlags(flags);
  // Bodies never sleep: a sleeping body would miss a trigger switched on around it.
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  b.body->updateInertiaTensor();
  world_->addRigidBody(b.body.get());
  awake_.push_back({b.body.get(), &b});
  if (b.kinematic) kinematic_.push_back(&b);
  b.inWorld = true;
  inWorld_.insert(std::upper_bound(
                      inWorld_.begin(), inWorld_.end(), &b,
                      [](const BodyEntry* x, const BodyEntry* y) { return x->number < y->number; }),
                  &b);
  b.version = ~std::uint64_t{0};
  b.constraints = -1;
}

// `above` is the parent's version(). Inline, as poseOf: the moving colliders and bodies read their
// poses here every step.
[[gnu::always_inline]] inline void PhysicsWorld::readPose(const Transform& t, std::uint64_t version,
                                                          std::uint64_t above, Pose& pose) {
  pose.version = version;
  pose.position = t.position();
  const Transform* parent = t.parentTransform();
  if (!parent) {
    pose.rotation = t.localRotation();
    pose.parent = nullptr;
    return;
  }
  const Quat local = t.localRotation();
  if (parent == pose.parent && above == pose.parentVersion && sameBits(local, pose.local)) return;
  pose.rotation = t.rotation();
  pose.parent = parent;
  pose.parentVersion = above;
  pose.local = local;
}

[[gnu::always_inline]] inline const PhysicsWorld::Pose& PhysicsWorld::poseOf(BodyEntry& b,
                                                                             const Transform& t,
                                                                             std::uint64_t version,
                                                                             std::uint64_t above) {
  if (b.pose.version != version) readPose(t, version, above, b.pose);
  return b.pose;
}

// As setWorldTransform(toBt(pose)), with the body's bounds there kept for the step (Bullet's own
// and the volumes' look at them): the basis, and what of the bounds follows from it, is worked out
// again only when the rotation changes (a car on a straight leg, a walker going straight).
inline void PhysicsWorld::placeKinematic(BodyEntry& b, const Pose& at) {
  BodyEntry::Placement& p = b.placement;
  if (!p.kept || !sameBits(at.rotation, p.rotation)) {
    p.kept = true;
    p.rotation = at.rotation;
    p.basis = btMatrix3x3(toBt(at.rotation));
    b.shapeBounds.turn(p.basis);
    ++b.turns;
  }
  const btVector3 origin = toBt(at.position);
  b.body->setWorldTransform(btTransform(p.basis, origin));
  b.bounds = b.shapeBounds.at(origin);
}

void PhysicsWorld::prepareBody(BodyEntry& b, Rigidbody& rb) {
  btRigidBody& body = *b.body;
  const Transform& t = rb.transform();
  bool unitScales = false;
  std::uint64_t above = 0;
  const std::uint64_t version = t.version(unitScales, above);
  const Pose& at = poseOf(b, t, version, above);
  PhysicsBridge::setPrevious(rb, at.position, at.rotation);
  PhysicsBridge::setStepped(rb, version);  // a kinematic body's stays so
  if (version != b.version) {              // moved by a behaviour (or kinematic): go there
    if (b.kinematic) {
      placeKinematic(b, at);
    } else {
      const btTransform pose = toBt(at.position, at.rotation);
      body.setCenterOfMassTransform(pose);
      b.pin = pose.getOrigin();
    }
    b.version = version;
  }
  if (b.kinematic) return;
  if (rb.mass != b.mass && rb.mass > 0) {
    b.mass = rb.mass;
    btVector3 inertia(b.mass, b.mass, b.mass);
    if (!b.parts.empty()) b.compound->calculateLocalInertia(b.mass, inertia);
    body.setMassProps(b.mass, inertia);
    body.updateInertiaTensor();
  }
  const float step = engine_.time().fixedDeltaTime();
  BodyEntry::Damping& d = b.damping;
  if (!d.kept || rb.drag != d.drag || rb.angularDrag != d.angularDrag || step != d.step)
    d = {true,
         rb.drag,
         rb.angularDrag,
         step,
         bulletDamping(rb.drag, step),
         bulletDamping(rb.angularDrag, step)};
  body.setDamping(d.linear, d.angular);
  if (auto v = PhysicsBridge::takePendingVelocity(rb)) body.setLinearVelocity(toBt(*v));
  if (rb.constraints != b.constraints) {
    b.constraints = rb.constraints;
    body.setLinearFactor(
        freeAxes(rb.constraints, kFreezePositionX, kFreezePositionY, kFreezePositionZ));
    body.setAngularFactor(
        freeAxes(rb.constraints, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ));
    b.pin = body.getWorldTransform().getOrigin();
  }
  // A frozen axis also keeps no speed along it (Bullet would still integrate an old velocity).
  body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
}

// Bullet refreshes the bounds of every awake collision object in its own order of its objects,
// and files each in its broadphase; only the bodies and the volumes riding on them are awake here
// (the fixed colliders are put to sleep when they are made, and nothing wakes them). A kinematic
// body hands over the bounds it was put at.
void PhysicsWorld::updateAwakeBounds() {
  const auto inBulletsOrder = [](const Awake& x, const Awake& y) {
    return x.object->getWorldArrayIndex() < y.object->getWorldArrayIndex();
  };
  // Only an object removed from Bullet's world (see DiscreteWorld) or one more awake may change
  // the order.
  if (removals_ != sortedAt_.removals || awake_.size() != sortedAt_.awake) {
    if (!std::is_sorted(awake_.begin(), awake_.end(), inBulletsOrder))
      std::sort(awake_.begin(), awake_.end(), inBulletsOrder);
    sortedAt_ = {removals_, awake_.size()};
  }
  auto& broadphase = static_cast<btDbvtBroadphase&>(*broadphase_);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
  for (const auto& [o, b] : awake_) {
    if (!o->isActive()) continue;
    // btCollisionWorld::updateSingleAabb for a kinematic body, at its shape's bounds where it was
    // put; Bullet's own call switches off a body too large to file.
    if (b && b->kinematic) {
      const btVector3 min = b->bounds.min - threshold, max = b->bounds.max + threshold;
      if ((max - min).length2() < btScalar(1e12)) {
        filing_.move(broadphase, *o->getBroadphaseHandle(), min, max, dispatcher_.get());
        continue;
      }
    }
    world_->updateSingleAabb(o);
  }
}

// What Bullet does for each kinematic body before a step (its speeds from its last two poses),
// without the climb through every collision object: each body's work stands alone, so the order
// does not matter.
void PhysicsWorld::saveKinematicStates(btScalar seconds) {
  for (BodyEntry* b : kinematic_) {
    btRigidBody& body = *b->body;
    if (!body.isKinematicObject() || body.getActivationState() == ISLAND_SLEEPING) continue;
    if (seconds == 0 || body.getMotionState())
      body.saveKinematicState(seconds);
    else
      saveKinematicState(body, seconds, b->turn, b->turns);
  }
}

// btTransformUtil::calculateVelocity's turn from one orientation to the next over `seconds`.
void PhysicsWorld::KinematicTurn::workOut(const btTransform& last, const btTransform& now,
                                          btScalar step, std::uint32_t count) {
  btVector3 axis;
  btScalar angle;
  btTransformUtil::calculateDiffAxisAngle(last, now, axis, angle);
  *this = {true, sameBits(last.getBasis(), now.getBasis()), count, step, axis * angle / step};
}

void PhysicsWorld::writeBack() {
  for (BodyEntry* b : inWorld_) {
    Rigidbody* rb = b->ref.get();
    if (!rb) continue;
    btRigidBody& body = *b->body;
    PhysicsBridge::setMeasured(*rb, fromBt(body.getLinearVelocity()),
                               fromBt(body.getAngularVelocity()));
    if (b->kinematic) continue;
    btTransform pose = body.getWorldTransform();
    if (b->constraints > 0) {  // hold the frozen coordinates exactly
      btVector3 p = pose.getOrigin();
      const btVector3 free = body.getLinearFactor();
      for (int axis = 0; axis < 3; ++axis)
        if (free[axis] == 0) p[axis] = b->pin[axis];
      pose.setOrigin(p);
      body.setWorldTransform(pose);
    }
    Transform& t = rb->transform();
    t.setPosition(fromBt(pose.getOrigin()));
    t.setRotation(fromBt(pose.getRotation()));
    b->version = t.version();
    PhysicsBridge::setStepped(*rb, b->version);
  }
  for (auto& v : vehicles_)
    if (v->vehicle)
      if (VehicleController* vc = v->ref.get()) v->vehicle->readBack(*vc);
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::markDirty(ColliderEntry& e) {
  if (e.dirty) return;
  e.dirty = true;
  dirty_.push_back(&e);
}

// The colliders on `object` and on the watched objects below it (only those hold colliders).
void PhysicsWorld::markTree(const SceneObject& object) {
  if (auto it = collidersOn_.find(&object); it != collidersOn_.end())
    for (ColliderEntry* e : it->second) markDirty(*e);
  for (const auto& child : object.children())
    if (child->changesWatched()) markTree(*child);
}

// The colliders to look at, in the order they were added, marked in dirty_. Returns false when the
// same objects as last time only moved: then they are the last ones marked (lastMarked_, left
// unmarked), none of them gone (a collider's end is reported, as its object is watched).
bool PhysicsWorld::collectChanges() {
  engine_.takeChanges(changedObjects_, destroyedComponents_);
  const bool movesOnly = dirty_.empty() && destroyedComponents_.empty() && !resyncAll_;
  if (movesOnly && lastMarkedAt_ == colliderChanges_ && changedObjects_ == lastChanged_)
    return false;
  for (const SceneObject* o : changedObjects_) markTree(*o);
  for (ObjectId id : destroyedComponents_)
    if (auto it = colliderByComponent_.find(key(id)); it != colliderByComponent_.end())
      markDirty(*it->second);
  if (resyncAll_)
    for (auto& e : colliders_) markDirty(*e);
  resyncAll_ = false;
  std::sort(dirty_.begin(), dirty_.end(),
            [](const ColliderEntry* x, const ColliderEntry* y) { return x->number < y->number; });
  if (movesOnly) {
    lastChanged_ = changedObjects_;
    lastMarked_ = dirty_;
    lastMarkedAt_ = colliderChanges_;
  }
  return true;
}

void PhysicsWorld::forgetCollider(ColliderEntry& e) {
  ++colliderChanges_;
  teardownCollider(e);
  colliderByComponent_.erase(e.component);
  if (auto it = collidersOn_.find(e.on); it != collidersOn_.end()) {
    std::erase(it->second, &e);
    if (it->second.empty()) collidersOn_.erase(it);
  }
}

// In the order the colliders were added, as a pass over all of them would meet them: the gone
// ones first, then the rest.
void PhysicsWorld::syncColliders() {
  bool gone = false;
  ownersLive_ = !collectChanges();
  if (ownersLive_) {
    for (ColliderEntry* e : lastMarked_) {
      assert(e->ref.get() == e->collider);
      syncCollider(*e, *e->collider);
    }
  } else {
    for (ColliderEntry* e : dirty_)
      if (!e->ref) {
        forgetCollider(*e);
        gone = true;
      }
    for (ColliderEntry* e : dirty_) {
      e->dirty = false;
      if (e->ref) syncCollider(*e, *e->collider);
    }
    dirty_.clear();
  }
  ownersLive_ = false;
  if (gone) std::erase_if(colliders_, [](const auto& e) { return !e->ref; });
  std::erase_if(bodies_, [&](std::unique_ptr<BodyEntry>& b) {
    if (b->ref) return false;
    for (auto& e : colliders_)  // they move on to another body, or become static
      if (e->body == b.get()) {
        teardownCollider(*e);
        e->body = nullptr;
        e->version = ~std::uint64_t{0};
        markDirty(*e);
      }
    for (auto& v : vehicles_)
      if (v->vehicle && &v->vehicle->chassis() == b->body.get()) v->vehicle.reset();
    removeBody(*b);
    ++bodyChanges_;
    std::erase_if(bodyByComponent_, [&](const auto& kv) { return kv.second == b.get(); });
    std::erase_if(bodyByObject_, [&](const auto& kv) { return kv.second == b.get(); });
    return true;
  });
}

void PhysicsWorld::syncCollider(ColliderEntry& e, Collider& c) {
  if (!inScene(c)) {
    teardownCollider(e);
    e.enableChanges = c.enableChanges();
    return;
  }
  bool unitScales = false;
  std::uint64_t above = 0;
  const std::uint64_t version = c.object().transform().version(unitScales, above);
  const bool moved = version != e.version;
  const BoxCollider* box = e.box;
  // The same bits are the same box, unless they hold a NaN (which equals nothing).
  const bool boxChanged = box && (sameBits(box->center, e.center) && sameBits(box->size, e.size)
                                      ? e.boxHasNaN
                                      : box->center != e.center || box->size != e.size);
  const bool toggled = c.enableChanges() != e.enableChanges;
  if (e.failed && !moved && !toggled && !boxChanged) return;  // unusable until it changes
  BodyEntry* owner = moved || !e.built ? ownerOf(e, c) : e.body;
  if (e.built && (toggled || boxChanged || c.isTrigger != e.isTrigger || owner != e.body ||
                  (moved && rescaled(c, e.scale, e.builtAtOne && unitScales))))
    teardownCollider(e);
  e.enableChanges = c.enableChanges();
  if (!e.built)
    buildCollider(e, c, owner);
  else if (moved)
    placeCollider(e, c, version, above);
}

bool PhysicsWorld::buildCollider(ColliderEntry& e, Collider& c, BodyEntry* owner) {
  e.isTrigger = c.isTrigger;
  e.placement.kept = false;
  e.scale = worldScale(c);
  e.builtAtOne = nearOne(e.scale);
  if (const BoxCollider* box = e.box) {
    e.center = box->center;
    e.size = box->size;
    e.boxHasNaN = e.center != e.center || e.size != e.size;
  }
  e.version = c.transform().version();
  e.body = owner;
  e.onOwnerObject = owner && &owner->ref->object() == &c.object();
  std::string error;
  e.shape = ColliderShape::build(c, e.scale, error);
  if (e.shape && owner && e.shape->isConcave()) {
    error = fmt::format(
        "the {} on '{}' cannot move with the Rigidbody of '{}'; a body takes "
        "boxes only",
        c.type().name, c.object().path(), owner->ref->object().path());
    e.shape.reset();
  }
  e.failed = !e.shape;
  if (e.failed) {
    report(e.lastError, error);
    return false;
  }
  e.built = true;
  e.role = c.isTrigger ? Role::Trigger : owner ? Role::Part : Role::Static;
  if (e.role == Role::Part) {
    e.partPose = poseUnder(c.object(), owner->ref->object());
    owner->parts.push_back(&e);
    owner->rebuild = true;
    return true;
  }
  e.object = std::make_unique<btCollisionObject>();
  e.object->setCollisionShape(&e.shape->shape());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (e.role == Role::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  e.object->setCollisionFlags(flags);
  e.object->setUserIndex(kColliderTag);
  e.object->setUserPointer(&e);
  e.object->setWorldTransform(toBt(c.transform().position(), c.transform().rotation()) *
                              e.shape->offset());
  // A fixed collider sleeps: only moving things test against it. A volume riding on a body is one
  // of the moving things, or two such volumes (or one and a fixed volume) would never meet.
  e.object->forceActivationState(e.role == Role::Trigger && e.body ? DISABLE_DEACTIVATION
                                                                   : ISLAND_SLEEPING);
  if (const btBoxShape* box = e.shape->box(); e.role == Role::Trigger && box) {
    const btScalar margin = box->getMargin();
    e.halfWithMargin = box->getHalfExtentsWithoutMargin() + btVector3(margin, margin, margin);
    e.volume = volumes_.add(&e, boundsOf(*e.object));
    if (e.body) addRider(e);
  } else {
    world_->addCollisionObject(e.object.get());
    if (e.role == Role::Trigger && e.body)
      awake_.push_back({e.object.get(), nullptr});  // awake, as above
  }
  return true;
}

void PhysicsWorld::teardownCollider(ColliderEntry& e) {
  if (!e.built) return;
  e.built = false;
  contacts_.forget(e.number);
  if (e.volume >= 0) {
    dropVolumePairs(*e.object);
    volumes_.remove(e.volume);
    e.volume = -1;
    dropRider(e);
  } else if (e.object) {
    world_->removeCollisionObject(e.object.get());
    std::erase_if(awake_, [&](const Awake& a) { return a.object == e.object.get(); });
  }
  e.object.reset();
  if (e.role == Role::Part && e.body) {
    std::erase(e.body->parts, &e);
    e.body->rebuild = true;
  }
  e.shape.reset();
}

// `above` is the parent's version(). Inline: a moving collider (a walker's, a car's stop volume)
// comes here every step.
[[gnu::always_inline]] inline void PhysicsWorld::placeCollider(ColliderEntry& e, Collider& c,
                                                               std::uint64_t version,
                                                               std::uint64_t above) {
  e.version = version;
  if (e.role == Role::Part) {
    if (!e.onOwnerObject) movePart(e, c);
    return;
  }
  const Transform& t = c.object().transform();
  if (!e.onOwnerObject) readPose(t, version, above, e.pose);
  const Pose& at = e.onOwnerObject ? poseOf(*e.body, t, version, above) : e.pose;
  // As toBt(at.position, at.rotation) * offset, and a volume's boxBounds of that, with the parts
  // that follow from the rotation alone kept from the last move while it is the same bits.
  ColliderEntry::Placement& p = e.placement;
  const bool turned = !p.kept || !sameBits(at.rotation, p.rotation);
  if (!turned && sameBits(at.position, p.position) && e.volume >= 0) return;  // it stays put
  if (turned) turnCollider(e, at.rotation);
  p.position = at.position;
  const btVector3 origin = p.turned + toBt(at.position);
  if (e.volume < 0) {
    e.object->setWorldTransform(btTransform(p.basis, origin));
    world_->updateSingleAabb(e.object.get());
    return;
  }
  volumes_.move(e.volume, {origin - p.extent, origin + p.extent});
  // Only this code places a volume, and its basis is the kept one while it has not turned.
  if (turned)
    e.object->setWorldTransform(btTransform(p.basis, origin));
  else
    e.object->getWorldTransform().setOrigin(origin);
}

// A collider that moved within its body (not on the body's own object) reshapes the body.
void PhysicsWorld::movePart(ColliderEntry& e, const Collider& c) {
  const btTransform pose = poseUnder(c.object(), e.body->ref->object());
  if (pose == e.partPose) return;
  e.partPose = pose;
  e.body->rebuild = true;
}

void PhysicsWorld::turnCollider(ColliderEntry& e, const Quat& rotation) {
  ColliderEntry::Placement& p = e.placement;
  const btMatrix3x3 basis(toBt(rotation));
  const btTransform& offset = e.shape->offset();
  p.kept = true;
  p.rotation = rotation;
  p.basis = basis * offset.getBasis();
  p.turned = offset.getOrigin().dot3(basis[0], basis[1], basis[2]);
  p.extent = boxExtent(p.basis, e.halfWithMargin);
}

// ---------------------------------------------------------------- vehicles

PhysicsWorld::BodyEntry* PhysicsWorld::bodyOf(VehicleEntry& entry) {
  if (!entry.rigidbody) {
    entry.rigidbody = entry.ref->body();
    auto found =
        entry.rigidbody ? bodyByComponent_.find(key(entry.rigidbody.id())) : bodyByComponent_.end();
    entry.body = found == bodyByComponent_.end() ? nullptr : found->second;
  }
  return entry.body;
}

void PhysicsWorld::syncVehicles(float seconds) {
  std::erase_if(vehicles_, [](const std::unique_ptr<VehicleEntry>& v) { return !v->ref; });
  for (auto& entry : vehicles_) {
    VehicleController& v = *entry->ref;
    const bool active = inScene(v);
    BodyEntry* b = bodyOf(*entry);
    if (active && !b)
      report(entry->lastError, fmt::format("the VehicleController on '{}' needs a Rigidbody on "
                                           "the same object",
                                           v.object().path()));
    const bool drivable = active && b && b->inWorld && !b->kinematic;
    if (entry->vehicle && (!drivable || &entry->vehicle->chassis() != b->body.get() ||
                           !entry->vehicle->sameLayout(v)))
      entry->vehicle.reset();
    if (drivable && !entry->vehicle)
      entry->vehicle = std::make_unique<RaycastVehicle>(*world_, *b->body, v);

    if (!entry->driverLooked || (entry->driver.id().generation && !entry->driver)) {
      entry->driver = v.object().getComponent<ComputerDriver>();
      entry->driverLooked = true;
    }
    ComputerDriver* driver = entry->driver.get();
    const bool computerDriven = driver && driver->enabled();
    // The newest vehicle to appear that a person drives is the one the player drives.
    if (active && !entry->wasActive && !computerDriven) VehicleController::current = Ref(v);
    entry->wasActive = active;
    if (!entry->vehicle) continue;
    if (computerDriven) driver->drive(v);
    entry->vehicle->applyControls(v, b->mass, seconds);
  }
}

// ---------------------------------------------------------------- contacts

// The volumes near each body and near each volume riding on a body (never the body it rides on).
// A volume has no contact response, so a pair counts as touching exactly while its boxes overlap
// or touch where the bodies start the step (as in Bullet's own collision pass): the separating-axis
// test of Bullet's box-box contact, without its contact points. Pairs that drift apart let go.
void PhysicsWorld::collideVolumes() {
  ++volumeStep_;
  volumeTouching_.clear();
  if (volumes_.empty()) return;
  const auto near = [](const Bounds& b) { return b.widened(kPairSlack); };
  const auto volumeBox = [](const ColliderEntry& v) {
    return OrientedBox{v.object->getWorldTransform(), v.halfWithMargin};
  };
  const auto touchRider = [&](ColliderEntry& rider, ColliderEntry& volume) {
    if (volume.body == rider.body) return;                    // itself, or on the same body
    if (volume.body && volume.number < rider.number) return;  // the other rider's pair
    const OrientedBox box = volumeBox(rider);
    ColliderEntry* const self = &rider;
    touchVolume(*rider.object, &self, {&box, 1}, volume, volumeBox(volume));
  };
  // A body asks once for the volumes near it and near the volumes riding on it; its own riders
  // are passed over (no pair with the body, nor with the riders on it).
  const bool riding = !riders_.empty();
  if (riding) groupRiders();
  for (std::size_t k = 0, n = bodies_.size(); k < n; ++k) {
    BodyEntry& b = *bodies_[k];
    if (!b.inWorld) continue;
    const Bounds own = near(b.kinematic ? b.bounds : boundsOf(*b.body));
    Bounds all = own;
    const std::size_t first = riding ? riderStart_[k] : 0;
    const std::size_t count = riding ? riderStart_[k + 1] - first : 0;
    if (ridersNear_.size() < count) ridersNear_.resize(count);
    for (std::size_t r = 0; r < count; ++r) {
      ridersNear_[r] = near(volumes_.bounds(groupedVolumes_[first + r]));
      all.include(ridersNear_[r]);
    }
    volumes_.overlapping(all, {groupedVolumes_.data() + first, count}, nearVolumes_);
    bool placed = false;  // the body's boxes, placed when a volume first needs them
    for (void* owner : nearVolumes_) {
      auto& volume = *static_cast<ColliderEntry*>(owner);
      const Bounds& theirs = volumes_.bounds(volume.volume);
      for (std::size_t r = 0; r < count; ++r)
        if (ridersNear_[r].overlaps(theirs)) touchRider(*groupedRiders_[first + r], volume);
      if (!own.overlaps(theirs)) continue;
      if (!placed) {
        placeParts(b);
        placed = true;
      }
      touchVolume(*b.body, b.parts.data(), partBoxes_, volume, volumeBox(volume));
    }
  }
  for (ColliderEntry* rider : riders_)
    if (!rider->body->inWorld)
      volumes_.overlapping(near(volumes_.bounds(rider->volume)), [&](void* owner) {
        touchRider(*rider, *static_cast<ColliderEntry*>(owner));
      });
  std::erase_if(volumePairs_, [&](auto& kv) { return kv.second.seen != volumeStep_; });
}

// The boxes of the body's compound, placed where the body is.
void PhysicsWorld::placeParts(const BodyEntry& b) {
  const btCompoundShape& compound = *b.compound;
  partBoxes_.clear();
  for (int i = 0; i < compound.getNumChildShapes(); ++i)
    partBoxes_.push_back(
        {b.body->getWorldTransform() * compound.getChildTransform(i),
         static_cast<const btBoxShape&>(*compound.getChildShape(i)).getHalfExtentsWithMargin()});
}

// The riders of each body (riderStart_[k] to riderStart_[k + 1] in groupedRiders_ are those of
// bodies_[k]), in the order of riders_, with their volumes in groupedVolumes_. They are grouped
// again only when a rider or a body comes or goes (a rider keeps its body and volume while it is
// one): most steps only check the counts of those changes.
void PhysicsWorld::groupRiders() {
  if (groupedRiderChanges_ == riderChanges_ && groupedBodyChanges_ == bodyChanges_) return;
  groupedRiderChanges_ = riderChanges_;
  groupedBodyChanges_ = bodyChanges_;
  riderStart_.assign(1, 0);
  groupedRiders_.clear();
  groupedVolumes_.clear();
  for (const auto& b : bodies_) {
    for (ColliderEntry* rider : riders_)
      if (rider->body == b.get()) {
        groupedRiders_.push_back(rider);
        groupedVolumes_.push_back(rider->volume);
      }
    riderStart_.push_back(groupedRiders_.size());
  }
}

void PhysicsWorld::addRider(ColliderEntry& e) {
  riders_.push_back(&e);
  ++riderChanges_;
}

void PhysicsWorld::dropRider(ColliderEntry& e) {
  std::erase(riders_, &e);
  ++riderChanges_;
}

// Which of the mover's boxes (`parts`, placed as `boxes`) overlap the volume, listed as touching
// pairs. The answer depends on the poses alone: a pair whose poses have not changed since it was
// worked out keeps it.
void PhysicsWorld::touchVolume(const btCollisionObject& mover, ColliderEntry* const* parts,
                               std::span<const OrientedBox> boxes, ColliderEntry& volume,
                               const OrientedBox& volumeBox) {
  const btCollisionObject& other = *volume.object;
  if (!mover.isActive() && !other.isActive()) return;  // as Bullet's dispatcher: both asleep
  auto found = volumePairs_.find(PairKey{&mover, &other});
  VolumePair* pair = found == volumePairs_.end() ? nullptr : &found->second;
  const bool cacheable = boxes.size() <= 64;
  const bool unmoved = pair && cacheable && sameBits(mover.getWorldTransform(), pair->moverPose) &&
                       sameBits(other.getWorldTransform(), pair->volumePose);
  std::uint64_t touching = 0;
  if (unmoved && !rerunSettled_) {
    touching = pair->touching;
  } else {
    for (std::size_t i = 0; i < boxes.size(); ++i)
      if (boxesOverlap(boxes[i], volumeBox)) {
        touching |= cacheable ? std::uint64_t{1} << i : 1;
        if (!cacheable) addVolumeTouching(*parts[i], volume);
      }
    if (unmoved) {
      ++settledPairsRerun_;
      if (touching != pair->touching) ++settledPairsChanged_;
    }
  }
  if (!pair && !touching) return;  // apart, nothing kept
  if (!pair) pair = &volumePairs_.emplace(PairKey{&mover, &other}, VolumePair{}).first->second;
  pair->seen = volumeStep_;
  if (!cacheable) return;
  pair->touching = touching;
  pair->moverPose = mover.getWorldTransform();
  pair->volumePose = other.getWorldTransform();
  for (std::size_t i = 0; touching; ++i, touching >>= 1)
    if (touching & 1) addVolumeTouching(*parts[i], volume);
}

// The pair of `a` and `b`, the one registered first as its A; `swapped` says whether that is `b`.
ContactPair PhysicsWorld::orderedPair(const ColliderEntry& a, const ColliderEntry& b, bool trigger,
                                      bool& swapped) {
  swapped = b.number < a.number;
  const ColliderEntry& first = swapped ? b : a;
  const ColliderEntry& second = swapped ? a : b;
  ContactPair pair;
  pair.a = first.number;
  pair.b = second.number;
  pair.colliderA = first.ref;
  pair.colliderB = second.ref;
  pair.trigger = trigger;
  return pair;
}

void PhysicsWorld::addVolumeTouching(const ColliderEntry& a, const ColliderEntry& b) {
  if (&a == &b) return;
  bool swapped = false;
  volumeTouching_.push_back(orderedPair(a, b, true, swapped));  // a trigger's hooks get no point
}

void PhysicsWorld::dropVolumePairs(const btCollisionObject& object) {
  std::erase_if(volumePairs_,
                [&](auto& kv) { return kv.first.mover == &object || kv.first.volume == &object; });
}

// The touching pairs in the contact manifolds of `dispatcher`.
void PhysicsWorld::addTouching(btDispatcher& dispatcher) {
  const auto colliderOf = [](const btCollisionObject* o, int child) -> const ColliderEntry* {
    if (o->getUserIndex() == kColliderTag)
      return static_cast<const ColliderEntry*>(o->getUserPointer());
    const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    if (child < 0 || static_cast<std::size_t>(child) >= b->parts.size()) return nullptr;
    return b->parts[static_cast<std::size_t>(child)];
  };
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const bool trigger =
        !m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse();
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (trigger && p.getDistance() > 0) continue;  // a trigger counts overlap, not nearness
      const ColliderEntry* a = colliderOf(m->getBody0(), p.m_index0);
      const ColliderEntry* b = colliderOf(m->getBody1(), p.m_index1);
      if (!a || !b || a == b) continue;
      bool swap = false;
      ContactPair pair = orderedPair(*a, *b, trigger, swap);
      pair.point = fromBt(p.getPositionWorldOnB());
      pair.normalOnB = fromBt(swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
      touching_.push_back(pair);
    }
  }
}

}  // namespace rk
