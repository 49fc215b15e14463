#include "engine/nav/ParentFrame.h"

#include <algorithm>
#include <cmath>

namespace rk {

ParentFrame::Shortcut::Shortcut(const Mat4& m) {
  bool plain = true;  // ones on the diagonal, zeros elsewhere
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      plain = plain && m[column][row] == (column == row ? 1.0f : 0.0f);
  for (int row = 0; row < 3; ++row) {
    const bool zeroStays = !std::signbit(m[3][row]);  // moved by a positive zero
    low[row] = zeroStays ? 0 : 1;
    span[row] = plain ? kFinite - low[row] : 0;
  }
}

ParentFrame::Shortcut ParentFrame::Shortcut::both(const Shortcut& other) const {
  Shortcut s;
  for (int row = 0; row < 3; ++row) {
    s.low[row] = std::max(low[row], other.low[row]);
    s.span[row] = span[row] && other.span[row] ? kFinite - s.low[row] : 0;
  }
  return s;
}

void ParentFrame::set(const Mat4& toWorld, const Mat4& toLocal) {
  toWorld_ = toWorld;
  toLocal_ = toLocal;
  world_ = Shortcut(toWorld);
  local_ = Shortcut(toLocal);
  kept_ = world_.both(local_);
}

}  // namespace rk
