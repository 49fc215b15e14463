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
  // What of a matrix decides whether a point passes through it as itself plus positive zeros.
  struct Shortcut {
    bool plain = true;                                // ones on the diagonal, zeros elsewhere
    std::array<bool, 3> zeroStays{true, true, true};  // moved by a positive zero in that row
    explicit Shortcut(const Mat4& m);
    Shortcut() = default;
    Shortcut both(const Shortcut& other) const;
    bool passes(Vec3 p) const {
      return plain & passes(p.x, zeroStays[0]) & passes(p.y, zeroStays[1]) &
             passes(p.z, zeroStays[2]);
    }

   private:
    // Finite, and not zero unless a zero stays: from the bits, magnitudes up to the largest finite.
    static bool passes(float f, bool zeroStays) {
      const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(f) & 0x7fffffffu;
      return (magnitude - 1u < 0x7f7fffffu) | (zeroStays & (magnitude == 0));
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
