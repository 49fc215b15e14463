#pragma once
// Loads a scene file in two phases, all or nothing: first every object is made (prefabs
// expanded, overrides applied), then every field is checked and every reference resolved. The
// result is a plan ready to build, or every error found in the file and its catalog.
//
// A scene file:
//   {
//     "scene": "city",                  the name its contract is checked against
//     "catalog": "../catalog.json",     shared assets and prefabs, relative to this file
//     "assets": { "materials": {...} }, assets of this scene only
//     "prefabs": { "pickupPoint": {object} },
//     "render": { "fogColor": [..], "ambientLight": [..], "skybox": "sky" },
//     "objects": [ {object}, ... ]
//   }
// An object: { "name", "id", "tag", "layer", "active", "transform": {"position", "rotation"
// (degrees), "scale"}, "components": [{"type": "Text", "enabled": true, field: value...}],
// "children": [...] }. A prefab instance: { "prefab": "pickupPoint", the same keys to replace the
// prefab root's, "overrides": {"marker#BoxCollider": {"size": [2, 1, 2]}, "guide": {"active":
// false}}, "children" and "components" to add }.
// Interface objects sit under an object with a "Canvas" ("referenceResolution": [1280, 720], the
// screen size its layout is written for) and place themselves with a "UiRect" ("anchorMin",
// "anchorMax", "pivot": fractions, 0 to 1 from the top-left; "position", "size": canvas units);
// see platform/Ui.h.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/JsonFile.h"
#include "engine/scene/ScenePlan.h"

namespace rk::scene {

struct LoadResult {
  std::unique_ptr<ScenePlan> plan;  // set only when there are no errors
  std::vector<SceneError> errors;
};

class SceneLoader {
 public:
  explicit SceneLoader(FileReader reader = diskReader()) : reader_(std::move(reader)) {}
  LoadResult load(const std::string& path) const;
  // The same, from text already in memory (named `path` in errors).
  LoadResult loadText(const std::string& path, const std::string& text) const;

 private:
  FileReader reader_;
};

}  // namespace rk::scene
