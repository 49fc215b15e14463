/*
 * Reduces a matrix pair to integer bounds per coordinate whenever the frame is set, so each point
 * carried later needs only comparisons to skip the product.
 */
#include "engine/nav/ParentFrame.h"

#include <algorithm>
#include <cmath>

namespace rk {

ParentFrame::Shortcut::Shortcut(const std::array<std::int32_t, 3>& low,
                                const std::array<bool, 3>& plain) {
  for (int row = 0; row < 3; ++row) {
    floor_[row] = low[row] - 1;
    // Bounds of low - 1 and low leave no integer between them, so nothing passes.
    limit_[row] = plain[row] ? kFinite : low[row];  // the span: to the largest finite one, or none
  }
}

ParentFrame::Shortcut::Shortcut(const Mat4& m) {
  bool plain = true;  // ones on the diagonal, zeros elsewhere
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      plain = plain && m[column][row] == (column == row ? 1.0f : 0.0f);
  std::array<std::int32_t, 3> low{};
  // Under a negative zero, -0 could come out as -0, but adding positive zero gives +0; low = 1
  // sends zeros through the product.
  for (int row = 0; row < 3; ++row) low[row] = std::signbit(m[3][row]) ? 1 : 0;  // a zero stays
  *this = Shortcut(low, {plain, plain, plain});
}

ParentFrame::Shortcut ParentFrame::Shortcut::both(const Shortcut& other) const {
  const std::array<std::int32_t, 3> mine = low(), theirs = other.low();
  std::array<std::int32_t, 3> low{};
  std::array<bool, 3> plain{};
  for (int row = 0; row < 3; ++row) {
    // The stricter bound wins: lows of 0 and 1 give 1, so zeros no longer pass.
    low[row] = std::max(mine[row], theirs[row]);
    plain[row] = passesAny(row) && other.passesAny(row);
  }
  return Shortcut(low, plain);
}

void ParentFrame::set(const Mat4& toWorld, const Mat4& toLocal) {
  toWorld_ = toWorld;
  toLocal_ = toLocal;
  world_ = Shortcut(toWorld);
  local_ = Shortcut(toLocal);
  kept_ = world_.both(local_);
}

}  // namespace rk
