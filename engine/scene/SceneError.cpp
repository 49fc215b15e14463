#include "engine/scene/SceneError.h"

#include <nlohmann/json.hpp>

#include "engine/TextFile.h"

namespace rk::scene {

std::string SceneError::toString() const {
  std::string out = file;
  if (!place.empty()) out += ":" + place;
  out += ": ";
  if (!objectPath.empty()) out += "'" + objectPath + "' ";
  if (!field.empty()) out += field + ": ";
  out += message;
  // Names come from the file itself; never let one break the line or drive the terminal.
  return printable(out);
}

std::string joinErrors(const std::vector<SceneError>& errors) {
  std::string out;
  for (const auto& e : errors) {
    if (!out.empty()) out += '\n';
    out += e.toString();
  }
  return out;
}

std::string quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace rk::scene
