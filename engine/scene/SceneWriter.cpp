/*
 * Turns a tree of scene objects into ordered JSON in two passes. The first records which objects
 * will be written and which of them need an id; the second emits them, so a reference can be
 * settled even when its target comes later. Naming a material also registers it, so the material
 * table is built after the objects and settings, although it stands ahead of the objects in the
 * output. Fields are compared with a default component, made once for each type.
 */
#include "engine/scene/SceneWriter.h"

#include <fmt/format.h>

#include <map>
#include <set>
#include <unordered_map>

namespace rk::scene {
namespace {

// The shortest decimal that reads back as the same float ("0.1", not "0.10000000149011612"),
// and no negative zero.
OrderedJson number(float f) {
  // Negative zero compares equal to zero, so it also leaves here as 0.0.
  if (f == 0) return 0.0;
  return std::stod(fmt::format("{}", f));
}
OrderedJson numbers(std::initializer_list<float> fs) {
  OrderedJson out = OrderedJson::array();
  for (float f : fs) out.push_back(number(f));
  return out;
}
OrderedJson colorJson(const Color& c) {
  return numbers({c.r, c.g, c.b, c.a});
}

class Writer {
 public:
  Writer(const std::vector<const SceneObject*>& roots) : roots_(roots) {}

  OrderedJson run(const RenderSettings* render, const WriteOptions& options) {
    for (const SceneObject* r : roots_) collect(*r);
    OrderedJson out = OrderedJson::object();
    if (!options.sceneName.empty()) out["scene"] = options.sceneName;
    if (!options.catalog.empty()) out["catalog"] = options.catalog;
    OrderedJson objects = OrderedJson::array();
    for (const SceneObject* r : roots_) objects.push_back(object(*r));
    if (render) {
      OrderedJson settings = OrderedJson::object();
      const RenderSettings defaults;
      if (!(render->fogColor == defaults.fogColor))
        settings["fogColor"] = colorJson(render->fogColor);
      if (!(render->ambientLight == defaults.ambientLight))
        settings["ambientLight"] = colorJson(render->ambientLight);
      // The skybox may be a material that no object uses; naming it before the table is built is
      // what gets it written there.
      if (render->skybox) settings["skybox"] = materialName(render->skybox);
      if (!settings.empty()) out["render"] = settings;
    }
    if (!materials_.empty()) out["assets"]["materials"] = materialsOrderedJson();
    out["objects"] = std::move(objects);
    return out;
  }

 private:
  // Which objects are in the written tree, and which of them a path cannot name.
  void collect(const SceneObject& o) {
    written_.insert(&o);
    std::map<std::string, int> names;
    for (const auto& c : o.children()) ++names[c->name()];
    for (const auto& c : o.children()) {
      // The mark is set before the recursion so that it carries down: a path below an ambiguous
      // parent is ambiguous too. Two children called Lamp are both marked, not just the second.
      if (names[c->name()] > 1 || ambiguous_.count(&o)) ambiguous_.insert(c.get());
      collect(*c);
    }
    // Roots have no parent to count their names, so they are compared once, along with the first
    // root. Marks are only ever added, so roots collected later keep theirs.
    if (&o == roots_.front()) {
      std::map<std::string, int> rootNames;
      for (const SceneObject* r : roots_) ++rootNames[r->name()];
      for (const SceneObject* r : roots_)
        if (rootNames[r->name()] > 1) markAmbiguous(*r);
    }
  }
  void markAmbiguous(const SceneObject& o) {
    ambiguous_.insert(&o);
    for (const auto& c : o.children()) markAmbiguous(*c);
  }

  OrderedJson object(const SceneObject& o) {
    OrderedJson j = OrderedJson::object();
    j["name"] = o.name();
    if (ambiguous_.count(&o)) j["id"] = idOf(o);
    if (!o.tag().empty()) j["tag"] = o.tag();
    if (o.layer() != "Default") j["layer"] = o.layer();
    if (!o.activeSelf()) j["active"] = false;
    const OrderedJson t = transform(o.transform());
    if (!t.empty()) j["transform"] = t;
    OrderedJson components = OrderedJson::array();
    for (const auto& c : o.components()) components.push_back(component(*c));
    if (!components.empty()) j["components"] = std::move(components);
    OrderedJson children = OrderedJson::array();
    for (const auto& c : o.children()) children.push_back(object(*c));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
  }

  // Gives an empty object when nothing differs from the identity, and the caller then leaves the
  // key out.
  static OrderedJson transform(const Transform& t) {
    OrderedJson j = OrderedJson::object();
    auto vec = [](Vec3 v) { return numbers({v.x, v.y, v.z}); };
    if (t.localPosition() != Vec3(0)) j["position"] = vec(t.localPosition());
    if (t.localRotation() != Quat(1, 0, 0, 0)) j["rotation"] = vec(t.localEulerAngles());
    if (t.localScale() != Vec3(1)) j["scale"] = vec(t.localScale());
    return j;
  }

  OrderedJson component(const Component& c) {
    const TypeInfo& type = c.type();
    OrderedJson j = OrderedJson::object();
    j["type"] = type.name;
    if (!c.enabled()) j["enabled"] = false;
    const Component& defaults = prototype(type);
    for (const FieldInfo& f : type.fields) {
      const FieldValues v = f.get(c);
      if (v == f.get(defaults)) continue;
      j[f.name] = field(f, v);
    }
    return j;
  }

  // An array that was emptied is written as an empty list, which records the change from a default
  // that has entries; a single field without a value becomes null.
  OrderedJson field(const FieldInfo& f, const FieldValues& v) {
    if (f.array) {
      OrderedJson list = OrderedJson::array();
      for (const auto& s : v) list.push_back(scalar(f, s));
      return list;
    }
    return v.empty() ? OrderedJson() : scalar(f, v.front());
  }

  OrderedJson scalar(const FieldInfo& f, const FieldScalar& s) {
    switch (f.kind) {
      case FieldKind::Bool:
        return std::get<bool>(s);
      case FieldKind::Int:
        return std::get<std::int64_t>(s);
      case FieldKind::Float:
        // The value is held as a double; narrowing it first lets number() find the short form of
        // the float.
        return number(static_cast<float>(std::get<double>(s)));
      case FieldKind::String:
        return std::get<std::string>(s);
      case FieldKind::Vector2: {
        const Vec2 v = std::get<Vec2>(s);
        return numbers({v.x, v.y});
      }
      case FieldKind::Vector3: {
        const Vec3 v = std::get<Vec3>(s);
        return numbers({v.x, v.y, v.z});
      }
      case FieldKind::Rgba:
        return colorJson(std::get<Color>(s));
      case FieldKind::Enum: {
        // A negative value wraps to a huge index here, so it fails the range test like one past
        // the end and becomes null.
        const auto i = static_cast<std::size_t>(std::get<std::int64_t>(s));
        return i < f.enumNames.size() ? OrderedJson(f.enumNames[i]) : OrderedJson();
      }
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef:
        return reference(std::get<ObjectId>(s));
      case FieldKind::MaterialRef: {
        const auto& m = std::get<std::shared_ptr<Material>>(s);
        return m ? OrderedJson(materialName(m)) : OrderedJson();
      }
    }
    return OrderedJson();
  }

  // Gives null for an id that resolves to nothing or to something outside the written tree. A
  // component is written as its object's reference, then # and the type name.
  OrderedJson reference(ObjectId id) {
    Object* target = Object::resolve(id);
    if (auto* o = dynamic_cast<SceneObject*>(target))
      return written_.count(o) ? OrderedJson(objectRef(*o)) : OrderedJson();
    auto* c = dynamic_cast<Component*>(target);
    if (!c || !written_.count(&c->object())) return OrderedJson();
    // Counts the earlier components of exactly this type on the object. A third Light gets
    // #Light[2], while the first gets plain #Light.
    int index = 0;
    for (const auto& other : c->object().components()) {
      if (other.get() == c) break;
      if (&other->type() == &c->type()) ++index;
    }
    std::string ref = objectRef(c->object()) + "#" + c->type().name;
    if (index > 0) ref += fmt::format("[{}]", index);
    return ref;
  }

  std::string objectRef(const SceneObject& o) {
    return ambiguous_.count(&o) ? fmt::format("@{}", idOf(o)) : o.path();
  }

  // The object's own id and the references to it must agree, so both are made here: serial 7 gives
  // object7, and @object7 where it is referred to.
  std::string idOf(const SceneObject& o) { return fmt::format("object{}", o.serial()); }

  std::string materialName(const std::shared_ptr<Material>& m) {
    // Looked up by address, so one material keeps one name however often it is used, while
    // different materials with equal names are told apart: Wall, then Wall_2, then Wall_3. A
    // nameless one starts from "material".
    auto it = materialNames_.find(m.get());
    if (it != materialNames_.end()) return it->second;
    std::string name = m->name.empty() ? "material" : m->name;
    for (int n = 2; materials_.count(name); ++n)
      name = fmt::format("{}_{}", m->name.empty() ? "material" : m->name, n);
    materialNames_[m.get()] = name;
    materials_[name] = m.get();
    return name;
  }

  OrderedJson materialsOrderedJson() const {
    OrderedJson out = OrderedJson::object();
    for (const auto& [name, m] : materials_) {
      OrderedJson j = OrderedJson::object();
      if (!m->mainTexture.empty()) j["mainTexture"] = m->mainTexture;
      if (m->mainTextureOffset != Vec2(0))
        j["mainTextureOffset"] = numbers({m->mainTextureOffset.x, m->mainTextureOffset.y});
      for (const auto& [k, c] : m->colors) j["colors"][k] = colorJson(c);
      for (const auto& [k, f] : m->floats) j["floats"][k] = number(f);
      out[name] = std::move(j);
    }
    return out;
  }

  // The map keeps the component, so the returned reference stays good as long as the Writer does.
  const Component& prototype(const TypeInfo& type) {
    auto& p = prototypes_[&type];
    if (!p) p = type.makeDefault();
    return *p;
  }

  // Held by reference, so the caller's vector must outlive the Writer.
  const std::vector<const SceneObject*>& roots_;
  std::set<const SceneObject*> written_, ambiguous_;
  std::unordered_map<const Material*, std::string> materialNames_;
  std::map<std::string, const Material*> materials_;
  std::unordered_map<const TypeInfo*, std::unique_ptr<Component>> prototypes_;
};

}  // namespace

OrderedJson writeScene(const std::vector<const SceneObject*>& roots, const RenderSettings* render,
                       const WriteOptions& options) {
  if (roots.empty()) {
    OrderedJson out = OrderedJson::object();
    if (!options.sceneName.empty()) out["scene"] = options.sceneName;
    out["objects"] = OrderedJson::array();
    return out;
  }
  return Writer(roots).run(render, options);
}

OrderedJson writeScene(const Engine& engine, const WriteOptions& options) {
  std::vector<const SceneObject*> roots;
  for (const auto& r : engine.roots()) roots.push_back(r.get());
  // The cast only reaches an accessor that is not const; the settings are passed on as a pointer
  // to const and just read.
  return writeScene(roots, &const_cast<Engine&>(engine).renderSettings(), options);
}

}  // namespace rk::scene
