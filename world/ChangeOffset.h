#pragma once
// Scrolls a material's main texture (water running in the canal): every object drawn with the
// material scrolls together.

#include <memory>

#include "platform/Component.h"
#include "platform/Render.h"

namespace rickshaw {

class ChangeOffset : public rk::Behaviour {
  RK_COMPONENT(ChangeOffset)
 public:
  std::shared_ptr<rk::Material> _mat;
  bool isX = false, isY = false;
  float speed = 0;

  void onFrame() override;
};

}  // namespace rickshaw
