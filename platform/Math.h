#pragma once
// Vectors, rotations and the small helpers behaviours use. World axes: +X right, +Y up, +Z forward;
// distances in metres, angles in degrees at the API (radians only inside).

#include <algorithm>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, each component 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 kWorldUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

// Euler angles in degrees, applied roll (Z) first, then pitch (X), then yaw (Y).
Quat quatFromEuler(Vec3 degrees);
// Inverse of quatFromEuler; each angle in [0, 360).
Vec3 eulerFromQuat(Quat q);
// Rotation whose forward (+Z) points along `direction` with its up as close to `up` as possible.
// A zero direction gives the identity.
Quat lookRotation(Vec3 direction, Vec3 up = kWorldUp);
// The same for a direction already of length 1: lookRotation(d) is lookRotationOfUnit of d
// normalised, to the bit.
Quat lookRotationOfUnit(Vec3 forward, Vec3 up = kWorldUp);
// Whether two plain values (no pointers, no padding) hold the same bits (−0 and 0 differ; a NaN
// equals its own copy): what a cache of exact results compares its inputs by.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
// A turn of `degrees` about `axis` (any length but zero), by the right-hand rule.
Quat turnAbout(Vec3 axis, float degrees);

// A step of at most maxStep that never passes the target.
float moveTowards(float current, float target, float maxStep);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep);

// a + (b - a) * f with f clamped to [0, 1].
float lerp(float a, float b, float f);
Vec2 lerp(Vec2 a, Vec2 b, float f);
Vec3 lerp(Vec3 a, Vec3 b, float f);
Color lerp(Color a, Color b, float f);

inline float distance(Vec3 a, Vec3 b) {
  return glm::length(b - a);
}

}  // namespace rk
