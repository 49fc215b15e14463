/*
 * Shifts a material's texture offset every frame, x upwards and y downwards.
 */
#include "world/ChangeOffset.h"

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(ChangeOffset, t) {
  t.field("_mat", &ChangeOffset::_mat);
  t.field("isX", &ChangeOffset::isX);
  t.field("isY", &ChangeOffset::isY);
  t.field("speed", &ChangeOffset::speed);
}

void ChangeOffset::onFrame() {
  if (!_mat) return;
  const float f = engine().time().deltaTime() * speed;
  rk::Vec2& offset = _mat->mainTextureOffset;
  // Adds 0.1 × f: at speed 2 a frame of 0.25 s gives f = 0.5, a shift of 0.05.
  if (isX) offset.x = rk::lerp(offset.x, offset.x + 0.1f, f);
  if (isY) offset.y = rk::lerp(offset.y, offset.y - 0.1f, f);
}

}  // namespace rickshaw
