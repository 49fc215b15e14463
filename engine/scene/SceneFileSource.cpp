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
    for (std::size_t i = 0; i < plan_.nodes.size(); ++i)
      for (std::size_t c = 0; c < plan_.nodes[i].components.size(); ++c)
        for (const BoundField& f : plan_.nodes[i].components[c].fields) {
          f.info->set(*components_[i][c], values(f));
          if (!f.stateSet.empty()) attachMotion(*components_[i][c], f.stateSet);
        }
    RenderSettings& render = engine_.renderSettings();
    if (plan_.fogColor) render.fogColor = *plan_.fogColor;
    if (plan_.ambientLight) render.ambientLight = *plan_.ambientLight;
    if (!plan_.skybox.empty()) render.skybox = materials_.at(plan_.skybox);
    render.meshes = plan_.meshes;
    render.textureFiles = plan_.textureFiles;
    engine_.audio().clipFiles = plan_.clipFiles;
  }

 private:
  // Every object and component first, so that references can point anywhere in the scene.
  void makeObjects() {
    objects_.resize(plan_.nodes.size());
    components_.resize(plan_.nodes.size());
    for (std::size_t i = 0; i < plan_.nodes.size(); ++i) {
      const PlanNode& n = plan_.nodes[i];
      SceneObject* parent = n.parent >= 0 ? objects_[static_cast<std::size_t>(n.parent)] : nullptr;
      SceneObject& o = engine_.createObject(n.name, parent);
      objects_[i] = &o;
      o.setTag(n.tag);
      o.setLayer(n.layer);
      o.transform().setLocalPosition(n.position);
      o.transform().setLocalEulerAngles(n.rotation);
      o.transform().setLocalScale(n.scale);
      for (const PlanComponent& c : n.components) {
        Component& made = c.type->addTo(o);
        made.setEnabled(c.enabled);
        components_[i].push_back(&made);
      }
      if (!n.active) o.setActive(false);
    }
  }

  // An animator whose state set moves things plays that motion.
  void attachMotion(Component& c, const std::string& set) const {
    auto* animator = dynamic_cast<Animator*>(&c);
    auto it = plan_.animatorMotion.find(set);
    if (animator && it != plan_.animatorMotion.end()) animator->motion = it->second;
  }

  FieldValues values(const BoundField& f) const {
    if (f.info->kind == FieldKind::ObjectRef || f.info->kind == FieldKind::ComponentRef) {
      FieldValues out;
      for (const Target& t : f.targets) out.push_back(idOf(t));
      return out;
    }
    if (f.info->kind == FieldKind::MaterialRef) {
      FieldValues out;
      for (const auto& name : f.materials)
        out.push_back(name.empty() ? std::shared_ptr<Material>() : materials_.at(name));
      return out;
    }
    return f.values;
  }

  ObjectId idOf(const Target& t) const {
    if (t.node < 0) return {};
    const auto n = static_cast<std::size_t>(t.node);
    return t.component < 0 ? objects_[n]->id()
                           : components_[n][static_cast<std::size_t>(t.component)]->id();
  }

  const ScenePlan& plan_;
  Engine& engine_;
  std::vector<SceneObject*> objects_;
  std::vector<std::vector<Component*>> components_;
  std::map<std::string, std::shared_ptr<Material>> materials_;
};

}  // namespace

bool SceneFileSource::prepare(std::string& error) {
  LoadResult result = loader_.load(path_);
  errors_ = std::move(result.errors);
  plan_ = std::move(result.plan);
  if (!plan_) error = joinErrors(errors_);
  return plan_ != nullptr;
}

void SceneFileSource::build(Engine& engine) {
  if (plan_) instantiate(*plan_, engine);
}

void instantiate(const ScenePlan& plan, Engine& engine) {
  Instantiator(plan, engine).run();
}

}  // namespace rk::scene
