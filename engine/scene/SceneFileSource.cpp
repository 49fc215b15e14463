#include "engine/scene/SceneFileSource.h"

#include "platform/Animation.h"

namespace rk::scene {
namespace {

class Instantiator {
 public:
  Instantiator(const ScenePlan& plan, Engine& engine) : plan_(plan), engine_(engine) {}

  void run() {
    for (const auto& [name, m] : plan_.materials)
      materials_.emplace(name, engine_.sharedMaterial(name, m));
    makeObjects();
    for (const auto& [component, field] : references_) set(*component, *field);
    RenderSettings& render = engine_.renderSettings();
    if (plan_.fogColor) render.fogColor = *plan_.fogColor;
    if (plan_.ambientLight) render.ambientLight = *plan_.ambientLight;
    if (!plan_.skybox.empty()) render.skybox = materials_.at(plan_.skybox);
    render.meshes = plan_.meshes;
    render.textureFiles = plan_.textureFiles;
    engine_.audio().clipFiles = plan_.clipFiles;
  }

 private:
  // Every object and component first, so that references can point anywhere in the scene; the
  // fields that name no object are set as each component is made, in the same walk.
  void makeObjects() {
    objects_.resize(plan_.nodes.size());
    firstComponent_.resize(plan_.nodes.size());
    std::size_t total = 0;
    for (const PlanNode& n : plan_.nodes) total += n.components().size();
    components_.reserve(total);
    for (std::size_t i = 0; i < plan_.nodes.size(); ++i) {
      const PlanNode& n = plan_.nodes[i];
      SceneObject* parent = n.parent >= 0 ? objects_[static_cast<std::size_t>(n.parent)] : nullptr;
      SceneObject& o = engine_.createObject(n.name, parent);
      const PlanComponents& components = n.components();
      o.reserve(n.children.size(), components.size());
      objects_[i] = &o;
      // A new object has no tag and the default layer: most nodes need neither set.
      if (!n.tag.empty()) o.setTag(n.tag);
      if (n.layer != o.layer()) o.setLayer(n.layer);
      o.transform().setLocalPosition(n.position);
      if (n.rotation != Vec3{0, 0, 0}) o.transform().setLocalRotation(n.orientation);
      o.transform().setLocalScale(n.scale);
      firstComponent_[i] = components_.size();
      for (const PlanComponent& c : components) {
        Component& made = c.type->addTo(o);
        made.setEnabled(c.enabled);
        components_.push_back(&made);
        for (const BoundField& f : c.fields)
          if (f.info->kind == FieldKind::ObjectRef || f.info->kind == FieldKind::ComponentRef)
            references_.emplace_back(&made, &f);
          else
            set(made, f);
      }
      if (!n.active) o.setActive(false);
    }
  }

  // References and materials go through one list, refilled for each field.
  void set(Component& c, const BoundField& f) {
    if (f.info->kind == FieldKind::ObjectRef || f.info->kind == FieldKind::ComponentRef) {
      scratch_.clear();
      for (const Target& t : f.targets)
        scratch_.emplace_back(std::in_place_type<ObjectId>, idOf(t));
      f.info->set(c, scratch_);
    } else if (f.info->kind == FieldKind::MaterialRef) {
      scratch_.clear();
      for (const auto& name : f.materials)
        scratch_.emplace_back(std::in_place_type<std::shared_ptr<Material>>,
                              name.empty() ? std::shared_ptr<Material>() : materials_.at(name));
      f.info->set(c, scratch_);
    } else {
      f.info->set(c, f.values);
      if (!f.stateSet.empty()) attachMotion(c, f.stateSet);
    }
  }

  // An animator whose state set moves things plays that motion.
  void attachMotion(Component& c, const std::string& set) const {
    auto* animator = dynamic_cast<Animator*>(&c);
    auto it = plan_.animatorMotion.find(set);
    if (animator && it != plan_.animatorMotion.end()) animator->motion = it->second;
  }

  ObjectId idOf(const Target& t) const {
    if (t.node < 0) return {};
    const auto n = static_cast<std::size_t>(t.node);
    return t.component < 0
               ? objects_[n]->id()
               : components_[firstComponent_[n] + static_cast<std::size_t>(t.component)]->id();
  }

  const ScenePlan& plan_;
  Engine& engine_;
  std::vector<SceneObject*> objects_;
  std::vector<Component*> components_;  // every node's, one after the other
  std::vector<std::pair<Component*, const BoundField*>> references_;  // set once all are made
  std::vector<std::size_t> firstComponent_;  // per node, where its components start
  std::map<std::string, std::shared_ptr<Material>> materials_;
  FieldValues scratch_;
};

}  // namespace

bool SceneFileSource::prepare(std::string& error) {
  std::optional<std::pair<std::string, FileText>> changed;  // read by the check, not read again
  if (plan_ && unchanged(changed)) return true;
  plan_.reset();  // the previous plan goes either way: freed first, it never shares the peak
  read_.clear();
  const SceneLoader loader([this, &changed](const std::string& path) {
    const bool kept = changed && changed->first == path;
    FileText read = kept ? std::move(changed->second) : reader_(path);
    if (kept) changed.reset();
    if (read.text) read_.emplace_back(path, *read.text);
    return read;
  });
  LoadResult result = loader.load(path_);
  errors_ = std::move(result.errors);
  plan_ = std::move(result.plan);
  if (!plan_) error = joinErrors(errors_);
  return plan_ != nullptr;
}

bool SceneFileSource::unchanged(std::optional<std::pair<std::string, FileText>>& changed) const {
  for (const auto& [path, text] : read_) {
    FileText now = reader_(path);
    if (!now.text || *now.text != text) {
      changed.emplace(path, std::move(now));
      return false;
    }
  }
  return !read_.empty();
}

void SceneFileSource::build(Engine& engine) {
  if (plan_) instantiate(*plan_, engine);
}

void instantiate(const ScenePlan& plan, Engine& engine) {
  Instantiator(plan, engine).run();
}

}  // namespace rk::scene
