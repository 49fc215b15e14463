#pragma once
// The frame a mover's parents put it in: their world matrix and its inverse, kept while nothing
// above the mover moves, and points carried through them exactly as `matrix * Vec4(p, 1)` would.
//
// Traffic and pedestrians are gathered under groups that stand at the origin, unturned: their
// matrices hold ones on the diagonal and zeros (of either sign) elsewhere. Through such a matrix a
// finite point's coordinates that are not zero come out as they went in, and a zero one comes out
// as the sum of four zeros: a positive zero when the matrix moves that row by a positive zero. The
// point plus positive zeros is then the product, without working it out.

#include <array>
#include <bit>
#include <cstdint>

#include "engine/nav/Lanes.h"
#include "platform/Math.h"

namespace rk {

class ParentFrame {
 public:
  // What of a matrix decides whether a point passes through it as itself plus positive zeros: per
  // coordinate, the magnitudes (bits without the sign) that pass are `low` up to `low + span - 1`,
  // from 1 (or from 0 where a zero stays) to the largest finite one; none through other matrices.
  struct Shortcut {
    explicit Shortcut(const Mat4& m);
    Shortcut() = default;
    Shortcut both(const Shortcut& other) const;
    bool passes(Vec3 p) const { return passes(lanes::load(p)); }
    // The same for the three lanes of `p`.
    bool passes(lanes::F4 p) const {
      // Magnitudes and bounds all lie below the sign bit: signed comparisons order them.
      const lanes::I4 magnitude = lanes::I4(p) & lanes::I4{kMagnitude, kMagnitude, kMagnitude, 0};
      return lanes::allThree((magnitude > floor_) & (limit_ > magnitude));
    }

   private:
    static constexpr std::int32_t kFinite = 0x7f800000;  // magnitudes below infinity's
    static constexpr std::int32_t kMagnitude = 0x7fffffff;
    Shortcut(const std::array<std::int32_t, 3>& low, const std::array<bool, 3>& plain);
    std::array<std::int32_t, 3> low() const {
      return {floor_[0] + 1, floor_[1] + 1, floor_[2] + 1};
    }
    bool passesAny(int row) const { return limit_[row] > floor_[row] + 1; }
    // What passes lies above `floor_` and below `limit_`: low - 1 and low + span.
    lanes::I4 floor_{-1, -1, -1, -1}, limit_{kFinite, kFinite, kFinite, kFinite};
  };

  static Vec3 carry(const Mat4& m, const Shortcut& shortcut, Vec3 p) {
    return shortcut.passes(p) ? p + Vec3(0.0f) : Vec3(m * Vec4(p, 1.0f));
  }

  void set(const Mat4& toWorld, const Mat4& toLocal);
  Vec3 toWorld(Vec3 local) const { return carry(toWorld_, world_, local); }
  Vec3 toLocal(Vec3 world) const { return carry(toLocal_, local_, world); }
  // Whether `world` plus positive zeros is both the local position that places it and the world
  // position the transform then reads back.
  bool keeps(Vec3 world) const { return kept_.passes(world); }
  bool keeps(lanes::F4 world) const { return kept_.passes(world); }

 private:
  Mat4 toWorld_{1.0f}, toLocal_{1.0f};
  Shortcut world_, local_, kept_;
};

}  // namespace rk
