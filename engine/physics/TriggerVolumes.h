#pragma once
// Trigger volumes kept out of Bullet's broadphase. A city holds a thousand volumes that never move
// and a few dozen things that do; Bullet would keep all of them in its tree, test the tree every
// step and walk it for every wheel ray. Here the volumes' bounds sit in a grid over the ground (X
// and Z), and each step the moving things (bodies, volumes riding on them) ask which bounds they
// overlap.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rk {

// Whether low <= high and big >= small on x, y and z (a NaN compares false): the three axes side
// by side where SSE is there. Boxes are met and held this way many times a step.
inline bool onEveryAxis(const btVector3& low, const btVector3& high, const btVector3& big,
                        const btVector3& small) {
#if defined(__SSE2__)
  const __m128 below = _mm_cmple_ps(_mm_loadu_ps(low.m_floats), _mm_loadu_ps(high.m_floats));
  const __m128 above = _mm_cmpge_ps(_mm_loadu_ps(big.m_floats), _mm_loadu_ps(small.m_floats));
  return (_mm_movemask_ps(_mm_and_ps(below, above)) & 7) == 7;
#else
  return low.x() <= high.x() && low.y() <= high.y() && low.z() <= high.z() &&
         big.x() >= small.x() && big.y() >= small.y() && big.z() >= small.z();
#endif
}

struct Bounds {
  btVector3 min, max;
  bool overlaps(const Bounds& o) const { return onEveryAxis(min, o.max, max, o.min); }
  // These bounds grown by `by` on every side.
  Bounds widened(btScalar by) const {
#if defined(__SSE2__)
    Bounds out;
    const __m128 slack = _mm_set1_ps(by);
    _mm_storeu_ps(out.min, _mm_sub_ps(_mm_loadu_ps(min), slack));
    _mm_storeu_ps(out.max, _mm_add_ps(_mm_loadu_ps(max), slack));
    return out;
#else
    const btVector3 slack(by, by, by);
    return {min - slack, max + slack};
#endif
  }
  // Grows to take in `o`, as btVector3's setMin and setMax do: each side moves only to a value
  // strictly beyond it.
  void include(const Bounds& o) {
#if defined(__SSE2__)
    // minps(x, y) is x where x < y, else y: setMin's pick with x the other's value.
    _mm_storeu_ps(min, _mm_min_ps(_mm_loadu_ps(o.min), _mm_loadu_ps(min)));
    _mm_storeu_ps(max, _mm_max_ps(_mm_loadu_ps(o.max), _mm_loadu_ps(max)));
#else
    min.setMin(o.min);
    max.setMax(o.max);
#endif
  }
};

// How far a box turned by `basis` reaches from its centre along each world axis, as Bullet's box
// shape works it out for its bounds.
inline btVector3 boxExtent(const btMatrix3x3& basis, const btVector3& halfWithMargin) {
  const btMatrix3x3 abs = basis.absolute();
  return halfWithMargin.dot3(abs[0], abs[1], abs[2]);
}

// The bounds Bullet's box shape gives for itself at `pose` (its virtual getAabb), worked out here
// with the same operations in the same order: `halfWithMargin` is its half size without margin
// plus the margin on each axis.
inline Bounds boxBounds(const btTransform& pose, const btVector3& halfWithMargin) {
  const btVector3 extent = boxExtent(pose.getBasis(), halfWithMargin);
  return {pose.getOrigin() - extent, pose.getOrigin() + extent};
}

// A box: its centre and axes, and half its size along each.
struct OrientedBox {
  btTransform pose;
  btVector3 half;
};

// Whether two boxes overlap or touch: the separating-axis test that Bullet's box-box contact runs
// before it makes any contact point, so that it finds no point exactly when this says no.
bool boxesOverlap(const OrientedBox& a, const OrientedBox& b);
// The same test one axis after another, stopping at the first that parts them: where SSE is
// missing it is boxesOverlap; elsewhere it is what boxesOverlap is checked against.
bool boxesOverlapAxisByAxis(const OrientedBox& a, const OrientedBox& b);

class TriggerVolumes {
 public:
  // A new volume; `owner` comes back from `overlapping`. Returns its handle.
  int add(void* owner, const Bounds& bounds);
  // A moved volume is listed in the cells of bounds a little wider than its own, and listed again
  // only once it leaves them: a query still tests its own bounds.
  void move(int handle, const Bounds& bounds) {
    Volume& v = volumes_[static_cast<std::size_t>(handle)];
    v.bounds = bounds;
    if (!within(bounds, v.filed)) refile(handle);
  }
  void remove(int handle);
  bool empty() const { return live_ == 0; }
  const Bounds& bounds(int handle) const {
    return volumes_[static_cast<std::size_t>(handle)].bounds;
  }
  // The grid column or row of a coordinate: the floor of it over the cell size, held within a
  // million cells of the middle.
  static int cellOf(btScalar coordinate);
  // The cells a bounds' ground (X and Z) spans: cellOf of each of its four sides.
  struct Cells {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    // Too many to list a volume in each: such a volume is tested by every query.
    bool wide() const { return x1 - x0 >= kMostCellsSide || z1 - z0 >= kMostCellsSide; }
    static constexpr int kMostCellsSide = 16;
    bool operator==(const Cells&) const = default;
  };
  static Cells cellsOf(const Bounds& b);
  static constexpr float kCell = 8;  // metres of ground per grid cell
  static constexpr float kFarthestCell = 1e6f;

  // The owners of the volumes whose bounds overlap `b`, each once, in no set order, into `found`
  // (emptied first), passing over the volumes whose handles `skipped` lists (the asker's own).
  void overlapping(const Bounds& b, std::span<const int> skipped, std::vector<void*>& found);
  // Calls found(owner) once for each volume whose bounds overlap `b`, in no set order.
  template <class Found>
  void overlapping(const Bounds& b, Found&& found) {
    std::vector<void*> owners;
    overlapping(b, {}, owners);
    for (void* owner : owners) found(owner);
  }

 private:
  struct Volume {
    void* owner = nullptr;  // null: a free slot
    Bounds bounds;
    Bounds filed;  // what `cells` cover over the ground (X and Z), `bounds` within them
    Cells cells;
    std::uint64_t seen = 0;
  };

  // Inline: a query looks up a few cells.
  static std::size_t bucket(int x, int z) {
    const auto h =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
    return h % kBuckets;
  }
  static bool within(const Bounds& b, const Bounds& filed) {
    return b.min.x() >= filed.min.x() && b.min.z() >= filed.min.z() && b.max.x() <= filed.max.x() &&
           b.max.z() <= filed.max.z();
  }
  void refile(int handle);
  void insert(int handle, const Cells& cells);
  void erase(int handle);

  static constexpr std::size_t kBuckets = 4096;
  std::vector<Volume> volumes_;
  std::vector<int> free_;
  std::vector<int> wide_;  // volumes over too many cells to list in each
  std::array<std::vector<int>, kBuckets> buckets_;
  std::uint64_t query_ = 0;
  int live_ = 0;
};

// Every query asks for these (inline: a few dozen a step): the four cellOf side by side, each lane
// through the same operations (the clamp's maximum and minimum keep a NaN as std::max and std::min
// do).
inline TriggerVolumes::Cells TriggerVolumes::cellsOf(const Bounds& b) {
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

}  // namespace rk
