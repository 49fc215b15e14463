/*
 * Checks the raw JSON fields of plan components against their types and stores the typed results
 * in each component's fields. bindAll passes components through bindOne, bindComponent, bindValue
 * and bindScalar; references go on to resolve and findObject. indexObjects has to run before
 * bindAll, since "@id" references look in the table it fills. A helper that fails writes a message
 * into `problem`, which bindComponent reports with its place and field. Results are remembered by
 * the address of the JSON value, component or list, so the plan and its documents must stay put
 * meanwhile.
 */
#include "engine/scene/FieldBinder.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include "engine/scene/JsonValues.h"
#include "engine/scene/NameSuggestion.h"
#include "platform/Component.h"

namespace rk::scene {
namespace {

// Marks a name that two or more siblings share. It differs from -1, which childNamed returns on
// failure, and from node indices, which start at 0.
constexpr int kAmbiguous = -2;

// "Image" for rk::Image, "Behaviour" for rk::Behaviour.
std::string shortTypeName(const std::type_info& type) {
  int status = 0;
  // The buffer comes from malloc, so it is released with free, which accepts null. If demangling
  // fails, the mangled name is used.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  const auto colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string fieldLabel(const TypeInfo& type, const std::string& field) {
  return type.name + "." + field;
}

// Why `value` is outside the range the field declares; empty when it is inside.
std::string outsideRange(const FieldInfo& f, double value, const char* kind) {
  // Both bounds are inclusive and either may be absent. With 0 and 1 declared, 1 passes and 1.5 is
  // refused with a message that gives both ends.
  const bool low = f.atLeast && value < *f.atLeast;
  const bool high = f.atMost && value > *f.atMost;
  if (!low && !high) return {};
  if (f.atLeast && f.atMost)
    return fmt::format("expected {} from {} to {}, found {}", kind, *f.atLeast, *f.atMost, value);
  if (f.atLeast)
    return fmt::format("expected {} of at least {}, found {}", kind, *f.atLeast, value);
  return fmt::format("expected {} of at most {}, found {}", kind, *f.atMost, value);
}

const char* kindName(const FieldInfo& f) {
  switch (f.kind) {
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::Int:
      return "a whole number";
    case FieldKind::Float:
      return "a number";
    case FieldKind::String:
      return "a string";
    case FieldKind::Vector2:
      return "a vector [x, y]";
    case FieldKind::Vector3:
      return "a vector [x, y, z]";
    case FieldKind::Rgba:
      return "a colour";
    case FieldKind::Enum:
      return "a name";
    case FieldKind::ObjectRef:
      return "an object reference";
    case FieldKind::ComponentRef:
      return "a component reference";
    case FieldKind::MaterialRef:
      return "a material name";
  }
  return "a value";
}

}  // namespace

FieldBinder::FieldBinder(ScenePlan& plan, Diagnostics& diagnostics, const AssetCatalog& catalog)
    : plan_(plan), diag_(diagnostics), catalog_(catalog) {}

void FieldBinder::indexObjects() {
  for (std::size_t i = 0; i < plan_.nodes.size(); ++i) {
    const PlanNode& n = plan_.nodes[i];
    const int index = static_cast<int>(i);
    if (n.id.empty()) continue;
    // emplace leaves an existing entry alone, so the first node with an id keeps it; later holders
    // are reported, and "@id" still finds the first.
    auto [idIt, newId] = ids_.emplace(n.id, index);
    if (!newId)
      diag_.error(
          at(n.place, "id"), index, "",
          fmt::format("id {} is already used by '{}'", quoted(n.id), plan_.pathOf(idIt->second)));
  }
}

// Made on the first reference by path: a scene whose fields name no object needs none.
const FieldBinder::ChildIndex& FieldBinder::children() const {
  // Empty means not built yet. The keys hold views of the node names, so no node may be renamed,
  // added or moved once this has run.
  if (!children_.empty() || plan_.nodes.empty()) return children_;
  children_.reserve(plan_.nodes.size());
  for (std::size_t i = 0; i < plan_.nodes.size(); ++i) {
    const PlanNode& n = plan_.nodes[i];
    auto [it, fresh] = children_.emplace(ChildKey{n.parent, n.name}, static_cast<int>(i));
    // The entry stays, so a third sibling of that name lands here too, and a lookup can tell an
    // ambiguous name from a missing one.
    if (!fresh) it->second = kAmbiguous;
  }
  return children_;
}

int FieldBinder::childNamed(int parent, const std::string& name, std::string& problem) const {
  const ChildIndex& children = this->children();
  auto it = children.find(ChildKey{parent, name});
  auto where = [&] {
    return parent < 0 ? std::string("at the top of the scene")
                      : "under '" + plan_.pathOf(parent) + "'";
  };
  if (it == children.end()) {
    problem = fmt::format("there is no object {} {}", quoted(name), where());
    return -1;
  }
  if (it->second == kAmbiguous) {
    problem = fmt::format("more than one object is named {} {}; give the one meant an \"id\"",
                          quoted(name), where());
    return -1;
  }
  return it->second;
}

// Returns a node index, or -1 with `problem` set. A path is walked part by part from `current`,
// where -1 stands for the top of the scene: "Canvas/fuel" looks for Canvas under -1, then for fuel
// under the node found. "../pump", held by a node whose parent is 2, moves to 2 and looks for pump
// among its children.
int FieldBinder::findObject(int from, const std::string& text, std::string& problem) const {
  if (!text.empty() && text[0] == '@') {
    auto it = ids_.find(text.substr(1));
    if (it == ids_.end()) problem = fmt::format("no object has the id {}", quoted(text.substr(1)));
    return it == ids_.end() ? -1 : it->second;
  }
  // Empty text counts as relative, so "#Image", whose object part is empty, means a component of
  // the holder itself.
  const bool relative = text.empty() || text[0] == '.';
  int current = relative ? from : -1;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto slash = text.find('/', start);
    const std::string part =
        text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (relative && part == "..") {
      // Going up from a top-level object gives -1, which is allowed on the way: "../pump" from
      // there finds another top-level object. A further ".." is an error, and so is ending on -1.
      if (current < 0) {
        problem = fmt::format("{} goes above the top of the scene", quoted(text));
        return -1;
      }
      current = node(current).parent;
    } else if (!(relative && (part == "." || part.empty()))) {
      current = childNamed(current, part, problem);
      if (current < 0) return -1;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (current < 0)
    problem = fmt::format("{} names the top of the scene, not an object", quoted(text));
  return current;
}

// Splits the text at '#', finds the object, then picks a component only if the field wants one. On
// failure the Target's node is below 0 and `problem` is set; an object target has component -1. A
// null `field` is treated as taking an object.
Target FieldBinder::resolve(int from, const std::string& text, const FieldInfo* field,
                            std::string& problem) const {
  const auto hash = text.find('#');
  const std::string objectPart = text.substr(0, hash);
  const int target = findObject(from, objectPart, problem);
  if (target < 0) return {};
  const bool wantsComponent = field && field->kind == FieldKind::ComponentRef;
  if (hash == std::string::npos) {
    if (!wantsComponent) return {target, -1};
    const auto& comps = node(target).components();
    for (std::size_t i = 0; i < comps.size(); ++i)
      if (fits(*field, *comps[i].type)) return {target, static_cast<int>(i)};
    problem = fmt::format("'{}' has no {}", plan_.pathOf(target), shortTypeName(*field->refType));
    return {};
  }
  if (!wantsComponent) {
    problem = fmt::format("{} names a component; this field takes an object", quoted(text));
    return {};
  }
  std::string type = text.substr(hash + 1);
  int index = 0;
  // For "Image[1]", `open` is 5 and the size is 8, so one character, "1", becomes the index and
  // the type is cut back to "Image".
  if (auto open = type.find('['); open != std::string::npos && type.back() == ']') {
    const std::string digits = type.substr(open + 1, type.size() - open - 2);
    // Four digits at most keeps std::stoi below from overflowing.
    if (digits.empty() || digits.size() > 4 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      problem = fmt::format("{}: expected \"#Type[n]\" with a small whole number", quoted(text));
      return {};
    }
    index = std::stoi(digits);
    type.resize(open);
  }
  const auto& comps = node(target).components();
  int seen = 0;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    // `seen` goes up only on a name match, because || stops at the first true test. For index 1 in
    // Image, Text, Image, the first Image takes it from 0 to 1, Text leaves it, and the last Image
    // matches.
    if (comps[i].type->name != type || seen++ != index) continue;
    if (!fits(*field, *comps[i].type)) {
      problem = fmt::format("{} is a {}; this field needs a component of type {}", quoted(text),
                            type, shortTypeName(*field->refType));
      return {};
    }
    return {target, static_cast<int>(i)};
  }
  problem = index == 0
                ? fmt::format("'{}' has no {}", plan_.pathOf(target), type)
                : fmt::format("'{}' has no {} at index {}", plan_.pathOf(target), type, index);
  return {};
}

bool FieldBinder::fits(const FieldInfo& field, const TypeInfo& type) const {
  auto& prototype = prototypes_[&type];
  if (!prototype) prototype = type.makeDefault();
  return field.accepts(*prototype);
}

void FieldBinder::bindAll() {
  for (std::size_t i = 0; i < plan_.nodes.size(); ++i) {
    PlanNode& n = plan_.nodes[i];
    if (n.components().empty()) continue;
    PlanComponents& components = n.componentsInPlace();
    const bool sharedList = n.sharesComponents();
    // A shared list bound once without an error has nothing to report for its other holders.
    bool* quiet = nullptr;
    if (sharedList) {
      // The entry starts as false, so a list counts as quiet only once its first pass has added no
      // error. If that pass did report something, later holders still go through bindOne, which
      // repeats the errors for them.
      auto [seen, first] = quietLists_.try_emplace(&components, false);
      if (!first && seen->second) continue;
      if (first) quiet = &seen->second;
    }
    const std::size_t errorsBefore = diag_.count();
    for (std::size_t k = 0; k < components.size(); ++k)
      bindOne(static_cast<int>(i), components[k], sharedList || components.shared(k));
    if (quiet) *quiet = diag_.count() == errorsBefore;
  }
}

void FieldBinder::bindOne(int n, PlanComponent& c, bool shared) {
  if (!shared) {
    // Fields come first, because checkButton reads what bindComponent stored.
    bindComponent(n, c);
    checkButton(n, c);
    return;
  }
  // Shared components name no object, so they bind the same on every placement: bound once,
  // their errors are reported again against each placement's own object.
  auto [found, first] = sharedErrors_.try_emplace(&c);
  if (first) {
    // While capture_ is set, report stores errors here without a node. It has to be cleared
    // afterwards, or the errors of the next unshared component would land in this list and not
    // reach diag_.
    capture_ = &found->second;
    bindComponent(n, c);
    checkButton(n, c);
    capture_ = nullptr;
  }
  for (const auto& e : found->second) diag_.error(e.place, n, e.field, e.message);
}

void FieldBinder::report(const Place& place, int n, std::string field, std::string message) {
  if (capture_)
    capture_->push_back({place, std::move(field), std::move(message)});
  else
    diag_.error(place, n, std::move(field), std::move(message));
}

void FieldBinder::bindComponent(int n, PlanComponent& c) {
  c.fields.reserve(c.raw.size());
  for (const RawField& raw : c.raw) {
    const FieldInfo* f = c.type->findField(raw.name);
    if (!f) {
      std::vector<std::string> known;
      for (const auto& each : c.type->fields) known.push_back(each.name);
      report(raw.place, n, fieldLabel(*c.type, raw.name),
             "no such field" + didYouMean(raw.name, known));
      continue;
    }
    BoundField bound;
    std::string problem;
    // A value written once (in a prefab) binds the same for every placement, unless it refers to
    // objects, which are found from the object that holds it.
    const bool contextFree = f->kind != FieldKind::ObjectRef && f->kind != FieldKind::ComponentRef;
    // The key pairs the value's address with the field, because the result depends on the field's
    // kind, range and asset as well as on the JSON.
    const auto key = std::pair{raw.value, f};
    if (auto same = contextFree ? bound_.find(key) : bound_.end(); same != bound_.end()) {
      bound = same->second;
    } else {
      bound.info = f;
      bindValue(n, *f, *raw.value, bound, problem);
      // Failed values are not remembered, so a later use is bound again and produces its own
      // message.
      if (contextFree && problem.empty()) bound_.emplace(key, bound);
    }
    if (!problem.empty()) {
      report(raw.place, n, fieldLabel(*c.type, raw.name), problem);
      continue;
    }
    // Raw fields are taken in order and a later value replaces an earlier one for the same field,
    // so c.fields ends with at most one entry per field.
    auto old = std::find_if(c.fields.begin(), c.fields.end(),
                            [&](const BoundField& b) { return b.info == f; });
    if (old != c.fields.end())
      *old = std::move(bound);
    else
      c.fields.push_back(std::move(bound));
  }
}

// Leaves the result in `bound` and any failure in `problem`. After a failure `bound` may hold part
// of an array, which bindComponent then drops.
void FieldBinder::bindValue(int n, const FieldInfo& f, const Json& v, BoundField& bound,
                            std::string& problem) {
  // An animator state set named by the catalog stands for its list of states.
  if (f.asset == AssetKind::AnimatorStates && f.array && v.is_string()) {
    const auto* states = catalog_.animatorStates(v.get<std::string>());
    if (!states)
      problem = fmt::format("unknown animator state set {}", quoted(v.get<std::string>()));
    else
      for (const auto& s : *states) bound.values.push_back(s);
    bound.stateSet = v.get<std::string>();
  } else if (f.array) {
    if (!v.is_array())
      problem = fmt::format("expected an array of {}, found {}", kindName(f), describeJson(v));
    // The test on `problem` also skips the loop when v is no array. The first bad element ends it:
    // [true, 3] for a Bool array is reported as element 1.
    for (std::size_t i = 0; problem.empty() && i < v.size(); ++i)
      if (!bindScalar(n, f, v[i], bound, problem))
        problem = fmt::format("element {}: {}", i, problem);
  } else if (f.optional && v.is_null()) {
    // left empty
  } else {
    bindScalar(n, f, v, bound, problem);
  }
}

// On success appends exactly one item, to values, targets or materials depending on the kind, and
// returns true. On failure appends nothing, sets `problem` and returns false. Arrays call it once
// per element, so items keep the file's order.
bool FieldBinder::bindScalar(int n, const FieldInfo& f, const Json& v, BoundField& out,
                             std::string& problem) {
  auto expected = [&] {
    problem = fmt::format("expected {}, found {}", kindName(f), describeJson(v));
    return false;
  };
  switch (f.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return expected();
      out.values.push_back(v.get<bool>());
      return true;
    case FieldKind::Int: {
      std::int64_t i = 0;
      problem = readInt(v, i);
      // The range is compared as a double, but the 64-bit integer itself is stored.
      if (problem.empty()) problem = outsideRange(f, static_cast<double>(i), "a whole number");
      if (problem.empty()) out.values.push_back(i);
      return problem.empty();
    }
    case FieldKind::Float: {
      double d = 0;
      problem = readFloat(v, d);
      if (problem.empty()) problem = outsideRange(f, d, "a number");
      if (problem.empty()) out.values.push_back(d);
      return problem.empty();
    }
    case FieldKind::String: {
      if (!v.is_string()) return expected();
      const std::string s = v.get<std::string>();
      // An empty name is accepted without a lookup. AnimatorStates is left out because an array
      // element of that kind names a single state, while the catalog is asked about whole sets.
      if (f.asset != AssetKind::None && f.asset != AssetKind::AnimatorStates && !s.empty() &&
          !catalog_.has(f.asset, s)) {
        problem = fmt::format("unknown {} {}; declare it under \"{}\" in the asset catalog",
                              AssetCatalog::singularName(f.asset), quoted(s),
                              AssetCatalog::sectionName(f.asset));
        return false;
      }
      out.values.push_back(s);
      return true;
    }
    case FieldKind::Vector2: {
      Vec2 x;
      problem = readVec2(v, x);
      if (problem.empty()) out.values.push_back(x);
      return problem.empty();
    }
    case FieldKind::Vector3: {
      Vec3 x;
      problem = readVec3(v, x);
      if (problem.empty()) out.values.push_back(x);
      return problem.empty();
    }
    case FieldKind::Rgba: {
      Color c;
      problem = readColor(v, c);
      if (problem.empty()) out.values.push_back(c);
      return problem.empty();
    }
    case FieldKind::Enum: {
      if (!v.is_string()) return expected();
      const std::string s = v.get<std::string>();
      for (std::size_t i = 0; i < f.enumNames.size(); ++i)
        if (f.enumNames[i] == s) {
          // An enum is stored as its position in enumNames, so the third name becomes 2. The
          // spelling must match exactly, case included.
          out.values.push_back(static_cast<std::int64_t>(i));
          return true;
        }
      std::string names;
      for (const auto& e : f.enumNames) names += (names.empty() ? "" : ", ") + quoted(e);
      problem = fmt::format("{} is not one of {}", quoted(s), names);
      return false;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
      if (v.is_null()) {
        // null still takes a slot, so array elements keep their positions. Readers have to test
        // the Target's node, not just whether targets is empty.
        out.targets.push_back({});
        return true;
      }
      if (!v.is_string()) return expected();
      const Target t = resolve(n, v.get<std::string>(), &f, problem);
      if (t.node < 0) return false;
      out.targets.push_back(t);
      return true;
    }
    case FieldKind::MaterialRef: {
      if (v.is_null()) {
        out.materials.emplace_back();
        return true;
      }
      if (!v.is_string()) return expected();
      const std::string s = v.get<std::string>();
      if (!catalog_.has(AssetKind::Materials, s)) {
        problem = fmt::format(
            "unknown material {}; declare it under \"materials\" in the asset catalog", quoted(s));
        return false;
      }
      out.materials.push_back(s);
      return true;
    }
  }
  // Reached only when the kind is none of those above; kindName then answers "a value".
  return expected();
}

// A button's wiring is only right when its step exists on its target and the argument fits it.
void FieldBinder::checkButton(int n, const PlanComponent& c) {
  if (c.type->name != "Button") return;
  const BoundField* target = c.field("target");
  const BoundField* step = c.field("step");
  const BoundField* argument = c.field("argument");
  auto where = [&](const char* name) {
    for (const auto& r : c.raw)
      if (r.name == name) return r.place;
    return c.place;
  };
  // A target that failed to resolve is already reported.
  for (const auto& r : c.raw)
    if (r.name == "target" && !target) return;
  const std::string stepName = step ? std::get<std::string>(step->values.front()) : std::string{};
  // A null target was bound as an empty Target, so it counts as no target here. A button with
  // neither target nor step is accepted as unwired.
  const bool hasTarget = target && !target->targets.empty() && target->targets.front().node >= 0;
  if (!hasTarget) {
    if (!stepName.empty())
      report(where("target"), n, "Button.target",
             fmt::format("the button calls step {} but has no target", quoted(stepName)));
    return;
  }
  const Target t = target->targets.front();
  const TypeInfo& type = *node(t.node).components()[static_cast<std::size_t>(t.component)].type;
  const StepInfo* info = type.findStep(stepName);
  if (!info) {
    std::vector<std::string> known;
    for (const auto& s : type.steps) known.push_back(s.name);
    report(where("step"), n, "Button.step",
           fmt::format("{} has no step {}{}", type.name, quoted(stepName),
                       didYouMean(stepName, known)));
    return;
  }
  // null for an optional field binds with no values, so it counts as no argument. A missing
  // argument has no place of its own, and its error points at the step instead.
  const bool hasArgument = argument && !argument->values.empty();
  if (info->takesInt && !hasArgument)
    report(where("step"), n, "Button.argument",
           fmt::format("step {} of {} takes a whole number; set \"argument\"", quoted(stepName),
                       type.name));
  if (!info->takesInt && hasArgument)
    report(where("argument"), n, "Button.argument",
           fmt::format("step {} of {} takes no argument; remove \"argument\"", quoted(stepName),
                       type.name));
}

}  // namespace rk::scene
