#pragma once
// The route line of one ride stage: drawn on the mini-map through the stage's checkpoints, once,
// when the stage object is first shown.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Render.h"

namespace rickshaw {

class drawPath final : public rk::Behaviour {
  RK_COMPONENT(drawPath)
 public:
  std::vector<rk::Ref<rk::SceneObject>> checkpoints;  // corners of the route, in order
  std::shared_ptr<rk::Material> rendererMaterial;
  rk::Ref<rk::SceneObject> lineObject;
  rk::Ref<rk::LineRenderer> lineRenderer;

  void onStart() override;
  void drawLine();
};

}  // namespace rickshaw
