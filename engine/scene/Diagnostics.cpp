#include "engine/scene/Diagnostics.h"

namespace rk::scene {

void Diagnostics::add(const Place& place, int node, std::string field, std::string message) {
  const std::string& file =
      place.file >= 0 && static_cast<std::size_t>(place.file) < plan_.files.size()
          ? plan_.files[static_cast<std::size_t>(place.file)]
          : plan_.files.front();
  errors_.push_back(
      {SceneError{file, place.pointer, "", std::move(field), std::move(message)}, node});
}

std::vector<SceneError> Diagnostics::finish() const {
  std::vector<SceneError> out;
  out.reserve(errors_.size());
  for (const auto& [e, node] : errors_) {
    out.push_back(e);
    if (node >= 0 && static_cast<std::size_t>(node) < plan_.nodes.size())
      out.back().objectPath = plan_.nodes[static_cast<std::size_t>(node)].path;
  }
  return out;
}

}  // namespace rk::scene
