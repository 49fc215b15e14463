#pragma once
// Reading one JSON file of scenes or assets: a missing file, bad syntax or nesting deep enough to
// be hostile all end in one SceneError with the line and column.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/scene/SceneError.h"

namespace rk::scene {

using Json = nlohmann::json;

// Returns a file's text, or nothing when it cannot be read. Tests give files from memory.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;
FileReader diskReader();

// Deeper than this and the file is refused before it is parsed.
inline constexpr int kMaxJsonDepth = 128;

struct JsonFile {
  Json root;
  std::optional<SceneError> error;
};

JsonFile parseJson(const std::string& file, const std::string& text);
JsonFile readJson(const std::string& file, const FileReader& reader);

// "/objects/3" + "name" gives "/objects/3/name" (with '~' and '/' escaped).
std::string pointerTo(const std::string& pointer, const std::string& key);
std::string pointerTo(const std::string& pointer, std::size_t index);

// How a designer would name a JSON value in an error: "a string \"fast\"", "an array", ...
std::string describeJson(const Json& value);

}  // namespace rk::scene
