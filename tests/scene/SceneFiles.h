#pragma once
// Scene files kept in memory, with a small shared catalog, for loading without touching disk.

#include <map>
#include <string>

#include "engine/scene/SceneLoader.h"
#include "tests/CaseName.h"

namespace rktest {

class SceneFiles {
 public:
  SceneFiles();
  void add(const std::string& path, std::string text) { files_[path] = std::move(text); }
  rk::scene::FileReader reader() const;
  rk::scene::LoadResult load(const std::string& path) const {
    return rk::scene::SceneLoader(reader()).load(path);
  }

 private:
  std::map<std::string, std::string> files_;
};

// Every error of a load, one string each.
std::vector<std::string> errorLines(const rk::scene::LoadResult& result);

}  // namespace rktest
