#include "engine/nav/ParentFrame.h"

#include <cmath>

namespace rk {

ParentFrame::Shortcut::Shortcut(const Mat4& m) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      plain = plain && m[column][row] == (column == row ? 1.0f : 0.0f);
  for (int row = 0; row < 3; ++row) zeroStays[row] = !std::signbit(m[3][row]);
}

ParentFrame::Shortcut ParentFrame::Shortcut::both(const Shortcut& other) const {
  Shortcut s;
  s.plain = plain && other.plain;
  for (int row = 0; row < 3; ++row) s.zeroStays[row] = zeroStays[row] && other.zeroStays[row];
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
