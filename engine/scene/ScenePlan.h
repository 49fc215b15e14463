#pragma once
// A scene file after loading and checking: every object with its components and field values,
// references resolved to positions in the plan. Building it into the engine cannot fail.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/JsonFile.h"
#include "engine/scene/Place.h"
#include "platform/Animation.h"
#include "platform/FieldInfo.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/TypeInfo.h"

namespace rk::scene {

// An object (component -1) or one of its components; node -1 is no reference at all.
struct Target {
  int node = -1;
  int component = -1;
};

struct RawField {
  std::string name;
  const Json* value = nullptr;
  Place place;
};

struct BoundField {
  const FieldInfo* info = nullptr;
  FieldValues values;                  // plain kinds
  std::vector<Target> targets;         // object and component references
  std::vector<std::string> materials;  // material references; empty: none
  std::string stateSet;                // an animator state set named by the catalog
};

struct PlanComponent {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  Place place;
  std::vector<RawField> raw;  // as written, overrides applied
  std::vector<BoundField> fields;

  const BoundField* field(std::string_view name) const;
};

// A node's components in order. Each may be shared with the same object of other placements of a
// prefab; a placement that overrides one copies that one only.
class PlanComponents {
  using Slots = std::vector<std::shared_ptr<PlanComponent>>;
  template <class Value, class Base>
  struct Iterator {
    Base at;
    Value& operator*() const { return **at; }
    Value* operator->() const { return at->get(); }
    Iterator& operator++() {
      ++at;
      return *this;
    }
    bool operator==(const Iterator&) const = default;
  };

 public:
  using iterator = Iterator<PlanComponent, Slots::iterator>;
  using const_iterator = Iterator<const PlanComponent, Slots::const_iterator>;

  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  void reserve(std::size_t n) { slots_.reserve(n); }
  void push_back(PlanComponent c) {
    slots_.push_back(std::make_shared<PlanComponent>(std::move(c)));
  }
  const PlanComponent& operator[](std::size_t i) const { return *slots_[i]; }
  PlanComponent& operator[](std::size_t i) { return *slots_[i]; }
  iterator begin() { return {slots_.begin()}; }
  iterator end() { return {slots_.end()}; }
  const_iterator begin() const { return {slots_.begin()}; }
  const_iterator end() const { return {slots_.end()}; }

  // Component `i` to change, copied first while other lists hold it too.
  PlanComponent& own(std::size_t i);
  bool shared(std::size_t i) const { return slots_[i].use_count() > 1; }

 private:
  Slots slots_;
};

struct PlanNode {
  std::string name, tag, layer = "Default", id;
  bool active = true;
  Vec3 position{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
  // `rotation` turned once as it is read: the placements of a prefab copy it with the node.
  Quat orientation{1, 0, 0, 0};
  int parent = -1;
  std::vector<int> children;
  Place place;

  const PlanComponents& components() const;
  // The list to change: a list still shared with other placements of a prefab is copied first
  // (its components stay shared until one of them is owned), so that a placement's additions and
  // overrides stay its own.
  PlanComponents& ownComponents();
  // The components as they are, shared or not (binding a shared component binds it for every
  // node that holds it); the node must have components.
  PlanComponents& componentsInPlace() { return *componentList_; }
  // Whether other nodes hold the same list (the placements of one prefab object).
  bool sharesComponents() const { return componentList_.use_count() > 1; }

 private:
  std::shared_ptr<PlanComponents> componentList_;
};

struct ScenePlan {
  std::string sceneName;
  std::vector<std::string> files;                // Place::file indexes this
  std::vector<std::unique_ptr<Json>> documents;  // what RawField values point into
  std::vector<PlanNode> nodes;                   // parents before their children
  std::vector<int> roots;
  std::map<std::string, Material> materials;
  std::map<std::string, MeshShape> meshes;
  std::map<std::string, std::shared_ptr<const AnimationSet>> animatorMotion;
  std::map<std::string, std::string> textureFiles;
  std::map<std::string, std::string> clipFiles;

  std::optional<Color> fogColor, ambientLight;
  std::string skybox;  // a material name; empty: none

  // The names of `node` and its ancestors from the top of the scene, joined by '/': made only for
  // the messages that name an object, never for every node of a load.
  std::string pathOf(int node) const;
};

}  // namespace rk::scene
