#pragma once
// A point or direction held in the four lanes of one register, the fourth at zero: the movers'
// step works on these rather than on glm's three separate floats. Lane by lane the operations are
// glm's own, in its order, so every result has the very bits glm's would.

#include <cmath>
#include <cstdint>

#include "platform/Math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rk::lanes {

using F4 = float __attribute__((vector_size(16)));
using U4 = std::uint32_t __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));  // what comparing lanes gives

inline F4 load(const Vec3& v) {
#if defined(__SSE2__)
  // x and y in one load, z in another: the lanes' plain form takes five.
  const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&v.x)));
  return F4(_mm_movelh_ps(xy, _mm_load_ss(&v.z)));
#else
  return F4{v.x, v.y, v.z, 0.0f};
#endif
}
inline Vec3 vec3(F4 v) {
  return Vec3(v[0], v[1], v[2]);
}
// glm::length: the root of (x * x + y * y) + z * z.
inline float length(F4 v) {
#if defined(__SSE2__)
  // The same sums and root, without std::sqrt's check for a negative sum (this one never is).
  const __m128i squares = _mm_castps_si128(_mm_mul_ps(__m128(v), __m128(v)));
  const __m128 x = _mm_castsi128_ps(squares),
               y = _mm_castsi128_ps(_mm_shuffle_epi32(squares, 0x55)),
               z = _mm_castsi128_ps(_mm_shuffle_epi32(squares, 0xaa));
  return _mm_cvtss_f32(_mm_sqrt_ss(_mm_add_ss(_mm_add_ss(x, y), z)));
#else
  const F4 squares = v * v;
  return std::sqrt((squares[0] + squares[1]) + squares[2]);
#endif
}
// The direction across the ground: y set to a positive zero.
inline F4 flat(F4 v) {
  return F4(U4(v) & U4{~0u, 0u, ~0u, ~0u});
}
// Whether every lane of a mask from a comparison holds, the fourth left out.
inline bool allThree(I4 mask) {
#if defined(__SSE2__)
  return (_mm_movemask_ps(_mm_castsi128_ps(__m128i(mask))) & 7) == 7;
#else
  return mask[0] && mask[1] && mask[2];
#endif
}
// Whether the first three lanes hold the same bits (−0 and 0 differ; a NaN equals its own copy).
inline bool sameBits(F4 a, F4 b) {
  return allThree(U4(a) == U4(b));
}

}  // namespace rk::lanes
