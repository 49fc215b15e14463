#pragma once
// What a game's scenes promise its behaviours, registered by the game next to its types: the tags
// and layers that exist and, per scene name, the objects and list entries the behaviours index
// without checking. The scene loader checks every scene file against them (`rickshaw check` too).
//
//   const rk::SceneRulesRegistrar rules([](rk::SceneRules& r) {
//     r.tags = {"Player", "AI"};
//     r.singles.push_back({{"city"}, "gameplay"});
//   });

#include <string>
#include <vector>

namespace rk {

struct SceneRules {
  using Scenes = std::vector<std::string>;

  // Exactly one component of this type.
  struct Single {
    Scenes scenes;
    std::string type;
  };
  // An entry for every index from 0 to count - 1 (rickshaw indices, level indices, candidates).
  struct Array {
    Scenes scenes;
    std::string type;
    std::string field;
    int count = 0;
    std::string buttonStep = {};  // level lists: entry i carries a Button calling it with i
  };
  // Exactly one object with this tag.
  struct UniqueTag {
    Scenes scenes;
    std::string tag;
  };
  // The animator a field refers to must have these states.
  struct States {
    Scenes scenes;
    std::string type;
    std::string field;
    std::vector<std::string> states;
  };
  // Every entry of the list names an object; `consequence` says what an empty one would cost.
  struct NoEmptyEntries {
    Scenes scenes;
    std::string type;
    std::string field;
    std::string consequence;
  };
  // Where the scene holds a component of type `when`, every entry of the list carries a component
  // of type `holds` on itself or below it.
  struct EntriesHold {
    Scenes scenes;
    std::string when;
    std::string type;
    std::string field;
    std::string holds;
    std::string why;
  };

  std::vector<std::string> tags;    // an object's tag is one of these, or empty
  std::vector<std::string> layers;  // an object's layer is one of these
  std::vector<Single> singles;
  std::vector<Array> arrays;
  std::vector<UniqueTag> uniqueTags;
  std::vector<States> states;
  std::vector<NoEmptyEntries> noEmptyEntries;
  std::vector<EntriesHold> entriesHold;

  // The rules every scene file is checked against.
  static SceneRules& global();
};

// Adds the game's rules at start-up, as RK_DESCRIBE adds its types.
struct SceneRulesRegistrar {
  explicit SceneRulesRegistrar(void (*add)(SceneRules&)) { add(SceneRules::global()); }
};

}  // namespace rk
