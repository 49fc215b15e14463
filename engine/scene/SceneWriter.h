#pragma once
// Writes a scene built in code as a scene file that loads back to the same tree and fields.
// Fields at their default are left out, and references are written as paths (or as an id where
// a path would name more than one object), so that a change reads well in a diff.

#include <string>
#include <vector>

#include "engine/scene/JsonFile.h"
#include "platform/Engine.h"

namespace rk::scene {

// Keys in the order written (name first, type first), for files that read well.
using OrderedJson = nlohmann::ordered_json;

struct WriteOptions {
  std::string sceneName;
  std::string catalog;  // written as the file's "catalog" when set
};

OrderedJson writeScene(const std::vector<const SceneObject*>& roots, const RenderSettings* render,
                       const WriteOptions& options);
// Every object of the engine's scene, and its render settings.
OrderedJson writeScene(const Engine& engine, const WriteOptions& options);

}  // namespace rk::scene
