#pragma once
// The route line of one ride stage: drawn on the mini-map through the stage's checkpoints, once,
// when the stage object is first shown. A stage is shown in the step that ends the one before,
// whose stop (often the route's first checkpoint) is gone by the time the line is drawn, so the
// checkpoints' places are taken as the stage shows.

#include <memory>
#include <optional>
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

  void onCreate() override;
  void onStart() override;
  void drawLine();

 private:
  std::vector<std::optional<rk::Vec3>> placesWhenShown_;
};

}  // namespace rickshaw
