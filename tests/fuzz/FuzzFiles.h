#pragma once
// What the fuzz targets read besides their input: the shipped assets, held in memory, and a
// scratch folder of the run's own for the readers that only read from disk.

#include <filesystem>
#include <map>
#include <string>

#include "engine/scene/JsonFile.h"

namespace rk::fuzz {

// The shipped catalog and scenes, read once.
class ShippedAssets {
 public:
  static const ShippedAssets& instance();
  const std::string& folder() const { return folder_; }
  // Reads the shipped files, with `text` in place of the file at `path`; any other file is
  // missing, so that a fuzzed catalog path never reads the rest of the disk.
  rk::scene::FileReader readerWith(const std::string& path, const std::string& text) const;

 private:
  ShippedAssets();
  std::string folder_;
  std::map<std::string, std::string> files_;  // by lexically normal path
};

// Writes the input to `name` in the run's scratch folder (the same file each time) and returns
// its path.
std::filesystem::path scratchFile(const std::string& name, const std::string& text);

}  // namespace rk::fuzz
