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

constexpr float kCell = 8;          // metres of ground per grid cell
constexpr int kMostCellsSide = 16;  // a volume wider than this many cells is tested by every query
constexpr float kFarthestCell = 1e6f;
// How far past its bounds a moving volume is listed: a walker crosses it in about 40 steps, a car
// in about 8.
constexpr float kMovingSlack = 1;

}  // namespace

// In the order and with the tolerances of Bullet's test: the face axes of each box, then the nine
// edge pairs (their reach slightly padded).
bool boxesOverlap(const OrientedBox& a, const OrientedBox& b) {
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

bool TriggerVolumes::Cells::wide() const {
  return x1 - x0 >= kMostCellsSide || z1 - z0 >= kMostCellsSide;
}

// Every query asks for these: the four cellOf side by side, each lane through the same operations
// (the clamp's maximum and minimum keep a NaN as std::max and std::min do).
TriggerVolumes::Cells TriggerVolumes::cellsOf(const Bounds& b) {
#if defined(__SSE2__)
  const __m128 sides = _mm_shuffle_ps(_mm_loadu_ps(&b.min.x()), _mm_loadu_ps(&b.max.x()),
                                      _MM_SHUFFLE(2, 0, 2, 0));  // min x, min z, max x, max z
  const __m128 c = _mm_min_ps(
      _mm_set1_ps(kFarthestCell),
      _mm_max_ps(_mm_set1_ps(-kFarthestCell), _mm_mul_ps(sides, _mm_set1_ps(1 / kCell))));
  const __m128i truncated = _mm_cvttps_epi32(c);
  const __m128 below = _mm_cmplt_ps(c, _mm_cvtepi32_ps(truncated));  // all ones: minus one
  alignas(16) std::array<int, 4> cell;
  _mm_store_si128(reinterpret_cast<__m128i*>(cell.data()),
                  _mm_add_epi32(truncated, _mm_castps_si128(below)));
  return {cell[0], cell[1], cell[2], cell[3]};
#else
  return {cellOf(b.min.x()), cellOf(b.min.z()), cellOf(b.max.x()), cellOf(b.max.z())};
#endif
}

std::size_t TriggerVolumes::bucket(int x, int z) {
  const auto h =
      static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
  return h % kBuckets;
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
