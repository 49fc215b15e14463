#pragma once
// Collects the errors of one load. Errors about an object are filed against its plan node, and
// get the object's path once every object is named (a prefab instance renames its root last);
// where in the file each one is written is worked out then too.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/SceneError.h"
#include "engine/scene/ScenePlan.h"

namespace rk::scene {

class Diagnostics {
 public:
  explicit Diagnostics(ScenePlan& plan) : plan_(plan) {}

  void error(const Place& place, std::string message) { add(place, -1, {}, std::move(message)); }
  void error(const Place& place, int node, std::string field, std::string message) {
    add(place, node, std::move(field), std::move(message));
  }
  // A finished error from elsewhere (a file that failed to parse).
  void error(SceneError e) { errors_.push_back({std::move(e), -1, std::nullopt}); }
  bool empty() const { return errors_.empty(); }
  std::size_t count() const { return errors_.size(); }

  // The errors in the order found, with their JSON pointers and object paths filled in.
  std::vector<SceneError> finish() const;

 private:
  void add(const Place& place, int node, std::string field, std::string message);

  struct Pending {
    SceneError error;
    int node;
    std::optional<Place> place;  // none: the error has its place already
  };
  ScenePlan& plan_;
  std::vector<Pending> errors_;
};

}  // namespace rk::scene
