#pragma once
// A scene read from a file. prepare() loads and checks the whole file (and its catalog); only a
// file without errors is built, so a bad file leaves the running scene as it was. When the files
// read the last time still hold the same text, prepare() keeps the plan made from them: a scene
// loaded again and again (each level of a career) is parsed and checked once.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/SceneLoader.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

namespace rk::scene {

class SceneFileSource final : public SceneSource {
 public:
  explicit SceneFileSource(std::string path, FileReader reader = diskReader())
      : path_(std::move(path)), reader_(std::move(reader)) {}

  // Every error of the file, one per line, in `error`.
  bool prepare(std::string& error) override;
  void build(Engine& engine) override;
  const std::vector<SceneError>& errors() const { return errors_; }
  // What the last successful prepare() read; null before it or after a failed one.
  const ScenePlan* plan() const { return plan_.get(); }

 private:
  // Whether every file still holds what the plan was made from; the first that does not is
  // handed back in `changed`, so that the load that follows need not read it again.
  bool unchanged(std::optional<std::pair<std::string, FileText>>& changed) const;

  std::string path_;
  FileReader reader_;
  std::unique_ptr<ScenePlan> plan_;
  std::vector<std::pair<std::string, std::string>> read_;  // each file the plan was made from
  std::vector<SceneError> errors_;
};

// Makes the plan's objects in the engine (which should be building a scene, so that hooks wait
// for the whole tree). Cannot fail: everything was checked when the plan was made.
void instantiate(const ScenePlan& plan, Engine& engine);

}  // namespace rk::scene
