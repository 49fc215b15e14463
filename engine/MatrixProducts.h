#pragma once
// glm's 4x4 matrix products and the matrices a transform is built from, four lanes at a time: each
// lane goes through the operations glm's own code runs, in its order, so every result is glm's to
// the bit (signed zeros and infinities included; a NaN comes out a NaN, though which operand's NaN
// it carries may differ from glm's). A moving object's world matrix is worked out every step, and
// glm's plain code does it one float at a time.

#include "platform/Math.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace rk::matrix {

#if defined(__SSE2__)
namespace lanes {
inline __m128 column(const Mat4& m, int i) {
  return _mm_loadu_ps(&m[i][0]);
}
// a's columns times the four factors, summed left to right: ((a0 f0 + a1 f1) + a2 f2) + a3 f3.
inline __m128 combine(const __m128 (&a)[4], const float* f) {
  __m128 sum = _mm_mul_ps(a[0], _mm_set1_ps(f[0]));
  sum = _mm_add_ps(sum, _mm_mul_ps(a[1], _mm_set1_ps(f[1])));
  sum = _mm_add_ps(sum, _mm_mul_ps(a[2], _mm_set1_ps(f[2])));
  return _mm_add_ps(sum, _mm_mul_ps(a[3], _mm_set1_ps(f[3])));
}
}  // namespace lanes
#endif

// a * b.
inline Mat4 product(const Mat4& a, const Mat4& b) {
#if defined(__SSE2__)
  const __m128 columns[4] = {lanes::column(a, 0), lanes::column(a, 1), lanes::column(a, 2),
                             lanes::column(a, 3)};
  Mat4 r;
  for (int i = 0; i < 4; ++i) _mm_storeu_ps(&r[i][0], lanes::combine(columns, &b[i][0]));
  return r;
#else
  return a * b;
#endif
}

// Vec3(m * Vec4(p, 1)): (m0 x + m1 y) + (m2 z + m3 1), as glm pairs the sums.
inline Vec3 point(const Mat4& m, Vec3 p) {
#if defined(__SSE2__)
  const __m128 low = _mm_add_ps(_mm_mul_ps(lanes::column(m, 0), _mm_set1_ps(p.x)),
                                _mm_mul_ps(lanes::column(m, 1), _mm_set1_ps(p.y)));
  const __m128 high = _mm_add_ps(_mm_mul_ps(lanes::column(m, 2), _mm_set1_ps(p.z)),
                                 _mm_mul_ps(lanes::column(m, 3), _mm_set1_ps(1.0f)));
  alignas(16) float r[4];
  _mm_store_ps(r, _mm_add_ps(low, high));
  return {r[0], r[1], r[2]};
#else
  return Vec3(m * Vec4(p, 1.0f));
#endif
}

// glm::translate(Mat4(1), t) * glm::mat4_cast(q) * glm::scale(Mat4(1), s).
inline Mat4 compose(Vec3 t, Quat q, Vec3 s) {
#if defined(__SSE2__)
  const Mat4 identity(1.0f);
  const __m128 e[4] = {lanes::column(identity, 0), lanes::column(identity, 1),
                       lanes::column(identity, 2), lanes::column(identity, 3)};
  // translate: its last column is e0 tx + e1 ty + e2 tz + e3, summed left to right.
  __m128 last = _mm_mul_ps(e[0], _mm_set1_ps(t.x));
  last = _mm_add_ps(last, _mm_mul_ps(e[1], _mm_set1_ps(t.y)));
  last = _mm_add_ps(last, _mm_mul_ps(e[2], _mm_set1_ps(t.z)));
  last = _mm_add_ps(last, e[3]);
  const __m128 translation[4] = {e[0], e[1], e[2], last};
  const Mat4 rotation = glm::mat4_cast(q);
  __m128 turned[4];
  for (int i = 0; i < 4; ++i) turned[i] = lanes::combine(translation, &rotation[i][0]);
  // scale: e0 sx, e1 sy, e2 sz, e3.
  alignas(16) float scaling[4][4] = {};
  scaling[0][0] = 1.0f * s.x;
  scaling[1][1] = 1.0f * s.y;
  scaling[2][2] = 1.0f * s.z;
  scaling[3][3] = 1.0f;
  const float zeroTimes[3] = {0.0f * s.x, 0.0f * s.y, 0.0f * s.z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      if (j != i) scaling[i][j] = zeroTimes[i];
  Mat4 r;
  for (int i = 0; i < 4; ++i) _mm_storeu_ps(&r[i][0], lanes::combine(turned, scaling[i]));
  return r;
#else
  return glm::translate(Mat4(1.0f), t) * glm::mat4_cast(q) * glm::scale(Mat4(1.0f), s);
#endif
}

}  // namespace rk::matrix
