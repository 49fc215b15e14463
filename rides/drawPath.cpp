#include "rides/drawPath.h"

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(drawPath, t) {
  t.field("checkpoints", &drawPath::checkpoints);
  t.field("rendererMaterial", &drawPath::rendererMaterial);
}

void drawPath::onStart() {
  // At the top of the scene, so the line stays where it was drawn whatever the stage does.
  rk::SceneObject& line = engine().createObject("path");
  line.setTag("path");
  line.setLayer("MiniMap");
  lineObject = line;
  rk::LineRenderer& renderer = line.addComponent<rk::LineRenderer>();
  renderer.startWidth = 4;
  renderer.endWidth = 4;
  renderer.material = rendererMaterial;
  renderer.positions.resize(checkpoints.size());
  lineRenderer = renderer;
  drawLine();
}

void drawPath::drawLine() {
  std::vector<rk::Vec3> points;
  points.reserve(checkpoints.size());
  for (const auto& checkpoint : checkpoints)
    if (checkpoint) points.push_back(checkpoint->transform().position());
  lineRenderer->positions = std::move(points);
}

}  // namespace rickshaw
