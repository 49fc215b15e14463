/*
 * Expands JSON objects into a flat list of plan nodes that refer to each other by index. expandAt
 * makes a node, reads its header and components and recurses into its children; an object with a
 * "prefab" key goes to expandInstance, which expands the prefab and then lays the instance's own
 * header, components, overrides and children over it. Errors go to the diagnostics and the work
 * goes on where it can, so one run can report several. Adding a node may move the others, so a
 * node reference must not be held across an expansion.
 */
#include "engine/scene/ObjectExpander.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/scene/JsonValues.h"
#include "engine/scene/NameSuggestion.h"

namespace rk::scene {
namespace {

std::vector<std::string> registeredTypeNames() {
  std::vector<std::string> names;
  for (const TypeInfo* t : TypeRegistry::global().all()) names.push_back(t->name);
  return names;
}

// "auto#AudioSource[1]" splits into "auto", "AudioSource" and 1.
bool splitComponentKey(const std::string& key, std::string& object, std::string& type, int& index) {
  // Without '#' the type stays empty, which marks an override of the object itself. "#AudioSource"
  // leaves the object empty instead, which findRelative takes as the prefab's root.
  const auto hash = key.find('#');
  object = key.substr(0, hash);
  type.clear();
  index = 0;
  if (hash == std::string::npos) return true;
  type = key.substr(hash + 1);
  if (auto open = type.find('['); open != std::string::npos) {
    if (type.back() != ']') return false;
    const std::string digits = type.substr(open + 1, type.size() - open - 2);
    // Digits only, and at most four of them, so std::stoi can neither throw nor accept a sign or a
    // space.
    if (digits.empty() || digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    index = std::stoi(digits);
    type.resize(open);
  }
  return !type.empty();
}

// The value of `key` in `object`, or null; one look-up where contains() and [] would make two.
const Json* member(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// at(place, key) for a member `value` already found in `object`, the value at `place`.
Place memberPlace(const Place& place, const Json& object, const Json* value, const char* key) {
  // When the place already stands at `object` with no path left over, the found value is its own
  // place and a second look-up is saved.
  if (place.value == &object && place.rest.empty()) return {place.file, value};
  return at(place, key);
}

}  // namespace

int ObjectExpander::expand(const Json& object, const Place& place, int parent) {
  return expandAt(object, place, parent, 0);
}

// Appends an empty node and links it to its parent, or to the roots when parent is negative.
// Returns an index because emplace_back can move the nodes and leave earlier references dangling.
int ObjectExpander::newNode(const Place& place, int parent) {
  const int index = static_cast<int>(plan_.nodes.size());
  plan_.nodes.emplace_back();
  PlanNode& n = plan_.nodes.back();
  n.place = place;
  n.parent = parent;
  if (parent >= 0)
    node(parent).children.push_back(index);
  else
    plan_.roots.push_back(index);
  return index;
}

int ObjectExpander::expandAt(const Json& object, const Place& place, int parent, int depth) {
  if (!object.is_object()) {
    diag_.error(place, parent, "", "expected an object, found " + describeJson(object));
    return -1;
  }
  // Depth 64 is still accepted and 65 is refused. A prefab's root takes the depth of its instance,
  // so prefabs that wrap each other do not add depth; prefabStack_ bounds those.
  if (depth > kMaxObjectDepth) {
    diag_.error(place, parent, "",
                fmt::format("objects nest deeper than {} levels", kMaxObjectDepth));
    return -1;
  }
  if (plan_.nodes.size() >= kMaxObjects) {
    // The limit is reported once; each further object is dropped without a message, or one
    // oversized scene would flood the diagnostics.
    if (!tooMany_)
      diag_.error(place, fmt::format("the scene expands to more than {} objects", kMaxObjects));
    tooMany_ = true;
    return -1;
  }
  // Comes before the name check because an instance may leave out its name and keep the prefab's.
  if (member(object, "prefab")) return expandInstance(object, place, parent, depth);
  if (const auto* k = unknownKey(object, {"name", "id", "tag", "layer", "active", "transform",
                                          "components", "children"})) {
    diag_.error(at(place, *k), parent, "", fmt::format("unknown key {} in an object", quoted(*k)));
  }
  // Without a name no node is made, so the components and children below it are not read either.
  if (!member(object, "name")) {
    diag_.error(place, parent, "", "an object needs a \"name\"");
    return -1;
  }
  // The node is made before its parts are read, so that errors can refer to it, and before its
  // children, so that a subtree fills one unbroken run of nodes starting at its root. expandPrefab
  // relies on that run.
  const int n = newNode(place, parent);
  readHeader(n, object, place);
  if (const Json* components = member(object, "components"))
    readComponents(n, *components, memberPlace(place, object, components, "components"));
  if (const Json* children = member(object, "children"))
    readChildren(n, *children, memberPlace(place, object, children, "children"), depth);
  return n;
}

int ObjectExpander::expandInstance(const Json& object, const Place& place, int parent, int depth) {
  if (const auto* k = unknownKey(object, {"prefab", "name", "id", "tag", "layer", "active",
                                          "transform", "components", "children", "overrides"}))
    diag_.error(at(place, *k), parent, "",
                fmt::format("unknown key {} in a prefab instance", quoted(*k)));
  const Json& nameJson = *member(object, "prefab");
  if (!nameJson.is_string()) {
    diag_.error(at(place, "prefab"), parent, "",
                "expected a prefab name, found " + describeJson(nameJson));
    return -1;
  }
  const std::string name = nameJson.get<std::string>();
  auto def = prefabs_.find(name);
  if (def == prefabs_.end()) {
    std::vector<std::string> known;
    for (const auto& [k, v] : prefabs_) known.push_back(k);
    diag_.error(at(place, "prefab"), parent, "",
                "unknown prefab " + quoted(name) + didYouMean(name, known));
    return -1;
  }
  // If A holds B and B holds A, the stack is A, B when A comes up again, and the message shows "A
  // -> B -> A".
  if (std::find(prefabStack_.begin(), prefabStack_.end(), name) != prefabStack_.end()) {
    std::string chain;
    for (const auto& p : prefabStack_) chain += p + " -> ";
    diag_.error(at(place, "prefab"), parent, "",
                fmt::format("prefab {} contains itself ({}{})", quoted(name), chain, name));
    return -1;
  }
  prefabStack_.push_back(name);
  const int n = expandPrefab(name, def->second, parent, depth);
  // Popped before the instance's own children are read: they sit under the instance and not inside
  // the prefab, so they may place the same prefab again without forming a cycle.
  prefabStack_.pop_back();
  if (n < 0) return -1;
  // From here on errors about the root point at the instance and not at the prefab's definition.
  node(n).place = place;
  // The order matters. The header replaces only what the instance states. Components are appended
  // after the prefab's, so an override can also reach the added ones. Children come last, so
  // override paths search only the objects the prefab made.
  readHeader(n, object, place);
  if (const Json* components = member(object, "components"))
    readComponents(n, *components, memberPlace(place, object, components, "components"));
  if (const Json* overrides = member(object, "overrides"))
    applyOverrides(n, *overrides, memberPlace(place, object, overrides, "overrides"));
  if (const Json* children = member(object, "children"))
    readChildren(n, *children, memberPlace(place, object, children, "children"), depth);
  return n;
}

int ObjectExpander::expandPrefab(const std::string& name, const PrefabDef& def, int parent,
                                 int depth) {
  // Outside other prefabs an expansion depends only on its depth, and one that fits under the
  // object limit makes the same nodes each time; one with errors is expanded again, so that each
  // placement reports them against its own objects.
  const bool reusable = prefabStack_.size() == 1;
  const auto key = std::pair{name, depth};
  if (reusable)
    if (auto it = expansions_.find(key);
        it != expansions_.end() && plan_.nodes.size() + it->second.nodes.size() <= kMaxObjects)
      return copyExpansion(it->second, parent);
  const std::size_t first = plan_.nodes.size();
  const std::size_t errorsBefore = diag_.count();
  const int n = expandAt(*def.root, def.place, parent, depth);
  if (!reusable || n < 0 || diag_.count() != errorsBefore) return n;
  // The nodes from n to the end are exactly this prefab's subtree. They are saved before
  // expandInstance applies its changes, so the saved nodes hold nothing of this one placement.
  Expansion expansion{{plan_.nodes.begin() + n, plan_.nodes.end()}, {}};
  const int base = static_cast<int>(first);
  for (auto& each : expansion.nodes) {
    // Stored indexes count from the prefab's root: with base 10, nodes 10 and 11 become 0 and 1.
    // The root's own parent has no meaning after this, and copyExpansion replaces it.
    each.parent -= base;
    for (int& c : each.children) c -= base;
    auto& own = expansion.ownPerCopy.emplace_back();
    for (std::size_t k = 0; k < each.components().size(); ++k)
      if (!contextFree(each.components()[k])) own.push_back(k);
  }
  expansions_.emplace(key, std::move(expansion));
  return n;
}

// A component that names no object binds the same on every placement, so the placements share it;
// a reference is found from the object that holds it, so each placement binds its own.
bool ObjectExpander::contextFree(const PlanComponent& c) {
  // Fields the type does not know are passed over here. A reference set to null, an empty array or
  // an array of nulls names no object, so it does not stop sharing.
  for (const RawField& raw : c.raw) {
    const FieldInfo* f = c.type->findField(raw.name);
    if (!f || (f->kind != FieldKind::ObjectRef && f->kind != FieldKind::ComponentRef)) continue;
    const bool none =
        raw.value->is_null() ||
        (raw.value->is_array() && std::all_of(raw.value->begin(), raw.value->end(),
                                              [](const Json& each) { return each.is_null(); }));
    if (!none) return false;
  }
  return true;
}

// Appends the saved nodes in their order, so an index counted from the prefab's root becomes a
// plan index by adding base: with 40 nodes already there, stored child 1 becomes 41.
int ObjectExpander::copyExpansion(const Expansion& expansion, int parent) {
  const int base = static_cast<int>(plan_.nodes.size());
  for (std::size_t k = 0; k < expansion.nodes.size(); ++k) {
    PlanNode& copy = plan_.nodes.emplace_back(expansion.nodes[k]);
    // Only the root takes the caller's parent; the other nodes keep their parent within the copy.
    copy.parent = k == 0 ? parent : copy.parent + base;
    for (int& c : copy.children) c += base;
    if (expansion.ownPerCopy[k].empty()) continue;
    PlanComponents& components = copy.ownComponents();
    // Components that name an object are split off from the saved ones, so that binding them for
    // this placement does not reach another.
    for (std::size_t each : expansion.ownPerCopy[k]) components.own(each);
  }
  if (parent >= 0)
    node(parent).children.push_back(base);
  else
    plan_.roots.push_back(base);
  return base;
}

// Serves new objects, prefab instances and object overrides alike: a key that is absent leaves the
// node's value as it was, which is how an instance keeps what its prefab set.
void ObjectExpander::readHeader(int n, const Json& object, const Place& place) {
  // Returns the member even when it is of the wrong kind, and null only when it is absent, so the
  // caller can tell whether the header gave a name.
  auto text = [&](const char* key, std::string& out) {
    const Json* v = member(object, key);
    if (!v) return v;
    if (!v->is_string())
      diag_.error(memberPlace(place, object, v, key), n, "",
                  fmt::format("{}: expected a string, found {}", key, describeJson(*v)));
    else
      out = v->get_ref<const std::string&>();
    return v;
  };
  const Json* nameJson = text("name", node(n).name);
  text("tag", node(n).tag);
  text("layer", node(n).layer);
  text("id", node(n).id);
  const std::string& name = node(n).name;
  // Override keys use '/' between objects and '#' before a component type, so a name holding
  // either could not be addressed. An inherited name is not checked again.
  if (nameJson && (name.empty() || name.find_first_of("/#") != std::string::npos ||
                   name[0] == '@' || name[0] == '.'))
    diag_.error(memberPlace(place, object, nameJson, "name"), n, "",
                fmt::format("name {} cannot be empty, hold '/' or '#', or start with '@' or '.'",
                            quoted(name)));
  if (const Json* active = member(object, "active")) {
    if (!active->is_boolean())
      diag_.error(memberPlace(place, object, active, "active"), n, "",
                  "active: expected true or false, found " + describeJson(*active));
    else
      node(n).active = active->get<bool>();
  }
  if (const Json* transform = member(object, "transform"))
    readTransform(n, *transform, memberPlace(place, object, transform, "transform"));
}

void ObjectExpander::readTransform(int n, const Json& t, const Place& place) {
  if (!t.is_object()) {
    diag_.error(place, n, "", "transform: expected an object, found " + describeJson(t));
    return;
  }
  if (const auto* k = unknownKey(t, {"position", "rotation", "scale"}))
    diag_.error(
        at(place, *k), n, "",
        fmt::format("transform has no {}; it has position, rotation and scale", quoted(*k)));
  // This reference stays good because nothing below adds a node.
  PlanNode& p = node(n);
  // The three parts are read independently: an instance that gives only a position keeps the
  // prefab's rotation and scale.
  for (auto [key, out] : {std::pair{"position", &p.position}, std::pair{"rotation", &p.rotation},
                          std::pair{"scale", &p.scale}})
    if (const Json* v = member(t, key))
      if (auto e = readVec3(*v, *out); !e.empty())
        diag_.error(memberPlace(place, t, v, key), n, "", fmt::format("transform.{}: {}", key, e));
  // The orientation is derived from the rotation angles, so code that changes p.rotation must
  // update both.
  if (member(t, "rotation")) p.orientation = quatFromEuler(p.rotation);
}

void ObjectExpander::readComponents(int n, const Json& list, const Place& place) {
  if (!list.is_array()) {
    diag_.error(place, n, "", "components: expected an array, found " + describeJson(list));
    return;
  }
  // Holding this reference through the loop is sound only because reading components adds no
  // nodes. New components go after those already there, so a prefab's components keep their
  // positions.
  PlanComponents& components = node(n).ownComponents();
  components.reserve(components.size() + list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const Place here = at(place, i);
    const Json* typeJson = c.is_object() ? member(c, "type") : nullptr;
    // A faulty component is reported and left out, and the rest of the list is still read.
    if (!typeJson || !typeJson->is_string()) {
      diag_.error(here, n, "", "a component needs a \"type\", found " + describeJson(c));
      continue;
    }
    const auto& typeName = typeJson->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::global().find(typeName);
    if (!type) {
      diag_.error(at(here, "type"), n, typeName,
                  "unknown component type" + didYouMean(typeName, registeredTypeNames()));
      continue;
    }
    PlanComponent pc;
    pc.type = type;
    pc.place = here;
    // One less for "type", which was found above, so the size is at least 1 and cannot wrap.
    pc.raw.reserve(c.size() - 1);
    readComponentFields(n, pc, c, here);
    components.push_back(std::move(pc));
  }
}

void ObjectExpander::readComponentFields(int n, PlanComponent& c, const Json& fields,
                                         const Place& place) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    // The type is settled before this call; in an override a "type" key changes nothing.
    if (it.key() == "type") continue;
    if (it.key() == "enabled") {
      if (!it.value().is_boolean())
        diag_.error(at(place, "enabled"), n, c.type->name,
                    "enabled: expected true or false, found " + describeJson(it.value()));
      else
        c.enabled = it.value().get<bool>();
      continue;
    }
    // Keeps a pointer to the JSON value and not a copy, so the parsed JSON must outlive the plan's
    // use of it. Names are not checked against the type here.
    RawField f{it.key(), &it.value(), at(place, it.key())};
    auto old = std::find_if(c.raw.begin(), c.raw.end(),
                            [&](const RawField& r) { return r.name == f.name; });
    // An override replaces the whole entry, place included: speed 5 from the prefab and 8 from the
    // override leave one entry of 8, and later errors about it point at the override.
    if (old != c.raw.end())
      *old = f;
    else
      c.raw.push_back(f);
  }
}

void ObjectExpander::readChildren(int n, const Json& list, const Place& place, int depth) {
  if (!list.is_array()) {
    diag_.error(place, n, "", "children: expected an array, found " + describeJson(list));
    return;
  }
  // node(n) is looked up afresh here, and only the index n is passed on, because expandAt grows
  // the node list.
  node(n).children.reserve(node(n).children.size() + list.size());
  // A child that fails returns -1, which is ignored: its error is already recorded and its
  // siblings are still expanded.
  for (std::size_t i = 0; i < list.size(); ++i) expandAt(list[i], at(place, i), n, depth + 1);
}

// Walks the path one child name at a time from `root`; an empty path gives the root itself.
// "body/wheel" first finds body among the root's children, then wheel among body's.
int ObjectExpander::findRelative(int root, const std::string& path, const Place& place) {
  int current = root;
  std::size_t start = 0;
  while (start < path.size()) {
    const auto slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    int found = -1;
    for (int c : node(current).children)
      if (node(c).name == part) {
        // The search goes on after a match so that a second child of that name is noticed; taking
        // the first would make the override depend on the order of children.
        if (found >= 0) {
          diag_.error(place, root, "",
                      fmt::format("override {} is ambiguous: two children are named {}",
                                  quoted(path), quoted(part)));
          return -1;
        }
        found = c;
      }
    if (found < 0) {
      diag_.error(place, root, "",
                  fmt::format("override {}: the prefab has no object {} there", quoted(path),
                              quoted(part)));
      return -1;
    }
    current = found;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return current;
}

void ObjectExpander::applyOverrides(int root, const Json& overrides, const Place& place) {
  if (!overrides.is_object()) {
    diag_.error(place, root, "", "overrides: expected an object, found " + describeJson(overrides));
    return;
  }
  // Each override sees the result of those before it, as paths are matched against the nodes'
  // current names. A failed one is reported and skipped without stopping the rest.
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const Place here = at(place, it.key());
    std::string objectPart, type;
    int index = 0;
    if (!splitComponentKey(it.key(), objectPart, type, index)) {
      diag_.error(here, root, "",
                  fmt::format("override {}: expected \"path\", \"path#Type\" or \"path#Type[n]\"",
                              quoted(it.key())));
      continue;
    }
    const int target = findRelative(root, objectPart, here);
    if (target < 0) continue;
    if (!it.value().is_object()) {
      diag_.error(here, target, "",
                  "override: expected an object, found " + describeJson(it.value()));
      continue;
    }
    if (type.empty()) {
      // An unknown key is reported, but the keys that are allowed still take effect.
      if (const auto* k = unknownKey(it.value(), {"name", "tag", "layer", "active", "transform"}))
        diag_.error(at(here, *k), target, "",
                    fmt::format("an object override cannot set {}", quoted(*k)));
      readHeader(target, it.value(), here);
    } else {
      overrideComponent(target, type, index, it.value(), here);
    }
  }
}

void ObjectExpander::overrideComponent(int n, const std::string& type, int index,
                                       const Json& fields, const Place& place) {
  int seen = 0;
  const PlanComponents& components = node(n).components();
  for (std::size_t k = 0; k < components.size(); ++k)
    if (components[k].type->name == type && seen++ == index) {
      // The search reads the components as they are shared; writing goes through own(k), so that
      // the change stays with this placement and does not reach the prefab's other copies.
      readComponentFields(n, node(n).ownComponents().own(k), fields, place);
      return;
    }
  diag_.error(place, n, type,
              index == 0
                  ? "the object has no such component to override"
                  : fmt::format("the object has no component of this type at index {}", index));
}

}  // namespace rk::scene
