#include "engine/physics/TriggerVolumes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rk {
namespace {

// How far past its bounds a moving volume is listed: a walker crosses it in about 40 steps, a car
// in about 8.
constexpr float kMovingSlack = 1;

}  // namespace

// In the order and with the tolerances of Bullet's test: the face axes of each box, then the nine
// edge pairs (their reach slightly padded).
bool boxesOverlapAxisByAxis(const OrientedBox& a, const OrientedBox& b) {
  const btMatrix3x3& ra = a.pose.getBasis();
  const btMatrix3x3& rb = b.pose.getBasis();
  const btVector3 p = b.pose.getOrigin() - a.pose.getOrigin();
  const btVector3 ua[3] = {ra.getColumn(0), ra.getColumn(1), ra.getColumn(2)};
  const btVector3 ub[3] = {rb.getColumn(0), rb.getColumn(1), rb.getColumn(2)};
  const btVector3& A = a.half;
  const btVector3& B = b.half;
  btScalar r[3][3], q[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = ua[i].dot(ub[j]);
      q[i][j] = std::fabs(r[i][j]);
    }
  const btScalar pp[3] = {ua[0].dot(p), ua[1].dot(p), ua[2].dot(p)};

  for (int i = 0; i < 3; ++i)
    if (std::fabs(pp[i]) - (A[i] + B[0] * q[i][0] + B[1] * q[i][1] + B[2] * q[i][2]) > 0)
      return false;
  for (int j = 0; j < 3; ++j)
    if (std::fabs(ub[j].dot(p)) - (A[0] * q[0][j] + A[1] * q[1][j] + A[2] * q[2][j] + B[j]) > 0)
      return false;

  constexpr btScalar kPad = 1e-5f;
  for (auto& row : q)
    for (btScalar& v : row) v += kPad;
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar distance = pp[i2] * r[i1][j] - pp[i1] * r[i2][j];
      const btScalar reach =
          A[i1] * q[i2][j] + A[i2] * q[i1][j] + B[j1] * q[i][j2] + B[j2] * q[i][j1];
      if (std::fabs(distance) - reach > SIMD_EPSILON) return false;
    }
  }
  return true;
}

#if defined(__SSE2__)
namespace {

__m128 load(const btVector3& v) {
  return _mm_loadu_ps(&v.x());
}
template <int k>
__m128 splat(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(k, k, k, k));
}
__m128 add(__m128 x, __m128 y) {
  return _mm_add_ps(x, y);
}
__m128 mul(__m128 x, __m128 y) {
  return _mm_mul_ps(x, y);
}
__m128 absolute(__m128 v) {
  return _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
}
// Lanes x, y, z of `gap` over `limit`, as bits 0 to 2.
int beyond(__m128 gap, __m128 limit) {
  return _mm_movemask_ps(_mm_cmpgt_ps(gap, limit)) & 7;
}
// Each lane of the plain test's sums and products, the same operations in the same order: a
// lane's x * y is the plain test's y * x, which rounds the same.
__m128 turn(__m128 r0, __m128 r1, __m128 r2, __m128 v) {  // (r0 v.x + r1 v.y) + r2 v.z
  return add(add(mul(r0, splat<0>(v)), mul(r1, splat<1>(v))), mul(r2, splat<2>(v)));
}

}  // namespace

// The fifteen axes of boxesOverlapAxisByAxis three at a time, in the lanes of SSE registers. Its
// answer is the same bit for bit: each lane runs the plain test's operations in its order, and the
// boxes are apart when any axis parts them, whichever is worked out first.
bool boxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  const btMatrix3x3& ma = a.pose.getBasis();
  const btMatrix3x3& mb = b.pose.getBasis();
  const __m128 a0 = load(ma[0]), a1 = load(ma[1]), a2 = load(ma[2]);
  const __m128 b0 = load(mb[0]), b1 = load(mb[1]), b2 = load(mb[2]);
  const __m128 p = _mm_sub_ps(load(b.pose.getOrigin()), load(a.pose.getOrigin()));
  const __m128 A = load(a.half), B = load(b.half);
  // Rows of r (ua[i] . ub[j]): lane j of r_i; and its columns.
  __m128 r0 = add(add(mul(splat<0>(a0), b0), mul(splat<0>(a1), b1)), mul(splat<0>(a2), b2));
  __m128 r1 = add(add(mul(splat<1>(a0), b0), mul(splat<1>(a1), b1)), mul(splat<1>(a2), b2));
  __m128 r2 = add(add(mul(splat<2>(a0), b0), mul(splat<2>(a1), b1)), mul(splat<2>(a2), b2));
  __m128 c0 = r0, c1 = r1, c2 = r2, c3 = _mm_setzero_ps();
  _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
  const __m128 pa = turn(a0, a1, a2, p);  // pp: p on a's axes
  const __m128 pb = turn(b0, b1, b2, p);  // p on b's axes

  const __m128 zero = _mm_setzero_ps();
  const __m128 faceA =
      add(add(add(A, mul(splat<0>(B), absolute(c0))), mul(splat<1>(B), absolute(c1))),
          mul(splat<2>(B), absolute(c2)));
  const __m128 faceB = add(add(add(mul(splat<0>(A), absolute(r0)), mul(splat<1>(A), absolute(r1))),
                               mul(splat<2>(A), absolute(r2))),
                           B);
  int apart =
      beyond(_mm_sub_ps(absolute(pa), faceA), zero) | beyond(_mm_sub_ps(absolute(pb), faceB), zero);

  // Edge pairs: lane j of row i crosses a's axis i with b's axis j.
  const __m128 pad = _mm_set1_ps(1e-5f);
  const __m128 q0 = add(absolute(r0), pad), q1 = add(absolute(r1), pad),
               q2 = add(absolute(r2), pad);
  const auto next = [](__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1)); };
  const auto after = [](__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 2)); };
  const __m128 B1 = next(B), B2 = after(B);  // B[j + 1], B[j + 2]
  const __m128 epsilon = _mm_set1_ps(SIMD_EPSILON);
  const auto edges = [&](__m128 p1, __m128 p2, __m128 s1, __m128 s2, __m128 ri1, __m128 ri2,
                         __m128 qi, __m128 qi1, __m128 qi2) {
    const __m128 distance = _mm_sub_ps(mul(p2, ri1), mul(p1, ri2));
    const __m128 reach =
        add(add(add(mul(s1, qi2), mul(s2, qi1)), mul(B1, after(qi))), mul(B2, next(qi)));
    return beyond(_mm_sub_ps(absolute(distance), reach), epsilon);
  };
  const __m128 pa0 = splat<0>(pa), pa1 = splat<1>(pa), pa2 = splat<2>(pa);
  const __m128 A0 = splat<0>(A), A1 = splat<1>(A), A2 = splat<2>(A);
  apart |= edges(pa1, pa2, A1, A2, r1, r2, q0, q1, q2);
  apart |= edges(pa2, pa0, A2, A0, r2, r0, q1, q2, q0);
  apart |= edges(pa0, pa1, A0, A1, r0, r1, q2, q0, q1);
  return apart == 0;
}
#else
bool boxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  return boxesOverlapAxisByAxis(a, b);
}
#endif

// The floor without the library call and its branches: truncated towards zero, one less below a
// negative fraction. Exact for every float within the clamp (those beyond 2^23 are whole).
int TriggerVolumes::cellOf(btScalar coordinate) {
  // The clamp as minimum and maximum, without branches (a NaN stays one, as in std::clamp).
  // Times 1/8 rather than over 8: both round the same exact quotient, without a division's wait.
  static_assert(kCell == 8, "1 / kCell must stay exact: a power of two");
  const float c =
      std::min(std::max<float>(coordinate * (1 / kCell), -kFarthestCell), kFarthestCell);
  const int truncated = static_cast<int>(c);
  return truncated - (c < static_cast<float>(truncated));
}

void TriggerVolumes::overlapping(const Bounds& b, std::span<const int> skipped,
                                 std::vector<void*>& found) {
  found.clear();
  const std::uint64_t query = ++query_;
  Volume* const volumes = volumes_.data();
  for (int handle : skipped) volumes[static_cast<std::size_t>(handle)].seen = query;
  const auto test = [&](int handle) {
    Volume& v = volumes[static_cast<std::size_t>(handle)];
    if (v.seen == query) return;
    v.seen = query;
    if (b.overlaps(v.bounds)) found.push_back(v.owner);
  };
  for (int handle : wide_) test(handle);
  const Cells c = cellsOf(b);
  if (c.wide()) {  // as big as the grid's wide volumes: look at all
    for (std::size_t i = 0; i < volumes_.size(); ++i)
      if (volumes[i].owner) test(static_cast<int>(i));
    return;
  }
  for (int z = c.z0; z <= c.z1; ++z)
    for (int x = c.x0; x <= c.x1; ++x)
      for (int handle : buckets_[bucket(x, z)]) test(handle);
}

int TriggerVolumes::add(void* owner, const Bounds& bounds) {
  int handle;
  if (!free_.empty()) {
    handle = free_.back();
    free_.pop_back();
  } else {
    handle = static_cast<int>(volumes_.size());
    volumes_.emplace_back();
  }
  Volume& v = volumes_[static_cast<std::size_t>(handle)];
  v.owner = owner;
  v.bounds = bounds;
  v.filed = bounds;
  insert(handle, cellsOf(bounds));
  ++live_;
  return handle;
}

// A moved volume out of the cells it was filed in.
void TriggerVolumes::refile(int handle) {
  Volume& v = volumes_[static_cast<std::size_t>(handle)];
  const Bounds& bounds = v.bounds;
  const btVector3 slack(kMovingSlack, 0, kMovingSlack);
  v.filed = {bounds.min - slack, bounds.max + slack};
  const Cells cells = cellsOf(v.filed);
  if (cells == v.cells) return;  // still the same cells
  erase(handle);
  insert(handle, cells);
}

void TriggerVolumes::remove(int handle) {
  erase(handle);
  volumes_[static_cast<std::size_t>(handle)].owner = nullptr;
  free_.push_back(handle);
  --live_;
}

void TriggerVolumes::insert(int handle, const Cells& cells) {
  Volume& v = volumes_[static_cast<std::size_t>(handle)];
  v.cells = cells;
  if (v.cells.wide()) {
    wide_.push_back(handle);
    return;
  }
  for (int z = v.cells.z0; z <= v.cells.z1; ++z)
    for (int x = v.cells.x0; x <= v.cells.x1; ++x) {
      std::vector<int>& list = buckets_[bucket(x, z)];
      // Two cells of one volume may share a bucket: list it there once.
      if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
    }
}

void TriggerVolumes::erase(int handle) {
  const Volume& v = volumes_[static_cast<std::size_t>(handle)];
  if (v.cells.wide()) {
    std::erase(wide_, handle);
    return;
  }
  for (int z = v.cells.z0; z <= v.cells.z1; ++z)
    for (int x = v.cells.x0; x <= v.cells.x1; ++x) std::erase(buckets_[bucket(x, z)], handle);
}

}  // namespace rk
