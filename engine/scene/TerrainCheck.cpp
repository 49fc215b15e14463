/*
 * Runs the terrain collider's own grid test on each one in the plan, using the type's defaults for
 * a size or sample count that is not set and zero for missing heights. Each failure is reported
 * against its node.
 */
#include "engine/scene/TerrainCheck.h"

#include "platform/Physics.h"

namespace rk::scene {

void checkTerrain(const ScenePlan& plan, Diagnostics& diagnostics) {
  const TerrainCollider defaults;
  for (std::size_t n = 0; n < plan.nodes.size(); ++n)
    for (const auto& c : plan.nodes[n].components()) {
      if (c.type != &TerrainCollider::staticType()) continue;
      const BoundField* size = c.field("size");
      const BoundField* samples = c.field("samples");
      const BoundField* heights = c.field("heights");
      const auto problem = TerrainCollider::gridProblem(
          size && !size->values.empty() ? std::get<Vec2>(size->values.front()) : defaults.size,
          samples && !samples->values.empty()
              ? static_cast<int>(std::get<std::int64_t>(samples->values.front()))
              : defaults.samples,
          heights ? heights->values.size() : 0);
      if (!problem) continue;
      // Points at the component unless the faulty field was written, in which case the last entry
      // of that name gives the place.
      Place place = c.place;
      for (const auto& r : c.raw)
        if (r.name == problem->field) place = r.place;
      diagnostics.error(place, static_cast<int>(n),
                        std::string("TerrainCollider.") + problem->field, problem->what);
    }
}

}  // namespace rk::scene
