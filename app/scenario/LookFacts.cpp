/*
 * Holds the table that says how each look is read from a running scene: a row's function picks the
 * component, material or render setting and packs its value into a LookValue. Helpers fill the
 * field that suits the value, or only `missing`, with the reason, when a component, material,
 * property or sky is absent. Rows that name an object use the pointer without testing it, so the
 * caller has to find the object first; the scene-wide rows ignore it and read the engine's render
 * settings.
 */
#include "app/scenario/LookFacts.h"

#include <fmt/format.h>

#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/Render.h"
#include "platform/Ui.h"

namespace rickshaw::scenario {

namespace {

using rk::Engine;
using rk::SceneObject;

// The other fields keep their defaults, so a reader of the result has to test `missing` first: a
// number of 0 alone does not tell an absent light from a dark one.
LookValue missing(std::string why) {
  LookValue v;
  v.missing = std::move(why);
  return v;
}
LookValue number(double n) {
  LookValue v;
  v.number = n;
  return v;
}
LookValue text(std::string t) {
  LookValue v;
  v.text = std::move(t);
  return v;
}
LookValue vector(rk::Vec3 p) {
  LookValue v;
  v.numbers = {p.x, p.y, p.z};
  return v;
}
LookValue color(rk::Color c) {
  LookValue v;
  v.numbers = {c.r, c.g, c.b, c.a};
  return v;
}

// Reads component T of the object through `get`, or says that the object has none.
template <typename T, typename Get>
LookValue of(const SceneObject* o, Get get) {
  // `get` runs only when the component exists. It returns a whole LookValue and not a bare value,
  // so it can report an absence of its own, as ofMaterial does.
  auto c = o->getComponent<T>();
  if (!c) return missing(fmt::format("no {} on it", T::staticType().name));
  return get(*c);
}

// The material of the object's renderer, or why there is none.
template <typename Get>
LookValue ofMaterial(const SceneObject* o, Get get) {
  // Two absences are kept apart: of() reports an object without a Renderer, the lambda a Renderer
  // without a material.
  return of<rk::Renderer>(o, [&](const rk::Renderer& r) {
    return r.material ? get(*r.material) : missing("no material on its Renderer");
  });
}

LookValue materialColor(const rk::Material& m, const std::string& name) {
  // A colour the material does not hold is reported by name, so a misspelled "property" does not
  // pass for some default colour.
  const auto it = m.colors.find(name);
  if (it == m.colors.end())
    return missing(fmt::format("no colour \"{}\" on the material \"{}\"", name, m.name));
  return color(it->second);
}

LookValue skyFloat(Engine& e, const std::string& name) {
  const auto& sky = e.renderSettings().skybox;
  if (!sky) return missing("no sky in the scene");
  // An absent value is reported and not read as 0, which could pass for a real blend.
  const auto it = sky->floats.find(name);
  if (it == sky->floats.end())
    return missing(fmt::format("no \"{}\" on the sky \"{}\"", name, sky->name));
  return number(it->second);
}

LookValue pathMoverState(const rk::PathMover& m) {
  // Being disabled wins over being paused: a mover that is both reads "off".
  if (!m.enabled()) return text("off");
  return text(m.paused ? "paused" : "moving");
}

// A row gives key, words, ofObject, parameter, its default, kind and reader. The kind has to match
// the field the reader fills, since the fact reader chooses the comparison by it: number fills
// `number`, text fills `text`, and vector, color and rotation fill `numbers`. Facts keep pointers
// to these rows, so the vector must stay constant. The readers capture nothing, because
// LookFact::read is a plain function pointer.
const std::vector<LookFact> kLooks = {
    {"localPosition", "the local position", true, nullptr, nullptr, LookKind::vector,
     [](Engine&, const SceneObject* o, const std::string&) {
       return vector(o->transform().localPosition());
     }},
    {"localRotation", "the local rotation (degrees)", true, nullptr, nullptr, LookKind::rotation,
     [](Engine&, const SceneObject* o, const std::string&) {
       // Euler angles are not unique: 359 and -1 degrees are the same turn. That is why the kind
       // is rotation and not vector.
       return vector(o->transform().localEulerAngles());
     }},
    {"localScale", "the local scale", true, nullptr, nullptr, LookKind::vector,
     [](Engine&, const SceneObject* o, const std::string&) {
       return vector(o->transform().localScale());
     }},
    {"sprite", "the sprite", true, nullptr, nullptr, LookKind::text,
     [](Engine&, const SceneObject* o, const std::string&) {
       return of<rk::Image>(o, [](const rk::Image& i) { return text(i.sprite); });
     }},
    {"imageColor", "the image colour", true, nullptr, nullptr, LookKind::color,
     [](Engine&, const SceneObject* o, const std::string&) {
       return of<rk::Image>(o, [](const rk::Image& i) { return color(i.color); });
     }},
    {"labelColor", "the label colour", true, nullptr, nullptr, LookKind::color,
     [](Engine&, const SceneObject* o, const std::string&) {
       return of<rk::Text>(o, [](const rk::Text& t) { return color(t.color); });
     }},
    {"texture", "the material's texture", true, nullptr, nullptr, LookKind::text,
     [](Engine&, const SceneObject* o, const std::string&) {
       return ofMaterial(o, [](const rk::Material& m) { return text(m.mainTexture); });
     }},
    {"material", "the material", true, nullptr, nullptr, LookKind::text,
     [](Engine&, const SceneObject* o, const std::string&) {
       return ofMaterial(o, [](const rk::Material& m) { return text(m.name); });
     }},
    {"materialColor", "the material colour", true, "property", "_Color", LookKind::color,
     [](Engine&, const SceneObject* o, const std::string& name) {
       // `name` is "_Color" unless the fact gave a "property". Capturing it by reference works
       // because the lambda is called before ofMaterial returns.
       return ofMaterial(o, [&](const rk::Material& m) { return materialColor(m, name); });
     }},
    {"lightIntensity", "the light intensity", true, nullptr, nullptr, LookKind::number,
     [](Engine&, const SceneObject* o, const std::string&) {
       return of<rk::Light>(o, [](const rk::Light& l) { return number(l.intensity); });
     }},
    {"lightColor", "the light colour", true, nullptr, nullptr, LookKind::color,
     [](Engine&, const SceneObject* o, const std::string&) {
       return of<rk::Light>(o, [](const rk::Light& l) { return color(l.color); });
     }},
    {"fog", "the fog colour", false, nullptr, nullptr, LookKind::color,
     [](Engine& e, const SceneObject*, const std::string&) {
       return color(e.renderSettings().fogColor);
     }},
    {"ambient", "the ambient light", false, nullptr, nullptr, LookKind::color,
     [](Engine& e, const SceneObject*, const std::string&) {
       return color(e.renderSettings().ambientLight);
     }},
    {"skyBlend", "the sky's blend", false, nullptr, nullptr, LookKind::number,
     [](Engine& e, const SceneObject*, const std::string&) { return skyFloat(e, "_Blend"); }},
    {"skyTint", "the sky's tint", false, nullptr, nullptr, LookKind::color,
     [](Engine& e, const SceneObject*, const std::string&) {
       // The tint is a colour of the sky's material, so the material lookup serves here too once a
       // sky is known to exist; the blend comes from `floats` instead.
       const auto& sky = e.renderSettings().skybox;
       return sky ? materialColor(*sky, "_Tint") : missing("no sky in the scene");
     }},
    {"lensFilter", "the lens filter (drop width, drop height, speed)", true, nullptr, nullptr,
     LookKind::vector,
     [](Engine&, const SceneObject* o, const std::string&) {
       return of<rk::LensFilter>(o, [](const rk::LensFilter& l) {
         // Three separate settings travel as one vector, in the order the row's words give. A
         // single "within" therefore applies to sizes and speed alike.
         return vector({l.dropSizeX, l.dropSizeY, l.speed});
       });
     }},
    {"animatorState", "the animator state", true, nullptr, nullptr, LookKind::text,
     [](Engine&, const SceneObject* o, const std::string&) {
       return of<rk::Animator>(o, [](const rk::Animator& a) { return text(a.currentState()); });
     }},
    {"animatorInteger", "the animator integer", true, "parameter", nullptr, LookKind::number,
     [](Engine&, const SceneObject* o, const std::string& name) {
       return of<rk::Animator>(o,
                               [&](const rk::Animator& a) { return number(a.getInteger(name)); });
     }},
    {"pathMover", "the path mover (moving, paused or off)", true, nullptr, nullptr, LookKind::text,
     [](Engine&, const SceneObject* o, const std::string&) {
       return of<rk::PathMover>(o, pathMoverState);
     }},
};

}  // namespace

const std::vector<LookFact>& lookFacts() {
  return kLooks;
}

const LookFact* lookFactNamed(std::string_view key) {
  // `key` is a string_view, so == compares the characters with l.key and not the pointers.
  for (const auto& l : kLooks)
    if (key == l.key) return &l;
  return nullptr;
}

}  // namespace rickshaw::scenario
