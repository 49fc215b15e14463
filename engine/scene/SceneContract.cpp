/*
 * Checks a finished scene plan against the registered scene rules and reports each breach to the
 * diagnostics, leaving the plan unchanged. checkContract() tests tags and layers in every scene,
 * then runs the other rule lists, skipping rules that do not list the scene's name. Most checks
 * gather the components of one type, look up a bound field and inspect its entries by index. A
 * breach does not stop the run, so one pass can report many of them.
 */
#include "engine/scene/SceneContract.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/scene/NameSuggestion.h"

namespace rk::scene {
namespace {

using Scenes = SceneRules::Scenes;

// The match is exact, and a rule with an empty scene list applies to no scene.
bool applies(const Scenes& scenes, const std::string& name) {
  return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
}

struct Found {
  int node;
  const PlanComponent* component;
};

// Results follow node order, so the first one is on the lowest node index. The pointers lead into
// the plan, which must stay alive and unchanged while they are used.
std::vector<Found> componentsOf(const ScenePlan& plan, const std::string& type) {
  std::vector<Found> out;
  for (std::size_t i = 0; i < plan.nodes.size(); ++i)
    for (const auto& c : plan.nodes[i].components())
      if (c.type->name == type) out.push_back({static_cast<int>(i), &c});
  return out;
}

// A field the file never wrote has no raw entry, so its error points at the component instead.
Place placeOf(const PlanComponent& c, const std::string& field) {
  for (const auto& r : c.raw)
    if (r.name == field) return r.place;
  return c.place;
}

class ContractChecker {
 public:
  ContractChecker(const ScenePlan& plan, Diagnostics& diag) : plan_(plan), diag_(diag) {}

  void tagsAndLayers(const SceneRules& rules) {
    // Most objects carry the tag and layer of the one before them: those are known good.
    const std::string* goodTag = nullptr;
    const std::string* goodLayer = nullptr;
    for (std::size_t i = 0; i < plan_.nodes.size(); ++i) {
      const PlanNode& n = plan_.nodes[i];
      // After a failed check the pointer is null, so the next object is checked even if it repeats
      // the bad tag and gets its own error. The pointer refers to a string inside the plan, which
      // outlives the loop.
      if (!goodTag || n.tag != *goodTag)
        goodTag = check(static_cast<int>(i), n.tag, rules.tags, "tag", true);
      if (!goodLayer || n.layer != *goodLayer)
        goodLayer = check(static_cast<int>(i), n.layer, rules.layers, "layer", false);
    }
  }

  void single(const SceneRules::Single& r) {
    const auto found = componentsOf(plan_, r.type);
    if (found.size() == 1) return;
    if (found.empty()) {
      diag_.error(objectsPlace(), fmt::format("scene {} needs exactly one {}; it has none",
                                              quoted(plan_.sceneName), r.type));
      return;
    }
    // The first component counts as the rightful one and each later one gets an error: three of
    // them give two errors, both naming the first one's object.
    for (std::size_t i = 1; i < found.size(); ++i)
      diag_.error(
          found[i].component->place, found[i].node, r.type,
          fmt::format("scene {} holds exactly one {}; this is another (the first is on '{}')",
                      quoted(plan_.sceneName), r.type, plan_.pathOf(found[0].node)));
  }

  void array(const SceneRules::Array& r) {
    for (const Found& f : componentsOf(plan_, r.type)) {
      const BoundField* b = f.component->field(r.field);
      const Place place = placeOf(*f.component, r.field);
      const std::string label = r.type + "." + r.field;
      // A bound field keeps its entries in one of three lists depending on its kind, so the
      // longest gives the number written. A field that was not bound counts as 0.
      const int written =
          b ? static_cast<int>(std::max({b->values.size(), b->targets.size(), b->materials.size()}))
            : 0;
      // With a count of 3 and two entries written, the message asks for 0 to 2 and says it has 2.
      // Skipping the rest here also keeps the loop below from dereferencing a null field or
      // reading past the end.
      if (written < r.count) {
        diag_.error(
            place, f.node, label,
            fmt::format("needs an entry for every index 0 to {}; it has {}", r.count - 1, written));
        continue;
      }
      for (int i = 0; i < r.count; ++i) {
        // An empty entry is reported as such and goes no further, so levelButton() gets only a
        // valid node index.
        if (empty(*b, i))
          diag_.error(place, f.node, label, fmt::format("entry {} is empty", i));
        else if (!r.buttonStep.empty() && b->targets.size() > static_cast<std::size_t>(i))
          levelButton(f, place, label, b->targets[static_cast<std::size_t>(i)].node, i,
                      r.buttonStep);
      }
    }
  }

  void noEmptyEntries(const SceneRules::NoEmptyEntries& r) {
    for (const Found& f : componentsOf(plan_, r.type)) {
      const BoundField* b = f.component->field(r.field);
      // A component without this bound field has no entries to test and passes.
      if (!b) continue;
      for (std::size_t i = 0; i < b->targets.size(); ++i)
        if (b->targets[i].node < 0)
          diag_.error(placeOf(*f.component, r.field), f.node, r.type + "." + r.field,
                      fmt::format("entry {} names no object; {}", i, r.consequence));
    }
  }

  void entriesHold(const SceneRules::EntriesHold& r) {
    // The rule is conditional: it matters only in a scene that has at least one component of the
    // `when` type.
    if (componentsOf(plan_, r.when).empty()) return;
    for (const Found& f : componentsOf(plan_, r.type)) {
      const BoundField* b = f.component->field(r.field);
      if (!b) continue;
      for (std::size_t i = 0; i < b->targets.size(); ++i) {
        const int entry = b->targets[i].node;
        // An entry that names no object is passed over here, since a negative index cannot be
        // looked up; noEmptyEntries() is the rule that reports those.
        if (entry < 0 || holds(entry, r.holds)) continue;
        diag_.error(placeOf(*f.component, r.field), f.node, r.type + "." + r.field,
                    fmt::format("entry {} ('{}') has no {} on it or below it; {}", i,
                                plan_.pathOf(entry), r.holds, r.why));
      }
    }
  }

  void uniqueTag(const SceneRules::UniqueTag& r) {
    std::vector<int> tagged;
    for (std::size_t i = 0; i < plan_.nodes.size(); ++i)
      if (plan_.nodes[i].tag == r.tag) tagged.push_back(static_cast<int>(i));
    if (tagged.empty())
      diag_.error(objectsPlace(),
                  fmt::format("scene {} needs exactly one object tagged {}; it has none",
                              quoted(plan_.sceneName), quoted(r.tag)));
    // Starts at the second holder, so the first keeps the tag and the others are told which object
    // has it. With no holder or just one, the loop does nothing.
    for (std::size_t i = 1; i < tagged.size(); ++i)
      diag_.error(tagPlace(tagged[i]), tagged[i], "",
                  fmt::format("scene {} holds exactly one object tagged {}; '{}' has it already",
                              quoted(plan_.sceneName), quoted(r.tag), plan_.pathOf(tagged[0])));
  }

  void states(const SceneRules::States& r) {
    for (const Found& f : componentsOf(plan_, r.type)) {
      const BoundField* b = f.component->field(r.field);
      // Only the first target is followed. Without one there is no animator to compare with, so
      // the component is skipped.
      if (!b || b->targets.empty() || b->targets[0].node < 0) continue;
      const Target t = b->targets[0];
      const PlanComponent& animator =
          node(t.node).components()[static_cast<std::size_t>(t.component)];
      const BoundField* list = animator.field("states");
      if (!list) continue;  // an animator without a state set accepts any state
      // Each missing state gets its own error, placed on the animator's state list and not on the
      // component that plays it.
      for (const auto& s : r.states)
        if (std::find(list->values.begin(), list->values.end(), FieldScalar{s}) ==
            list->values.end())
          diag_.error(placeOf(animator, "states"), t.node, animator.type->name + ".states",
                      fmt::format("{}.{} plays state {}, which this animator does not have", r.type,
                                  r.field, quoted(s)));
    }
  }

 private:
  // The value when it is allowed, else null (with the error reported).
  const std::string* check(int n, const std::string& value, const std::vector<std::string>& allowed,
                           const char* what, bool emptyOk) {
    // Tags may be empty, meaning untagged, but a layer must be one of the allowed names. The
    // returned address is that of the caller's string, so it must refer to something that lasts,
    // as the plan's nodes do.
    if ((emptyOk && value.empty()) ||
        std::find(allowed.begin(), allowed.end(), value) != allowed.end())
      return &value;
    diag_.error(at(node(n).place, what), n, "",
                fmt::format("{} {} is not one the game knows{}", what, quoted(value),
                            didYouMean(value, allowed)));
    return nullptr;
  }

  // Searches the node itself first, then its whole subtree, and stops at the first match.
  bool holds(int n, const std::string& type) const {
    for (const auto& c : node(n).components())
      if (c.type->name == type) return true;
    for (int child : node(n).children)
      if (holds(child, type)) return true;
    return false;
  }

  // Looks in the same lists array() measured, so `i` must be below the number written. A plain
  // value is empty only when it is an empty string; a number such as 0 counts as filled.
  bool empty(const BoundField& b, int i) const {
    const auto at = static_cast<std::size_t>(i);
    if (!b.targets.empty()) return b.targets[at].node < 0;
    if (!b.materials.empty()) return b.materials[at].empty();
    const auto* s = std::get_if<std::string>(&b.values[at]);
    return s && s->empty();
  }

  void levelButton(const Found& list, const Place& place, const std::string& label, int entry,
                   int index, const std::string& step) {
    for (const auto& c : node(entry).components()) {
      if (c.type->name != "Button") continue;
      const BoundField* s = c.field("step");
      const BoundField* a = c.field("argument");
      // The entry's position must equal the button's argument: entry 2 needs argument 2. Scalars
      // compare by type as well as value, so the text "2" would not match. One matching Button is
      // enough, whatever others the object carries.
      if (s && s->values[0] == FieldScalar{step} && a && !a->values.empty() &&
          a->values[0] == FieldScalar{std::int64_t{index}})
        return;
    }
    diag_.error(place, list.node, label,
                fmt::format("entry {} ('{}') must carry a Button calling {} with argument {}",
                            index, plan_.pathOf(entry), step, index));
  }

  // File 0 is the scene file. These errors concern the scene as a whole, so there is no single
  // value to point at.
  Place objectsPlace() const { return {0, "/objects"}; }
  Place tagPlace(int n) const { return at(node(n).place, "tag"); }
  const PlanNode& node(int i) const { return plan_.nodes[static_cast<std::size_t>(i)]; }

  const ScenePlan& plan_;
  Diagnostics& diag_;
};

}  // namespace

// Needs a plan whose nodes and fields are already bound, because the rules read resolved targets
// and not raw JSON.
void checkContract(const ScenePlan& plan, Diagnostics& diagnostics) {
  const SceneRules& rules = SceneRules::global();
  ContractChecker c(plan, diagnostics);
  c.tagsAndLayers(rules);
  for (const auto& r : rules.singles)
    if (applies(r.scenes, plan.sceneName)) c.single(r);
  for (const auto& r : rules.arrays)
    if (applies(r.scenes, plan.sceneName)) c.array(r);
  for (const auto& r : rules.noEmptyEntries)
    if (applies(r.scenes, plan.sceneName)) c.noEmptyEntries(r);
  for (const auto& r : rules.entriesHold)
    if (applies(r.scenes, plan.sceneName)) c.entriesHold(r);
  for (const auto& r : rules.uniqueTags)
    if (applies(r.scenes, plan.sceneName)) c.uniqueTag(r);
  for (const auto& r : rules.states)
    if (applies(r.scenes, plan.sceneName)) c.states(r);
}

}  // namespace rk::scene

namespace rk {

// Built on the first call and shared from then on, so rules must be registered through this
// reference before a scene is checked.
SceneRules& SceneRules::global() {
  static SceneRules rules;
  return rules;
}

}  // namespace rk
