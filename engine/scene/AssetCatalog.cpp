/*
 * Collects the assets declared by one or more catalog files, keeping for each entry where it was
 * declared and which texture it uses. Sections are matched by name, each entry is checked by the
 * rules of its kind, and its data goes into a table for that kind. Problems are added to a list
 * and reading goes on, so one run reports as many as it can. References to textures are checked in
 * a separate pass, to be run once all files have been added, since a texture may be declared after
 * its user.
 */
#include "engine/scene/AssetCatalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "engine/scene/AnimationData.h"
#include "engine/scene/JsonValues.h"

namespace rk::scene {
namespace {

// The kinds a catalog may declare, found through sectionName. A kind left out here is reported as
// an unknown section, and the message in add spells out the same list, so they must change
// together.
constexpr AssetKind kSections[] = {
    AssetKind::Textures,       AssetKind::Sprites, AssetKind::Materials, AssetKind::AudioClips,
    AssetKind::AnimatorStates, AssetKind::Fonts,   AssetKind::Meshes};

// The names checkMesh accepts; its message repeats them in words and must be kept in step.
constexpr const char* kPrimitives[] = {"cube", "sphere", "cylinder", "capsule", "plane",
                                       "quad", "ramp",   "figure",   "rickshaw"};

// The enum's value is the index into entries_, so None must be turned away before this is used, as
// has does.
std::size_t slot(AssetKind kind) {
  return static_cast<std::size_t>(kind);
}

// Checks the form alone and doesn't open the file, so a path to nothing passes here.
std::string checkFileEntry(const Json& v) {
  if (!v.is_object() || !v.contains("file") || !v["file"].is_string())
    return fmt::format("expected {{\"file\": \"...\"}}, found {}", describeJson(v));
  if (const auto* k = unknownKey(v, {"file"})) return fmt::format("unknown key {}", quoted(*k));
  return {};
}

// A file named by a catalog lies relative to the folder of the file that names it.
std::string fileBeside(const std::string& declaringFile, const Json& name) {
  // With a declaring file in "content", the name "img/road.png" gives "content/img/road.png". An
  // absolute name replaces the folder altogether.
  return (std::filesystem::path(declaringFile).parent_path() / name.get<std::string>()).string();
}

// Called once checkMesh has passed.
MeshShape readMesh(const Json& value) {
  MeshShape mesh;
  if (value.contains("primitive")) {
    // A primitive carries its name alone; the vertex and triangle lists stay empty.
    mesh.primitive = value["primitive"].get<std::string>();
    return mesh;
  }
  for (const Json& v : value["vertices"]) {
    Vec3 p;
    // The returned message can be dropped because checkMesh has already read the same values
    // without a problem.
    readVec3(v, p);
    mesh.vertices.push_back(p);
  }
  for (const Json& i : value["triangles"]) mesh.triangles.push_back(i.get<int>());
  return mesh;
}

}  // namespace

// These are the keys as catalogs write them, and add compares against them, so changing one
// changes the file format. The switch has no default, which lets a compiler warn when a new kind
// is missing.
const char* AssetCatalog::sectionName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Textures:
      return "textures";
    case AssetKind::Sprites:
      return "sprites";
    case AssetKind::Materials:
      return "materials";
    case AssetKind::AudioClips:
      return "audioClips";
    case AssetKind::AnimatorStates:
      return "animatorStates";
    case AssetKind::Fonts:
      return "fonts";
    case AssetKind::Meshes:
      return "meshes";
    case AssetKind::None:
      break;
  }
  return "asset";
}

// The wording for error messages; nothing is matched against it.
const char* AssetCatalog::singularName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Textures:
      return "texture";
    case AssetKind::Sprites:
      return "sprite";
    case AssetKind::Materials:
      return "material";
    case AssetKind::AudioClips:
      return "audio clip";
    case AssetKind::AnimatorStates:
      return "animator state set";
    case AssetKind::Fonts:
      return "font";
    case AssetKind::Meshes:
      return "mesh";
    case AssetKind::None:
      break;
  }
  return "asset";
}

// May be called for several files in turn; they share one set of tables. The pointer is the place
// of the sections within the file, and each level adds its key, so an error names the exact entry.
void AssetCatalog::add(const Json& sections, const std::string& file, const std::string& pointer,
                       std::vector<SceneError>& errors) {
  if (!sections.is_object()) {
    errors.push_back({file, pointer, "", "",
                      "expected an object of asset sections, found " + describeJson(sections)});
    return;
  }
  for (auto it = sections.begin(); it != sections.end(); ++it) {
    const std::string at = pointerTo(pointer, it.key());
    const AssetKind* kind = std::find_if(std::begin(kSections), std::end(kSections),
                                         [&](AssetKind k) { return it.key() == sectionName(k); });
    if (kind == std::end(kSections)) {
      errors.push_back({file, at, "", "",
                        fmt::format("unknown asset section {}; the sections are textures, sprites, "
                                    "materials, audioClips, animatorStates, fonts and meshes",
                                    quoted(it.key()))});
      // A section that can't be used is skipped and the others are still read, so their errors
      // show up in the same run.
      continue;
    }
    if (!it.value().is_object()) {
      errors.push_back({file, at, "", "",
                        "expected an object of named assets, found " + describeJson(it.value())});
      continue;
    }
    for (auto e = it.value().begin(); e != it.value().end(); ++e)
      addEntry(*kind, e.key(), e.value(), Entry{file, pointerTo(at, e.key()), ""}, errors);
  }
}

void AssetCatalog::addEntry(AssetKind kind, const std::string& name, const Json& value, Entry where,
                            std::vector<SceneError>& errors) {
  auto& section = entries_[slot(kind)];
  // Names are unique within a kind, across files too. The first declaration stays and the second
  // is dropped before it can touch any table; the same name under another kind is no clash.
  if (auto old = section.find(name); old != section.end()) {
    errors.push_back({where.file, where.pointer, "", "",
                      fmt::format("{} {} is declared twice (first at {}:{})", singularName(kind),
                                  quoted(name), old->second.file, old->second.pointer)});
    return;
  }
  std::string problem;
  switch (kind) {
    case AssetKind::Textures:
      problem = checkFileEntry(value);
      // Stored after the check has passed, so the path table holds no refused entries.
      if (problem.empty()) textureFiles_[name] = fileBeside(where.file, value["file"]);
      break;
    case AssetKind::AudioClips:
      problem = checkFileEntry(value);
      if (problem.empty()) clipFiles_[name] = fileBeside(where.file, value["file"]);
      break;
    case AssetKind::Fonts:
      // Fonts are checked and recorded as declared, but their path isn't kept in a table.
      problem = checkFileEntry(value);
      break;
    case AssetKind::AnimatorStates: {
      std::vector<std::string> names;
      auto motion = std::make_shared<AnimationSet>();
      problem = readAnimationSet(value, names, *motion);
      if (problem.empty()) animatorStates_[name] = std::move(names);
      // Sets given as a plain list have no motion and get no entry here, while their names are
      // still stored above.
      if (problem.empty() && !motion->empty()) animatorMotion_[name] = std::move(motion);
      break;
    }
    case AssetKind::Meshes:
      problem = checkMesh(value);
      if (problem.empty()) meshes_[name] = readMesh(value);
      break;
    case AssetKind::Materials:
      problem = readMaterial(name, value, where);
      break;
    case AssetKind::Sprites:
      if (!value.is_object() || !value.contains("texture") || !value["texture"].is_string())
        problem = "expected {\"texture\": \"...\"}, found " + describeJson(value);
      else if (const auto* k = unknownKey(value, {"texture", "rect"}))
        problem = "unknown key " + quoted(*k);
      else
        where.uses = value["texture"].get<std::string>();
      break;
    case AssetKind::None:
      break;
  }
  // Reported before the entry is moved into the section, since the move would empty the file and
  // pointer used here.
  if (!problem.empty())
    errors.push_back({where.file, where.pointer, "", "",
                      fmt::format("{} {}: {}", singularName(kind), quoted(name), problem)});
  // Refused entries are recorded as well: their name counts as declared, so a sprite using a badly
  // written texture doesn't raise a second, misleading error, and a repeat of the name is still
  // caught.
  section.emplace(name, std::move(where));
}

std::string AssetCatalog::readMaterial(const std::string& name, const Json& value, Entry& where) {
  if (!value.is_object()) return "expected an object, found " + describeJson(value);
  if (const auto* k = unknownKey(value, {"mainTexture", "mainTextureOffset", "colors", "floats"}))
    return "unknown key " + quoted(*k);
  // Built in a local and stored at the very end, so a problem anywhere below leaves no half-read
  // material in the table.
  Material m;
  m.name = name;
  if (value.contains("mainTexture")) {
    if (!value["mainTexture"].is_string())
      return "mainTexture: expected a texture name, found " + describeJson(value["mainTexture"]);
    // Also noted in the entry, so check reports an undeclared texture even when a later key makes
    // this material fail.
    m.mainTexture = where.uses = value["mainTexture"].get<std::string>();
  }
  if (value.contains("mainTextureOffset"))
    if (auto e = readVec2(value["mainTextureOffset"], m.mainTextureOffset); !e.empty())
      return "mainTextureOffset: " + e;
  if (value.contains("colors")) {
    if (!value["colors"].is_object())
      return "colors: expected an object, found " + describeJson(value["colors"]);
    for (auto it = value["colors"].begin(); it != value["colors"].end(); ++it)
      if (auto e = readColor(it.value(), m.colors[it.key()]); !e.empty())
        return fmt::format("colors.{}: {}", it.key(), e);
  }
  if (value.contains("floats")) {
    if (!value["floats"].is_object())
      return "floats: expected an object, found " + describeJson(value["floats"]);
    for (auto it = value["floats"].begin(); it != value["floats"].end(); ++it) {
      double d = 0;
      if (auto e = readFloat(it.value(), d); !e.empty())
        return fmt::format("floats.{}: {}", it.key(), e);
      m.floats[it.key()] = static_cast<float>(d);
    }
  }
  materials_.emplace(name, std::move(m));
  return {};
}

// Accepts one of two forms, a primitive or explicit geometry. The lists of allowed keys keep them
// apart: "primitive" next to "vertices" is refused as an unknown key. Empty arrays pass.
std::string AssetCatalog::checkMesh(const Json& value) {
  if (!value.is_object()) return "expected an object, found " + describeJson(value);
  if (value.contains("primitive")) {
    if (const auto* k = unknownKey(value, {"primitive"})) return "unknown key " + quoted(*k);
    const Json& p = value["primitive"];
    for (const char* known : kPrimitives)
      if (p.is_string() && p.get<std::string>() == known) return {};
    return "primitive: expected one of cube, sphere, cylinder, capsule, plane, quad, ramp, figure, "
           "rickshaw; found " +
           describeJson(p);
  }
  if (const auto* k = unknownKey(value, {"vertices", "triangles"}))
    return "unknown key " + quoted(*k);
  if (!value.contains("vertices") || !value["vertices"].is_array() ||
      !value.contains("triangles") || !value["triangles"].is_array())
    return "expected a \"primitive\", or \"vertices\" and \"triangles\"";
  const Json& vertices = value["vertices"];
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    Vec3 v;
    if (auto e = readVec3(vertices[i], v); !e.empty()) return fmt::format("vertex {}: {}", i, e);
  }
  const Json& triangles = value["triangles"];
  // Six indices make two triangles; seven would leave one index over and are refused.
  if (triangles.size() % 3 != 0) return "triangles: expected three indices per triangle";
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    std::int64_t index = 0;
    if (auto e = readInt(triangles[i], index); !e.empty())
      return fmt::format("triangle index {}: {}", i, e);
    // Indices count from 0, so with 4 vertices 3 is the last one allowed and 4 is refused.
    // readMesh relies on this when it takes the indices over unchecked.
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.size())
      return fmt::format("triangle index {} is {}, past the {} vertices", i, index,
                         vertices.size());
  }
  return {};
}

// Run this after the last add, or a texture from a file not yet added is reported as undeclared. A
// material without a texture has an empty name here and is skipped.
void AssetCatalog::check(std::vector<SceneError>& errors) const {
  for (AssetKind kind : {AssetKind::Sprites, AssetKind::Materials})
    for (const auto& [name, e] : entries_[slot(kind)])
      if (!e.uses.empty() && !has(AssetKind::Textures, e.uses))
        errors.push_back({e.file, e.pointer, "", "",
                          fmt::format("{} {} uses texture {}, which the catalog does not declare",
                                      singularName(kind), quoted(name), quoted(e.uses))});
}

// Tells whether the name was declared, not whether its entry was good: a refused one counts too.
bool AssetCatalog::has(AssetKind kind, const std::string& name) const {
  return kind != AssetKind::None && entries_[slot(kind)].count(name) > 0;
}

// Null for an unknown set and also for a refused one, even though has is true for the latter. The
// list belongs to the catalog, so the pointer must not outlive it.
const std::vector<std::string>* AssetCatalog::animatorStates(const std::string& name) const {
  auto it = animatorStates_.find(name);
  return it == animatorStates_.end() ? nullptr : &it->second;
}

}  // namespace rk::scene
