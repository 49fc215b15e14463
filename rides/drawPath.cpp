/*
 * Builds a route line from checkpoints that may vanish between the stage being shown and the line
 * being drawn. Creation stores each checkpoint's place, start makes the line object, and drawing
 * merges live positions with the stored ones.
 */
#include "rides/drawPath.h"

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(drawPath, t) {
  t.field("checkpoints", &drawPath::checkpoints);
  t.field("rendererMaterial", &drawPath::rendererMaterial);
}

void drawPath::onCreate() {
  // Missing checkpoints get an empty entry instead of being skipped, so index i means the same
  // checkpoint in both lists.
  placesWhenShown_.clear();
  for (const auto& checkpoint : checkpoints)
    placesWhenShown_.push_back(checkpoint ? std::optional(checkpoint->transform().position())
                                          : std::nullopt);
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
  for (std::size_t i = 0; i < checkpoints.size(); ++i) {
    // The bounds test covers a checkpoint list that has grown since the places were stored.
    const std::optional<rk::Vec3> shown =
        i < placesWhenShown_.size() ? placesWhenShown_[i] : std::nullopt;
    // A live checkpoint's current position wins over the stored one. With three checkpoints and
    // the first gone, point 0 comes from the store and points 1 and 2 from the objects.
    if (checkpoints[i])
      points.push_back(checkpoints[i]->transform().position());
    else if (shown)
      points.push_back(*shown);  // the stop just left
    else
      engine().log().warning("route line of '" + object().path() + "': checkpoint " +
                             std::to_string(i) + " is gone; the line leaves it out");
  }
  // Replaces the whole list, so the line ends up with fewer points than checkpoints when some were
  // left out.
  lineRenderer->positions = std::move(points);
}

}  // namespace rickshaw
