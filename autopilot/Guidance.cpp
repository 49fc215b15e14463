/*
 * Looks both tagged objects up afresh on each call; a disabled line still gives its number but no
 * points, and a missing target stays empty.
 */
#include "autopilot/Guidance.h"

#include "platform/Render.h"
#include "platform/SceneObject.h"

namespace rickshaw::autopilot {

Guidance readGuidance(const rk::Engine& engine) {
  Guidance g;
  if (auto path = engine.findWithTag("path")) {
    g.line = path->serial();
    if (auto line = path->getComponent<rk::LineRenderer>(); line && line->enabled())
      g.points = line->positions;
  }
  if (auto target = engine.findWithTag("target")) g.target = target->transform().position();
  return g;
}

}  // namespace rickshaw::autopilot
