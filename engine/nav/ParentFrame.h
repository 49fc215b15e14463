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

#include "platform/Math.h"

namespace rk {

class ParentFrame {
 public:
  // What of a matrix decides whether a point passes through it as itself plus positive zeros: per
  // coordinate, the magnitudes (bits without the sign) that pass are `low` up to `low + span - 1`,
  // from 1 (or from 0 where a zero stays) to the largest finite one; none through other matrices.
  struct Shortcut {
    std::array<std::uint32_t, 3> low{0, 0, 0}, span{kFinite, kFinite, kFinite};
    explicit Shortcut(const Mat4& m);
    Shortcut() = default;
    Shortcut both(const Shortcut& other) const;
    bool passes(Vec3 p) const { return passes(p.x, 0) & passes(p.y, 1) & passes(p.z, 2); }

   private:
    static constexpr std::uint32_t kFinite = 0x7f800000u;  // magnitudes below infinity's
    bool passes(float f, int row) const {
      return (std::bit_cast<std::uint32_t>(f) & 0x7fffffffu) - low[row] < span[row];
    }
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

 private:
  Mat4 toWorld_{1.0f}, toLocal_{1.0f};
  Shortcut world_, local_, kept_;
};

}  // namespace rk
