#pragma once
// Turns the "objects" of a scene file into plan nodes: nested children, components as written,
// and prefab instances expanded with their overrides. Cycles, runaway nesting and runaway
// expansion end in an error, never in a hang.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Diagnostics.h"
#include "engine/scene/ScenePlan.h"

namespace rk::scene {

struct PrefabDef {
  const Json* root = nullptr;
  Place place;
};
using PrefabLibrary = std::map<std::string, PrefabDef>;

inline constexpr int kMaxObjectDepth = 64;
inline constexpr std::size_t kMaxObjects = 200'000;

class ObjectExpander {
 public:
  ObjectExpander(ScenePlan& plan, Diagnostics& diagnostics, const PrefabLibrary& prefabs)
      : plan_(plan), diag_(diagnostics), prefabs_(prefabs) {}

  // Expands one object (and its subtree) under `parent` (-1: the top of the scene); returns its
  // node, or -1 when it could not be made.
  int expand(const Json& object, const Place& place, int parent);

 private:
  int expandAt(const Json& object, const Place& place, int parent, int depth);
  int expandInstance(const Json& object, const Place& place, int parent, int depth);
  int expandPrefab(const std::string& name, const PrefabDef& def, int parent, int depth);
  struct Expansion {
    std::vector<PlanNode> nodes;  // indexes from its root
    // Per node, the components its copies cannot share: those that name an object.
    std::vector<std::vector<std::size_t>> ownPerCopy;
  };
  int copyExpansion(const Expansion& expansion, int parent);
  static bool contextFree(const PlanComponent& c);
  int newNode(const Place& place, int parent);
  void readHeader(int node, const Json& object, const Place& place);
  void readTransform(int node, const Json& value, const Place& place);
  void readComponents(int node, const Json& list, const Place& place);
  void readChildren(int node, const Json& list, const Place& place, int depth);
  void applyOverrides(int root, const Json& overrides, const Place& place);
  void overrideComponent(int node, const std::string& type, int index, const Json& fields,
                         const Place& place);
  void readComponentFields(int node, PlanComponent& c, const Json& fields, const Place& place);
  int findRelative(int root, const std::string& path, const Place& place);
  PlanNode& node(int index) { return plan_.nodes[static_cast<std::size_t>(index)]; }

  ScenePlan& plan_;
  Diagnostics& diag_;
  const PrefabLibrary& prefabs_;
  std::vector<std::string> prefabStack_;  // prefabs being expanded, outermost first
  // A prefab placed outside any other prefab, at that depth, expanded once without an error:
  // its nodes, copied for each further placement.
  std::map<std::pair<std::string, int>, Expansion> expansions_;
  bool tooMany_ = false;
};

}  // namespace rk::scene
