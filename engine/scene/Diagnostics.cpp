/*
 * Keeps errors in the order they are filed, each with its place and plan node, and completes them
 * in finish, which returns a copy and leaves the stored list as it was.
 */
#include "engine/scene/Diagnostics.h"

namespace rk::scene {

void Diagnostics::add(const Place& place, int node, std::string field, std::string message) {
  // A file index out of range falls back to the first file, so the plan must hold at least one.
  const std::string& file =
      place.file >= 0 && static_cast<std::size_t>(place.file) < plan_.files.size()
          ? plan_.files[static_cast<std::size_t>(place.file)]
          : plan_.files.front();
  errors_.push_back({SceneError{file, "", "", std::move(field), std::move(message)}, node, place});
}

std::vector<SceneError> Diagnostics::finish() const {
  std::vector<const Json*> documents;
  for (const auto& d : plan_.documents) documents.push_back(d.get());
  PointerFinder pointers(documents);
  // All places are registered before the first pointer is asked for.
  for (const auto& e : errors_)
    if (e.place) pointers.want(*e.place);
  std::vector<SceneError> out;
  out.reserve(errors_.size());
  for (const auto& [e, node, place] : errors_) {
    out.push_back(e);
    if (place) out.back().place = pointers.pointer(*place);
    if (node >= 0 && static_cast<std::size_t>(node) < plan_.nodes.size())
      out.back().objectPath = plan_.pathOf(node);
  }
  return out;
}

}  // namespace rk::scene
