/*
 * Converts between Euler angles in degrees, quaternions and view directions, and steps or blends
 * values towards a target. Both Euler conversions share one order, yaw about Y, then pitch about
 * X, then roll about Z, so changing it in one means changing the other. Angles come back in [0,
 * 360).
 */
#include "platform/Math.h"

#include <cmath>

namespace rk {

Quat quatFromEuler(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat yaw = glm::angleAxis(r.y, Vec3{0, 1, 0});
  const Quat pitch = glm::angleAxis(r.x, Vec3{1, 0, 0});
  const Quat roll = glm::angleAxis(r.z, Vec3{0, 0, 1});
  // The product applies right to left: roll turns the object first, yaw last.
  return yaw * pitch * roll;
}

static float wrapDegrees(float d) {
  float w = std::fmod(d, 360.0f);
  if (w < 0) w += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360. An ordinary case is -90,
  // which becomes 270.
  if (w >= 360.0f) w -= 360.0f;
  // Snap values a rounding error away from a whole turn back to zero.
  if (w > 359.9999f) w = 0;
  return w;
}

Vec3 eulerFromQuat(Quat q) {
  // Rotation matrix of yaw * pitch * roll; solve pitch from m[2][1] (row 1, column 2).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the element just past 1, where asin would give NaN.
  const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw = 0;
  float roll = 0;
  // Near ±90 degrees of pitch, cos(pitch) scales both atan2 arguments towards zero, so yaw and
  // roll can't be told apart.
  if (std::abs(sinPitch) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold all turning into yaw.
    yaw = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)),
          wrapDegrees(glm::degrees(roll))};
}

Quat lookRotation(Vec3 direction, Vec3 up) {
  if (glm::length(direction) < 1e-6f) return Quat{1, 0, 0, 0};
  return lookRotationOfUnit(glm::normalize(direction), up);
}

// f must have unit length; up need not, as r is normalised. The matrix columns are right, up and
// forward, so local +Z ends up along f.
Quat lookRotationOfUnit(Vec3 f, Vec3 up) {
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: any right axis will do; pick one that is stable.
    r = glm::cross(std::abs(f.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}, f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3{r, u, f}));
}

Quat turnAbout(Vec3 axis, float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

float moveTowards(float current, float target, float maxStep) {
  if (std::abs(target - current) <= maxStep) return target;
  return current + (target > current ? maxStep : -maxStep);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  // Returning target itself avoids overshoot and rounding. The zero test matters for a negative
  // maxStep, where len 0 would otherwise be divided by itself.
  if (len <= maxStep || len == 0.0f) return target;
  return current + d / len * maxStep;
}

float lerp(float a, float b, float f) {
  return a + (b - a) * std::clamp(f, 0.0f, 1.0f);
}
Vec2 lerp(Vec2 a, Vec2 b, float f) {
  return a + (b - a) * std::clamp(f, 0.0f, 1.0f);
}
Vec3 lerp(Vec3 a, Vec3 b, float f) {
  return a + (b - a) * std::clamp(f, 0.0f, 1.0f);
}
Color lerp(Color a, Color b, float f) {
  return {lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)};
}

}  // namespace rk
