#pragma once
// Second phase of a load: checks every field written in the file against its type's declaration
// and binds it, resolving references to objects and components by path or id.
//
// References, as written in a file:
//   "Canvas/gamePlayPanel"        an object, by its path from the top of the scene
//   "@fuelGauge"                  the object whose "id" is fuelGauge
//   "./marker", "../pump"         relative to the object that holds the component
//   "Canvas/fuel#Image"           a component of that object ("#Image[1]" for the second)
//   "Canvas/fuel"                 for a component field: the first component that fits
//   null                          no reference

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/AssetCatalog.h"
#include "engine/scene/Diagnostics.h"
#include "engine/scene/ScenePlan.h"
#include "platform/Component.h"

namespace rk::scene {

class FieldBinder {
 public:
  FieldBinder(ScenePlan& plan, Diagnostics& diagnostics, const AssetCatalog& catalog);

  // Indexes ids (reporting duplicates); call once the tree is complete.
  void indexObjects();
  void bindAll();
  // A reference written anywhere in the file (the scene's skybox has none: it is a material).
  Target resolve(int from, const std::string& text, const FieldInfo* field,
                 std::string& problem) const;

 private:
  // Binds `c` of `node`; a component `shared` with other nodes is bound once for all of them.
  void bindOne(int node, PlanComponent& c, bool shared);
  void bindComponent(int node, PlanComponent& c);
  // An error of a field or a button; while shared components are bound, kept to report for
  // every node that holds them.
  void report(const Place& place, int node, std::string field, std::string message);
  void bindValue(int node, const FieldInfo& f, const Json& v, BoundField& out,
                 std::string& problem);
  bool bindScalar(int node, const FieldInfo& f, const Json& v, BoundField& out,
                  std::string& problem);
  void checkButton(int node, const PlanComponent& c);
  int childNamed(int parent, const std::string& name, std::string& problem) const;
  int findObject(int from, const std::string& text, std::string& problem) const;
  bool fits(const FieldInfo& field, const TypeInfo& type) const;
  const PlanNode& node(int index) const { return plan_.nodes[static_cast<std::size_t>(index)]; }

  ScenePlan& plan_;
  Diagnostics& diag_;
  const AssetCatalog& catalog_;
  std::unordered_map<std::string, int> ids_;
  // A child by its parent (-1: the top of the scene) and name; the names are the plan's own.
  struct ChildKey {
    int parent;
    std::string_view name;
    friend bool operator==(const ChildKey&, const ChildKey&) = default;
  };
  struct ChildKeyHash {
    std::size_t operator()(const ChildKey& k) const {
      return std::hash<std::string_view>{}(k.name) ^
             (static_cast<std::size_t>(k.parent) * 0x9e3779b97f4a7c15u);
    }
  };
  using ChildIndex = std::unordered_map<ChildKey, int, ChildKeyHash>;  // to node; -2: ambiguous
  const ChildIndex& children() const;
  mutable ChildIndex children_;
  struct ValueKeyHash {
    std::size_t operator()(const std::pair<const Json*, const FieldInfo*>& k) const {
      return std::hash<const void*>{}(k.first) ^ (std::hash<const void*>{}(k.second) << 1);
    }
  };
  // What each value written once bound to, for the fields that refer to no object.
  std::unordered_map<std::pair<const Json*, const FieldInfo*>, BoundField, ValueKeyHash> bound_;
  struct FieldError {
    Place place;
    std::string field, message;
  };
  std::unordered_map<const void*, std::vector<FieldError>> sharedErrors_;  // per shared component
  std::unordered_map<const PlanComponents*, bool> quietLists_;  // shared lists: bound without error
  std::vector<FieldError>* capture_ = nullptr;
  // One unattached instance per type, to test what a component reference accepts.
  mutable std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> prototypes_;
};

}  // namespace rk::scene
