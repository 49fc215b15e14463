#pragma once
// Bodies and colliders. The physics layer (Bullet, behind the engine) simulates them; behaviours
// only set these fields and read the results.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace rk {

// Constraint bits of a rigid body. 10 (X | Z) keeps a parked rickshaw in place while it can still
// settle in height; 0 removes every constraint.
enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
};

class Rigidbody final : public Component {
  RK_COMPONENT(Rigidbody)
 public:
  float mass = 1;  // kg
  float drag = 0;  // linear damping per second
  float angularDrag = 0.05f;
  bool isKinematic = false;  // moved by its transform only
  int constraints = kFreezeNone;

  Vec3 velocity() const { return velocity_; }
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const { return angularVelocity_; }

  // The body's pose before the last physics step; its object's own pose until its first step.
  Vec3 previousPosition() const;
  Quat previousRotation() const;
  // The pose to draw: `fraction` (Time::physicsStepFraction()) of the way from the previous pose
  // to the object's current one. A body moved since the last step by anything but the physics
  // (a behaviour placed it) is drawn where it is now.
  Vec3 interpolatedPosition(float fraction) const;
  Quat interpolatedRotation(float fraction) const;

 private:
  friend class PhysicsBridge;
  bool interpolates() const;
  Vec3 previousPosition_{0, 0, 0};
  Quat previousRotation_{1, 0, 0, 0};
  bool hasPrevious_ = false;
  std::uint64_t steppedVersion_ = 0;  // the transform's version as the last step left it
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  Vec3 pendingVelocity_{0, 0, 0};
  bool velocityPending_ = false;
};

// Base of every collider. A trigger reports bodies entering, staying in and leaving it; a solid
// collider blocks them and reports collision enter. Disabling or destroying a collider sends no
// leave; enabling it again with a body inside sends a new enter. Its shape (isTrigger, a box's
// center and size) is read when it joins the physics and again each time it moves, is switched
// on or off, shown or hidden: set it before the collider's first step, or with one of those.
class Collider : public Component {
 public:
  bool isTrigger = false;

  // Grows at every change of the enabled flag, so that switching a collider off and on again
  // between two physics steps still counts as a fresh enable.
  std::uint32_t enableChanges() const { return enableChanges_; }

 protected:
  void enabledChanged() override { ++enableChanges_; }

 private:
  std::uint32_t enableChanges_ = 0;
};

class BoxCollider final : public Collider {
  RK_COMPONENT(BoxCollider)
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};  // metres, in the object's local axes (scaled by its transform)
};

// An infinite ground plane through the object's position, facing its up axis.
class PlaneCollider final : public Collider {
  RK_COMPONENT(PlaneCollider)
};

// A static triangle mesh (terrain, ramps); vertices in the object's local space.
class MeshCollider final : public Collider {
  RK_COMPONENT(MeshCollider)
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three indices per triangle
};

// Static ground shaped by a grid of heights over the object's X-Z plane and centred on it:
// `samples` rows of `samples` heights each (metres above the object), the rows running along +X
// and following each other along +Z, spread evenly across `size`.
class TerrainCollider final : public Collider {
  RK_COMPONENT(TerrainCollider)
 public:
  Vec2 size{100, 100};         // metres along X and Z
  int samples = 2;             // heights per side, at least 2
  std::vector<float> heights;  // samples × samples

  struct Problem {
    const char* field;
    std::string what;  // "has 8 heights; 3 samples per side need 9 (3 × 3)"
  };
  // What is wrong with a grid of these dimensions, if anything (the scene checker asks too).
  static std::optional<Problem> gridProblem(Vec2 size, int samples, std::size_t heights);
  // Whether the heights fit the grid; else why not, naming the object.
  bool fits(std::string& error) const;
  // Metres between two neighbouring samples along X and Z.
  Vec2 spacing() const;
  // Height of the ground in the object's own axes at (x, z), on the grid's triangles (each cell
  // split from its (-x, -z) corner to its (+x, +z) corner); none outside the grid or when the
  // heights do not fit.
  std::optional<float> heightAt(float x, float z) const;
};

// The world matrix a renderer draws `object` with, `fraction` of a physics step after the last:
// the nearest body at or above it interpolated, the object carried along at its offset from that
// body. Without a body above it, its own world matrix.
Mat4 interpolatedLocalToWorld(const SceneObject& object, float fraction);

struct Collision {
  Ref<Collider> other;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
};

}  // namespace rk
