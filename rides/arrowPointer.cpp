#include "rides/arrowPointer.h"

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(arrowPointer, t) {}

void arrowPointer::onFrame() {
  // With no goal shown the arrow keeps its last rotation.
  if (auto target = engine().findWithTag("target"))
    transform().lookAt(target->transform().position(), rk::kWorldUp);
}

}  // namespace rickshaw
