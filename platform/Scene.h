#pragma once
// The game's scenes, by name and by position in the list.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rk {

class Engine;

// Builds one scene. Everything that can fail happens in prepare(), before the running scene is
// unloaded, so a scene that cannot be built leaves the current one running.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Returns false and fills `error` when the scene cannot be built.
  virtual bool prepare(std::string& error) = 0;
  // Creates the scene's objects; called only after a successful prepare().
  virtual void build(Engine& engine) = 0;
};

// A scene written in code (tests, the built-in demo).
class CodeScene final : public SceneSource {
 public:
  explicit CodeScene(std::function<void(Engine&)> builder) : builder_(std::move(builder)) {}
  bool prepare(std::string&) override { return true; }
  void build(Engine& engine) override { builder_(engine); }

 private:
  std::function<void(Engine&)> builder_;
};

class SceneList {
 public:
  void add(std::string name, std::shared_ptr<SceneSource> source);
  void add(std::string name, std::function<void(Engine&)> builder) {
    add(std::move(name), std::make_shared<CodeScene>(std::move(builder)));
  }
  // -1 when there is no scene of that name.
  int indexOf(const std::string& name) const;
  std::size_t size() const { return entries_.size(); }
  const std::string& name(std::size_t index) const { return entries_.at(index).name; }
  SceneSource& source(std::size_t index) const { return *entries_.at(index).source; }

 private:
  struct Entry {
    std::string name;
    std::shared_ptr<SceneSource> source;
  };
  std::vector<Entry> entries_;
};

}  // namespace rk
