#pragma once
// The arrow that always turns toward the current goal (the object tagged "target").

#include "platform/Component.h"

namespace rickshaw {

class arrowPointer final : public rk::Behaviour {
  RK_COMPONENT(arrowPointer)
 public:
  void onFrame() override;
};

}  // namespace rickshaw
