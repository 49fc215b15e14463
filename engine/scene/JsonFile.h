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

// A file's text, or nothing (with why, when known) when it cannot be read.
struct FileText {
  std::optional<std::string> text;
  std::string why;
  FileText(std::optional<std::string> t) : text(std::move(t)) {}  // NOLINT: readers return text
  FileText(std::nullopt_t, std::string reason) : why(std::move(reason)) {}
};
// Returns a file's text. Tests give files from memory.
using FileReader = std::function<FileText(const std::string& path)>;
// Regular files only, up to rk::kMaxTextFileBytes (engine/TextFile.h).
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
