/*
 * Flattens the object's subtree into a list on the first frame and names each descendant by its
 * index there; the filled list doubles as the mark that the naming is done.
 */
#include "race/RenameChildSp.h"

#include <string>

#include "platform/Engine.h"

namespace rickshaw {

RK_DESCRIBE(RenameChildSp, t) {
  t.field("childs", &RenameChildSp::childs);
  t.step("RenameChild", &RenameChildSp::RenameChild);
}

namespace {

// Depth first, each parent before its children: a root holding A (which holds B) and then C gives
// root, A, B, C, so B becomes "2" and C "3".
void collect(rk::SceneObject& o, std::vector<rk::Ref<rk::SceneObject>>& out) {
  out.emplace_back(&o);
  for (const auto& child : o.children()) collect(*child, out);
}

}  // namespace

void RenameChildSp::onFrame() {
  if (!childs.empty()) return;
  engine().log().info("run run run");
  RenameChild();
}

// The parent keeps its own name; each descendant gets its index.
void RenameChildSp::RenameChild() {
  collect(object(), childs);
  for (std::size_t i = 1; i < childs.size(); ++i) childs[i]->setName(std::to_string(i));
}

}  // namespace rickshaw
