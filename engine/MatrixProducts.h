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

// Column i of a * b, from b's column i.
inline Vec4 productColumn(const Mat4& a, Vec4 b) {
#if defined(__SSE2__)
  const __m128 columns[4] = {lanes::column(a, 0), lanes::column(a, 1), lanes::column(a, 2),
                             lanes::column(a, 3)};
  Vec4 r;
  _mm_storeu_ps(&r[0], lanes::combine(columns, &b[0]));
  return r;
#else
  return (a * Mat4(Vec4(0), Vec4(0), Vec4(0), b))[3];
#endif
}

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

#if defined(__SSE2__)
namespace lanes {
// The translation's last column: e0 tx + e1 ty + e2 tz + e3, summed left to right.
inline __m128 translation(Vec3 t) {
  const Mat4 e(1.0f);
  __m128 last = _mm_mul_ps(column(e, 0), _mm_set1_ps(t.x));
  last = _mm_add_ps(last, _mm_mul_ps(column(e, 1), _mm_set1_ps(t.y)));
  last = _mm_add_ps(last, _mm_mul_ps(column(e, 2), _mm_set1_ps(t.z)));
  return _mm_add_ps(last, column(e, 3));
}
// The last column of translation * rotation: the rotation's last column is (0, 0, 0, 1).
inline __m128 turnedLast(__m128 translationLast) {
  const Mat4 e(1.0f);
  const __m128 translation[4] = {column(e, 0), column(e, 1), column(e, 2), translationLast};
  const float last[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  return combine(translation, last);
}
// What compose works out on the way, besides the matrix.
struct Composed {
  Mat4 matrix;
  __m128 translationLast, turnedLast;
  // The first three terms of the result's last column: t0 0 + t1 0 + t2 0 for the columns t of
  // translation * rotation.
  __m128 zeros;
};
inline Composed composed(Vec3 t, Quat q, Vec3 s) {
  const Mat4 identity(1.0f);
  const __m128 e[4] = {column(identity, 0), column(identity, 1), column(identity, 2),
                       column(identity, 3)};
  Composed c;
  c.translationLast = translation(t);
  const __m128 translation[4] = {e[0], e[1], e[2], c.translationLast};
  const Mat4 rotation = glm::mat4_cast(q);
  __m128 turned[4];
  for (int i = 0; i < 4; ++i) turned[i] = combine(translation, &rotation[i][0]);
  c.turnedLast = turned[3];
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
  for (int i = 0; i < 3; ++i) _mm_storeu_ps(&c.matrix[i][0], combine(turned, scaling[i]));
  // The last column as combine(turned, scaling[3]) sums it, its first three terms kept.
  c.zeros = _mm_mul_ps(turned[0], _mm_set1_ps(scaling[3][0]));
  c.zeros = _mm_add_ps(c.zeros, _mm_mul_ps(turned[1], _mm_set1_ps(scaling[3][1])));
  c.zeros = _mm_add_ps(c.zeros, _mm_mul_ps(turned[2], _mm_set1_ps(scaling[3][2])));
  _mm_storeu_ps(&c.matrix[3][0],
                _mm_add_ps(c.zeros, _mm_mul_ps(turned[3], _mm_set1_ps(scaling[3][3]))));
  return c;
}
// Each lane's sign, and whether every lane is finite (the sign bits then, else -1).
inline int finiteSigns(__m128 translationLast, __m128 turnedLast) {
  const __m128 zeroIfFinite = _mm_sub_ps(translationLast, translationLast);
  if (_mm_movemask_ps(_mm_cmpunord_ps(zeroIfFinite, zeroIfFinite))) return -1;
  return _mm_movemask_ps(translationLast) | _mm_movemask_ps(turnedLast) << 4;
}
}  // namespace lanes
#endif

// glm::translate(Mat4(1), t) * glm::mat4_cast(q) * glm::scale(Mat4(1), s).
inline Mat4 compose(Vec3 t, Quat q, Vec3 s) {
#if defined(__SSE2__)
  return lanes::composed(t, q, s).matrix;
#else
  return glm::translate(Mat4(1.0f), t) * glm::mat4_cast(q) * glm::scale(Mat4(1.0f), s);
#endif
}

// compose(t, q, s) again and again for an object that mostly moves without turning or growing.
// t enters the first three columns only through products with exact zeros: while t is finite,
// those are zeros signed as the translation's lanes. With the same q and s, and the same signs,
// the first three columns are the last composition's to the bit, and only the last one is worked
// out again, by the operations compose runs for it, in its order.
class Recompose {
 public:
  // compose(t, q, s), kept for moved().
  Mat4 full(Vec3 t, Quat q, Vec3 s) {
#if defined(__SSE2__)
    const lanes::Composed c = lanes::composed(t, q, s);
    q_ = q;
    s_ = s;
    signs_ = lanes::finiteSigns(c.translationLast, c.turnedLast);
    zeros_ = c.zeros;
    return c.matrix;
#else
    return compose(t, q, s);
#endif
  }
  // Whether compose(t, q, s) has the first three columns of the last full(); `last` is then its
  // last column.
  bool moved(Vec3 t, Quat q, Vec3 s, Vec4& last) const {
#if defined(__SSE2__)
    if (signs_ < 0 || !sameBits(q, q_) || !sameBits(s, s_)) return false;
    const __m128 translationLast = lanes::translation(t);
    const __m128 turnedLast = lanes::turnedLast(translationLast);
    if (lanes::finiteSigns(translationLast, turnedLast) != signs_) return false;
    _mm_storeu_ps(&last[0], _mm_add_ps(zeros_, _mm_mul_ps(turnedLast, _mm_set1_ps(1.0f))));
    return true;
#else
    (void)t, (void)q, (void)s, (void)last;
    return false;
#endif
  }

 private:
#if defined(__SSE2__)
  __m128 zeros_ = _mm_setzero_ps();
#endif
  Quat q_{1, 0, 0, 0};
  Vec3 s_{1, 1, 1};
  int signs_ = -1;  // none kept
};

}  // namespace rk::matrix
