/*
 * Looks up a plan's data and hands out parts to change, copying first whatever other holders still
 * share. The list and each component in it are shared separately, so an override needs its own
 * list first and then its own component.
 */
#include "engine/scene/ScenePlan.h"

namespace rk::scene {

const BoundField* PlanComponent::field(std::string_view name) const {
  for (const auto& f : fields)
    if (f.info->name == name) return &f;
  return nullptr;
}

const PlanComponents& PlanNode::components() const {
  static const PlanComponents none;
  return componentList_ ? *componentList_ : none;
}

PlanComponents& PlanNode::ownComponents() {
  if (!componentList_)
    componentList_ = std::make_shared<PlanComponents>();
  else if (componentList_.use_count() > 1)
    componentList_ = std::make_shared<PlanComponents>(*componentList_);
  return *componentList_;
}

std::string ScenePlan::pathOf(int node) const {
  // Walking up by parent gives the names leaf first, so they are joined in reverse; a negative
  // node gives an empty string.
  std::vector<const std::string*> names;
  for (int at = node; at >= 0; at = nodes[static_cast<std::size_t>(at)].parent)
    names.push_back(&nodes[static_cast<std::size_t>(at)].name);
  std::string out;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (it != names.rbegin()) out += '/';
    out += **it;
  }
  return out;
}

PlanComponent& PlanComponents::own(std::size_t i) {
  auto& slot = slots_[i];
  if (slot.use_count() > 1) slot = std::make_shared<PlanComponent>(*slot);
  return *slot;
}

}  // namespace rk::scene
