#pragma once
// The assets scenes refer to by name: textures, sprites, materials, audio clips, animator state
// sets, fonts and meshes. Declared once (the shared catalog file, or a scene's own "assets"), and
// checked as they are added.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/JsonFile.h"
#include "platform/Animation.h"
#include "platform/FieldInfo.h"
#include "platform/Render.h"

namespace rk::scene {

class AssetCatalog {
 public:
  // Adds the sections of one catalog object; `pointer` is where that object sits in `file`.
  void add(const Json& sections, const std::string& file, const std::string& pointer,
           std::vector<SceneError>& errors);
  // Cross-checks between entries (a sprite's texture, a material's texture); call once all
  // sections are in.
  void check(std::vector<SceneError>& errors) const;

  bool has(AssetKind kind, const std::string& name) const;
  const std::vector<std::string>* animatorStates(const std::string& name) const;
  // The sets whose states move something, by name.
  const std::map<std::string, std::shared_ptr<const AnimationSet>>& animatorMotion() const {
    return animatorMotion_;
  }
  // The declared materials, by name; each load makes its own shared copies.
  const std::map<std::string, Material>& materials() const { return materials_; }
  const std::map<std::string, MeshShape>& meshes() const { return meshes_; }
  // Texture files by name, each relative to the folder of the file that declared it.
  const std::map<std::string, std::string>& textureFiles() const { return textureFiles_; }
  const std::map<std::string, std::string>& clipFiles() const { return clipFiles_; }

  // "materials" for AssetKind::Materials, and so on; "asset" for None.
  static const char* sectionName(AssetKind kind);
  // "material", "audio clip", ...
  static const char* singularName(AssetKind kind);

 private:
  struct Entry {
    std::string file, pointer;
    std::string uses;  // the texture a sprite or material names
  };
  void addEntry(AssetKind kind, const std::string& name, const Json& value, Entry where,
                std::vector<SceneError>& errors);
  std::string readMaterial(const std::string& name, const Json& value, Entry& where);
  static std::string checkMesh(const Json& value);

  std::map<std::string, Entry> entries_[8];  // by AssetKind
  std::map<std::string, Material> materials_;
  std::map<std::string, MeshShape> meshes_;
  std::map<std::string, std::string> textureFiles_;
  std::map<std::string, std::string> clipFiles_;
  std::map<std::string, std::vector<std::string>> animatorStates_;
  std::map<std::string, std::shared_ptr<const AnimationSet>> animatorMotion_;
};

}  // namespace rk::scene
