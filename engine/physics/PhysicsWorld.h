#pragma once
// The Bullet world behind the physics components. Each step it brings Bullet up to date with the
// scene (colliders and bodies added, switched on or off, moved by behaviours), drives the
// vehicles, steps, writes the bodies' poses back to their objects (keeping the pose each started
// the step from) and delivers trigger and collision events.
//
// A collider belongs to the nearest Rigidbody on its object or an ancestor and moves with it;
// without one it is static. Triggers are separate objects that follow their object's transform.
// Only pairs with at least one moving body (dynamic or kinematic) touch.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/BodyBounds.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/TriggerVolumes.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"

namespace rk {

class ColliderShape;
class RaycastVehicle;

class PhysicsWorld final : public ComponentListener, public System {
 public:
  // Picks up the components already in the scene and every one added later.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void step(float seconds);
  void run(double seconds) override { step(static_cast<float>(seconds)); }
  void componentAdded(Component& component) override;

  // How many Bullet collision objects take part now (bodies and separate colliders).
  int objectsInWorld() const;

  // For tests: a volume and a mover whose poses have not changed since their overlap was worked
  // out keep it; with this on it is worked out again, and a change is counted (there should be
  // none).
  void rerunSettledPairs(bool on) { rerunSettled_ = on; }
  int settledPairsRerun() const { return settledPairsRerun_; }
  int settledPairsChanged() const { return settledPairsChanged_; }

  // The turn a kinematic body made over its last step, as Bullet works it out from its last two
  // orientations: kept while both stay the same bits (a car on a straight leg).
  struct KinematicTurn {
    bool kept = false;
    bool still = false;       // worked out from two orientations of the same bits
    std::uint32_t turns = 0;  // the body's count of turns when it was worked out
    btScalar seconds = 0;
    btVector3 angular{0, 0, 0};  // the speed it gives
    void workOut(const btTransform& last, const btTransform& now, btScalar step,
                 std::uint32_t count);
  };
  // What btRigidBody::saveKinematicState does for a body without a motion state (its speeds from
  // its last two poses, and this pose kept as the last one), with the same operations. `turns`
  // counts the times the body's orientation may have changed bits: the turn's part is taken from
  // `turn` while the orientation has not changed over the last two steps.
  static void saveKinematicState(btRigidBody& body, btScalar seconds, KinematicTurn& turn,
                                 std::uint32_t turns) {
    const btTransform& from = body.getInterpolationWorldTransform();
    const btTransform& to = body.getWorldTransform();
    const btVector3 linear = (to.getOrigin() - from.getOrigin()) / seconds;
    if (!turn.kept || !turn.still || turn.turns != turns || !sameBits(turn.seconds, seconds))
      turn.workOut(from, to, seconds, turns);
    body.setLinearVelocity(linear);
    body.setAngularVelocity(turn.angular);
    body.setInterpolationLinearVelocity(linear);
    body.setInterpolationAngularVelocity(turn.angular);
    body.setInterpolationWorldTransform(to);
  }

 private:
  struct ColliderEntry;
  struct BodyEntry;
  struct VehicleEntry;
  class PairFilter;
  class DiscreteWorld;

  void syncBodies();
  void syncColliders();
  bool collectChanges();
  void markTree(const SceneObject& object);
  void markDirty(ColliderEntry& e);
  void forgetCollider(ColliderEntry& e);
  void syncCollider(ColliderEntry& e, Collider& c);
  bool buildCollider(ColliderEntry& e, Collider& c, BodyEntry* owner);
  void teardownCollider(ColliderEntry& e);
  void placeCollider(ColliderEntry& e, Collider& c, std::uint64_t version, std::uint64_t above);
  static void movePart(ColliderEntry& e, const Collider& c);
  static void turnCollider(ColliderEntry& e, const Quat& rotation);
  void rebuildBody(BodyEntry& b, Rigidbody& rb);
  void removeBody(BodyEntry& b);
  void prepareBody(BodyEntry& b, Rigidbody& rb);
  struct Pose;
  void placeKinematic(BodyEntry& b, const Pose& at);
  static void readPose(const Transform& t, std::uint64_t version, std::uint64_t above, Pose& pose);
  static const Pose& poseOf(BodyEntry& b, const Transform& t, std::uint64_t version,
                            std::uint64_t above);
  void syncVehicles(float seconds);
  BodyEntry* bodyOf(VehicleEntry& entry);
  void writeBack();
  void collideVolumes();
  void groupRiders();
  void addRider(ColliderEntry& e);
  void dropRider(ColliderEntry& e);
  void placeParts(const BodyEntry& b);
  void touchVolume(const btCollisionObject& mover, ColliderEntry* const* parts,
                   std::span<const OrientedBox> boxes, ColliderEntry& volume,
                   const OrientedBox& volumeBox);
  static ContactPair orderedPair(const ColliderEntry& a, const ColliderEntry& b, bool trigger,
                                 bool& swapped);
  void addVolumeTouching(const ColliderEntry& a, const ColliderEntry& b);
  void dropVolumePairs(const btCollisionObject& object);
  void addTouching(btDispatcher& dispatcher);
  BodyEntry* ownerOf(ColliderEntry& e, const Collider& c);
  BodyEntry* lookUpOwner(ColliderEntry& e, const Collider& c);
  void saveKinematicStates(btScalar seconds);
  void updateAwakeBounds();
  void report(std::string& last, const std::string& error);

  Engine& engine_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<PairFilter> filter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<ColliderEntry>> colliders_;  // in the order they were added
  // Only the colliders that may have changed are looked at in a step: those on objects the engine
  // reports (moved, shown, hidden, switched, destroyed) and on the objects below them.
  std::unordered_map<std::uint64_t, ColliderEntry*> colliderByComponent_;
  std::unordered_map<const SceneObject*, std::vector<ColliderEntry*>> collidersOn_;
  std::vector<ColliderEntry*> dirty_;
  bool resyncAll_ = false;
  // While the colliders sync with no component destroyed since the last step, every body they
  // know lives: a body's end is reported too, as its object holds colliders or is above them.
  bool ownersLive_ = false;
  // The colliders the objects reported last marked, in order: the same objects reported in the
  // same order mark the same ones again while no collider comes or goes (a reparented, shown,
  // hidden or destroyed object is itself reported, so the list differs).
  std::vector<SceneObject*> lastChanged_;
  std::vector<ColliderEntry*> lastMarked_;
  std::uint64_t colliderChanges_ = 0, lastMarkedAt_ = ~std::uint64_t{0};
  std::vector<SceneObject*> changedObjects_;   // scratch
  std::vector<ObjectId> destroyedComponents_;  // scratch
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::unordered_map<std::uint64_t, BodyEntry*> bodyByComponent_;
  std::unordered_map<const SceneObject*, BodyEntry*> bodyByObject_;  // the first body on each
  std::uint64_t bodyChanges_ = 0;  // grows as bodies come and go: owners found before may change
  std::vector<BodyEntry*> kinematic_;  // the kinematic bodies in the world
  std::vector<BodyEntry*> inWorld_;    // the bodies in the world, in the order of bodies_
  // The collision objects that never sleep (the bodies, and the volumes riding on them that Bullet
  // holds), kept in Bullet's own order of its objects; every other one sleeps from the start.
  struct Awake {
    btCollisionObject* object;
    const BodyEntry* body;  // its entry when it is a body
  };
  std::vector<Awake> awake_;
  std::uint64_t removals_ = 0;  // objects removed from Bullet's world
  struct {
    std::uint64_t removals = ~std::uint64_t{0};
    std::size_t awake = 0;
  } sortedAt_;  // when awake_ was last put in order
  BroadphaseFiling filing_;
  std::vector<std::unique_ptr<VehicleEntry>> vehicles_;
  // Trigger volumes outside Bullet's world. Each pair of a volume and a body (or a volume riding on
  // one) whose bounds come near keeps which of the mover's boxes overlapped the volume, and the
  // poses it was worked out at.
  struct VolumePair {
    std::uint64_t seen = 0;
    std::uint64_t touching = 0;  // a bit for each of the mover's boxes
    btTransform moverPose = btTransform::getIdentity(), volumePose = btTransform::getIdentity();
  };
  struct PairKey {
    const btCollisionObject *mover, *volume;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    std::size_t operator()(const PairKey& k) const {
      return std::hash<const void*>()(k.mover) * 31 ^ std::hash<const void*>()(k.volume);
    }
  };
  TriggerVolumes volumes_;
  std::vector<ColliderEntry*> riders_;         // volumes that ride on a body
  std::vector<ColliderEntry*> groupedRiders_;  // riders_ by body (see groupRiders)
  std::vector<int> groupedVolumes_;            // and their volumes
  std::vector<std::size_t> riderStart_;
  std::uint64_t riderChanges_ = 0;  // grows as riders come and go
  // The counts of rider and body changes when the riders were grouped.
  std::uint64_t groupedRiderChanges_ = ~std::uint64_t{0}, groupedBodyChanges_ = ~std::uint64_t{0};
  std::unordered_map<PairKey, VolumePair, PairHash> volumePairs_;
  std::uint64_t volumeStep_ = 0;
  std::vector<OrientedBox> partBoxes_;       // scratch
  std::vector<Bounds> ridersNear_;           // scratch: a body's riders' bounds, widened
  std::vector<void*> nearVolumes_;           // scratch: the volumes near a body or its riders
  std::vector<ContactPair> volumeTouching_;  // this step's, reused
  bool rerunSettled_ = false;
  int settledPairsRerun_ = 0, settledPairsChanged_ = 0;
  std::vector<ContactPair> touching_;  // this step's, reused
  ContactEvents contacts_;
  std::uint64_t nextNumber_ = 0;
};

}  // namespace rk
