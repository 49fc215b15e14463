/*
 * Checks the canvas and rectangle components of a plan whose fields are already bound: a written
 * reference resolution must be positive, a UiRect needs a Canvas at or above its object, and its
 * anchors must be ordered fractions. It has to run after binding, since an unbound field looks
 * like one left out. The plan is only read, and errors are filed per node, so a component held by
 * several nodes is reported for each of them.
 */
#include "engine/scene/InterfaceCheck.h"

#include <fmt/format.h>

#include "platform/Ui.h"

namespace rk::scene {
namespace {

const char* const kAxes[] = {"x", "y"};

// The value written in the file, if any (a field left out keeps its default, which is valid).
const Vec2* written(const PlanComponent& c, const char* field) {
  const BoundField* b = c.field(field);
  if (!b || b->values.empty()) return nullptr;
  return std::get_if<Vec2>(&b->values.front());
}

Place placeOf(const PlanComponent& c, const char* field) {
  for (const auto& r : c.raw)
    if (r.name == field) return r.place;
  return c.place;
}

bool hasCanvas(const PlanNode& n) {
  for (const auto& c : n.components())
    if (c.type == &Canvas::staticType()) return true;
  return false;
}

class InterfaceChecker {
 public:
  InterfaceChecker(const ScenePlan& plan, Diagnostics& diag) : plan_(plan), diag_(diag) {}

  void run() {
    for (std::size_t i = 0; i < plan_.nodes.size(); ++i)
      for (const auto& c : plan_.nodes[i].components()) {
        if (c.type == &Canvas::staticType()) canvas(static_cast<int>(i), c);
        if (c.type == &UiRect::staticType()) rect(static_cast<int>(i), c);
      }
  }

 private:
  void canvas(int n, const PlanComponent& c) {
    const Vec2* size = written(c, "referenceResolution");
    if (size && !(size->x > 0 && size->y > 0))
      diag_.error(placeOf(c, "referenceResolution"), n, "Canvas.referenceResolution",
                  fmt::format("the reference resolution is [{}, {}]; both must be greater than 0",
                              size->x, size->y));
  }

  void rect(int n, const PlanComponent& c) {
    // This error doesn't end the check; the anchors are still tested below.
    if (!onCanvas(n))
      diag_.error(c.place, n, "UiRect",
                  "a UiRect lays an object out on a canvas; neither this object nor one above it "
                  "carries a Canvas");
    const Vec2* low = written(c, "anchorMin");
    const Vec2* high = written(c, "anchorMax");
    // Both anchors are tested before the return, so one load reports problems in both. The order
    // test is skipped when either was refused.
    const bool lowOk = !low || fraction(n, c, "anchorMin", *low);
    const bool highOk = !high || fraction(n, c, "anchorMax", *high);
    if (!lowOk || !highOk) return;
    // An anchor left out takes part with its default. For anchorMin [0.7, 0] and anchorMax [0.5,
    // 1], x is reported because 0.7 > 0.5, while y passes; equal anchors pass too.
    const UiRect defaults;
    const Vec2 from = low ? *low : defaults.anchorMin;
    const Vec2 to = high ? *high : defaults.anchorMax;
    for (int axis = 0; axis < 2; ++axis)
      if (from[axis] > to[axis])
        diag_.error(placeOf(c, high ? "anchorMax" : "anchorMin"), n, "UiRect.anchorMax",
                    fmt::format("anchorMin {} is {}, beyond anchorMax {} ({}); the lower anchor "
                                "must not pass the upper",
                                kAxes[axis], from[axis], kAxes[axis], to[axis]));
  }

  bool fraction(int n, const PlanComponent& c, const char* field, Vec2 v) {
    bool ok = true;
    // Each axis is reported on its own, so [-0.1, 1.2] gives two errors; 0 and 1 themselves pass.
    for (int axis = 0; axis < 2; ++axis)
      if (!(v[axis] >= 0 && v[axis] <= 1)) {
        diag_.error(placeOf(c, field), n, std::string("UiRect.") + field,
                    fmt::format("{} is {}; an anchor is a fraction of the parent, from 0 to 1",
                                kAxes[axis], v[axis]));
        ok = false;
      }
    return ok;
  }

  bool onCanvas(int n) const {
    // Starts at the object itself and climbs until the parent index is negative.
    for (int at = n; at >= 0; at = plan_.nodes[static_cast<std::size_t>(at)].parent)
      if (hasCanvas(plan_.nodes[static_cast<std::size_t>(at)])) return true;
    return false;
  }

  const ScenePlan& plan_;
  Diagnostics& diag_;
};

}  // namespace

void checkInterface(const ScenePlan& plan, Diagnostics& diagnostics) {
  InterfaceChecker(plan, diagnostics).run();
}

}  // namespace rk::scene
