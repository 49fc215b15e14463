#pragma once
// On the parent of a chain of checkpoints: names every descendant by its place in the hierarchy
// ("1", "2", ...), which is the number the standings count it by. Once, on the first frame.

#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class RenameChildSp : public rk::Behaviour {
  RK_COMPONENT(RenameChildSp)
 public:
  // This object and its descendants in hierarchy order; empty until the naming.
  std::vector<rk::Ref<rk::SceneObject>> childs;

  void onFrame() override;
  void RenameChild();
};

}  // namespace rickshaw
