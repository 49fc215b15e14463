// Declarations and plain state of the physics, vehicle and navigation components. The simulation
// behind them lives in the physics and navigation layers.
#include <fmt/format.h>

#include <algorithm>

#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Vehicle.h"

namespace rk {

Vec3 Rigidbody::previousPosition() const {
  return hasPrevious_ ? previousPosition_ : transform().position();
}
Quat Rigidbody::previousRotation() const {
  return hasPrevious_ ? previousRotation_ : transform().rotation();
}
// Blending holds only while the transform's version is the one kept in steppedVersion_. After
// another change the previous pose no longer leads to the current one, and the callers below use
// the current pose unblended.
bool Rigidbody::interpolates() const {
  return hasPrevious_ && transform().version() == steppedVersion_;
}
// Fraction 0 gives the previous position and 1 the current one; lerp clamps values outside that
// range.
Vec3 Rigidbody::interpolatedPosition(float fraction) const {
  const Vec3 now = transform().position();
  return interpolates() ? lerp(previousPosition_, now, fraction) : now;
}
Quat Rigidbody::interpolatedRotation(float fraction) const {
  const Quat now = transform().rotation();
  // glm::slerp would extrapolate past either end, so the fraction is clamped here, matching what
  // lerp does for the position.
  return interpolates() ? glm::slerp(previousRotation_, now, std::clamp(fraction, 0.0f, 1.0f))
                        : now;
}

namespace {
// Leaves scale out, so the pose can be inverted even when the body's transform has a zero scale.
Mat4 rigidPose(Vec3 position, Quat rotation) {
  return glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
}
}  // namespace

// Moves the object by the same correction as the body it belongs to. Without turning, a body that
// went from x = 8 to x = 10 is drawn at 9 for fraction 0.5, so an object now at x = 12 is drawn at
// 11. When no body is found, the current matrix is returned as it is.
Mat4 interpolatedLocalToWorld(const SceneObject& object, float fraction) {
  const Mat4 now = object.transform().localToWorld();
  const Ref<Rigidbody> body = object.getComponentInParent<Rigidbody>();
  if (!body) return now;
  const Transform& at = body->transform();
  const Mat4 drawn =
      rigidPose(body->interpolatedPosition(fraction), body->interpolatedRotation(fraction));
  // Swap the body's current pose for the drawn one, keeping the object's offset (and scale).
  return drawn * glm::inverse(rigidPose(at.position(), at.rotation())) * now;
}

RK_DESCRIBE(Rigidbody, t) {
  t.field("mass", &Rigidbody::mass).atLeast(0);
  t.field("drag", &Rigidbody::drag).atLeast(0);
  t.field("angularDrag", &Rigidbody::angularDrag).atLeast(0);
  t.field("isKinematic", &Rigidbody::isKinematic);
  t.field("constraints", &Rigidbody::constraints);
}
RK_DESCRIBE(BoxCollider, t) {
  t.field("isTrigger", &BoxCollider::isTrigger);
  t.field("center", &BoxCollider::center);
  t.field("size", &BoxCollider::size);
}
RK_DESCRIBE(PlaneCollider, t) {
  t.field("isTrigger", &PlaneCollider::isTrigger);
}
RK_DESCRIBE(MeshCollider, t) {
  t.field("isTrigger", &MeshCollider::isTrigger);
  t.field("vertices", &MeshCollider::vertices);
  t.field("triangles", &MeshCollider::triangles);
}
RK_DESCRIBE(TerrainCollider, t) {
  t.field("size", &TerrainCollider::size);
  t.field("samples", &TerrainCollider::samples);
  t.field("heights", &TerrainCollider::heights);
}
RK_DESCRIBE(VehicleController, t) {
  t.field("engineRunning", &VehicleController::engineRunning);
  t.field("engineSound", &VehicleController::engineSound);
  t.field("maxSpeed", &VehicleController::maxSpeed).range(0, kFastestKmh);
}
RK_DESCRIBE(FollowCamera, t) {
  t.field("mode", &FollowCamera::mode, {"ThirdPerson", "WheelView"});
  t.field("distance", &FollowCamera::distance).atLeast(0);
  t.field("height", &FollowCamera::height);
}
RK_DESCRIBE(NavAgent, t) {
  // Dividing by 3.6 turns km/h into m/s: 36 km/h is 10 m/s.
  t.field("speed", &NavAgent::speed).range(0, kFastestKmh / 3.6);
  t.field("isStopped", &NavAgent::isStopped);
}
RK_DESCRIBE(PathMover, t) {
  t.field("waypoints", &PathMover::waypoints);
  t.field("speed", &PathMover::speed).range(0, kFastestKmh / 3.6);
  t.field("paused", &PathMover::paused);
}

Ref<VehicleController> VehicleController::current;
SteeringStyle VehicleController::steeringStyle = SteeringStyle::TouchScreen;

// The flag, not the value, marks a pending velocity, so setting zero counts as well.
void Rigidbody::setVelocity(Vec3 v) {
  velocity_ = v;
  pendingVelocity_ = v;
  velocityPending_ = true;
}

// Returns the first problem found, or nothing when the grid is usable. The sample count is tested
// first, so a negative one never reaches the unsigned multiplication; 3 samples per side then need
// exactly 9 heights.
std::optional<TerrainCollider::Problem> TerrainCollider::gridProblem(Vec2 size, int samples,
                                                                     std::size_t heights) {
  if (samples < 2)
    return Problem{"samples", fmt::format("has {} samples per side; it needs at least 2", samples)};
  const auto wanted = static_cast<std::size_t>(samples) * static_cast<std::size_t>(samples);
  if (heights != wanted)
    return Problem{"heights", fmt::format("has {} heights; {} samples per side need {} ({} × {})",
                                          heights, samples, wanted, samples, samples)};
  // Written as a negated test so that a NaN side is refused too.
  if (!(size.x > 0 && size.y > 0))
    return Problem{"size",
                   fmt::format("has size ({}, {}); both sides must be above 0 m", size.x, size.y)};
  return std::nullopt;
}

// Writes error only on failure; on success the caller's string is left as it was.
bool TerrainCollider::fits(std::string& error) const {
  const auto problem = gridProblem(size, samples, heights.size());
  if (problem)
    error = fmt::format("the TerrainCollider on '{}' {}", object().path(), problem->what);
  return !problem;
}

// n samples enclose n - 1 cells, so 5 samples across 100 m lie 25 m apart. The lower bound of 1
// avoids dividing by zero when there are fewer than two samples.
Vec2 TerrainCollider::spacing() const {
  return size / static_cast<float>(std::max(samples - 1, 1));
}

// Takes x and z relative to the grid's centre and returns nothing outside the grid or when it
// doesn't fit its data. With 5 samples across 100 m, x = -20 gives u = 30 / 25 = 1.2: column 1, a
// fifth of the way to column 2.
std::optional<float> TerrainCollider::heightAt(float x, float z) const {
  if (std::string ignored; !fits(ignored)) return std::nullopt;
  const Vec2 cell = spacing();
  const float u = (x + size.x / 2) / cell.x, v = (z + size.y / 2) / cell.y;
  const float last = static_cast<float>(samples - 1);
  // The negated form also rejects NaN, and it must come before the casts to int, which are
  // undefined for NaN or values out of range.
  if (!(u >= 0 && v >= 0 && u <= last && v <= last)) return std::nullopt;
  // On the far edge u equals samples - 1, which starts no cell. The cap picks the last cell with
  // fu = 1, so h(i + 1, ...) stays inside the array.
  const int i = std::min(static_cast<int>(u), samples - 2);
  const int j = std::min(static_cast<int>(v), samples - 2);
  const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
  // Heights are stored in rows along x, one row after another in z.
  const auto h = [&](int a, int b) { return heights[static_cast<std::size_t>(b * samples + a)]; };
  const float h00 = h(i, j), h11 = h(i + 1, j + 1);
  // Two triangles per cell, split along its (0, 0)-(1, 1) diagonal.
  if (fu >= fv) return h00 + (h(i + 1, j) - h00) * fu + (h11 - h(i + 1, j)) * fv;
  // Both formulas give h00 + (h11 - h00) * fu where fu equals fv, so the surface has no step along
  // the diagonal.
  return h00 + (h(i, j + 1) - h00) * fv + (h11 - h(i, j + 1)) * fu;
}

void NavAgent::setDestination(Vec3 destination) {
  destination_ = destination;
  destinationDirty_ = true;
}

// This list is what puts the types into the global registry here; a RK_DESCRIBE block alone
// doesn't add its type to it.
void registerPhysicsTypes() {
  for (auto get : {&Rigidbody::staticType, &BoxCollider::staticType, &PlaneCollider::staticType,
                   &MeshCollider::staticType, &TerrainCollider::staticType,
                   &VehicleController::staticType, &FollowCamera::staticType, &NavAgent::staticType,
                   &PathMover::staticType, &ComputerDriver::staticType, &DrivingCourse::staticType})
    TypeRegistry::global().add(get());
}

}  // namespace rk
