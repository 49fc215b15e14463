/*
 * Finds a scene file on disk and counts the career levels of its gameplay controller. The count
 * can be taken from the raw JSON, where nothing has been checked yet, or from a scene plan already
 * read. Failures come back as an empty optional, with a reason where the caller passes a string
 * for it.
 */
#include "app/play/SceneLookup.h"

#include <fmt/format.h>

#include <filesystem>

#include "engine/scene/JsonFile.h"
#include "engine/scene/ScenePlan.h"

namespace rickshaw::play {

namespace {

// The first "gameplay" component anywhere in the object tree, with its levels.
const rk::scene::Json* gameplayLevels(const rk::scene::Json& objects) {
  // An object's own components are looked at before its children, and objects in file order. A
  // gameplay component without "levels" does not end the search. The pointer returned leads into
  // the given JSON, which must outlive it.
  if (!objects.is_array()) return nullptr;
  for (const auto& o : objects) {
    if (!o.is_object()) continue;
    if (o.contains("components") && o["components"].is_array())
      for (const auto& c : o["components"])
        // Read before the loader has checked the file: any value may be of any kind here.
        if (c.is_object() && c.contains("type") && c["type"] == "gameplay" && c.contains("levels"))
          return &c["levels"];
    if (o.contains("children"))
      if (const auto* found = gameplayLevels(o["children"])) return found;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> findSceneFile(const std::string& path, const std::string& sourceDir,
                                         std::string& why) {
  // With an error code the checks do not throw: a path that cannot be examined counts as not
  // found.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return path;
  const std::filesystem::path inSource = std::filesystem::path(sourceDir) / path;
  // Joining an absolute path to a folder gives that same path again, so it is not tried twice.
  if (!std::filesystem::path(path).is_absolute() && std::filesystem::is_regular_file(inSource, ec))
    return inSource.lexically_normal().string();
  why =
      fmt::format("no scene file \"{}\" (looked in the current folder and in {})", path, sourceDir);
  return std::nullopt;
}

std::optional<int> careerLevelCount(const std::string& sceneFile, std::string& why) {
  const auto json = rk::scene::readJson(sceneFile, rk::scene::diskReader());
  if (json.error) return why = json.error->toString(), std::nullopt;
  const auto* levels = json.root.is_object() && json.root.contains("objects")
                           ? gameplayLevels(json.root["objects"])
                           : nullptr;
  // The search stops at the first "levels" it meets, so an empty list or a value of another kind
  // there is a failure, even if a later component has a good one.
  if (!levels || !levels->is_array() || levels->empty()) {
    why = fmt::format("{}: no gameplay controller with career levels", sceneFile);
    return std::nullopt;
  }
  return static_cast<int>(levels->size());
}

// Here a controller with no level targets is passed over and the search goes on to the next.
std::optional<int> careerLevelCount(const rk::scene::ScenePlan& plan) {
  for (const auto& node : plan.nodes)
    for (const auto& c : node.components())
      if (c.type->name == "gameplay")
        if (const auto* levels = c.field("levels"); levels && !levels->targets.empty())
          return static_cast<int>(levels->targets.size());
  return std::nullopt;
}

}  // namespace rickshaw::play
