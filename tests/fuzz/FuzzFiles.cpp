/*
 * Gives fuzz targets their files without letting an input choose what is read from disk. The
 * shipped JSON files are loaded once into a map keyed by normalised path, and readers answer from
 * that map with one file replaced by the input. Input for code that needs a real file is written
 * to a scratch folder shared by the whole run.
 */
#include "tests/fuzz/FuzzFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/ScratchFolder.h"
#include "engine/TextFile.h"

namespace rk::fuzz {
namespace {

// Works on the text alone and never touches the disk: "a/./b/../c.json" becomes "a/c.json".
std::string normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

const ShippedAssets& ShippedAssets::instance() {
  static const ShippedAssets assets;
  return assets;
}

ShippedAssets::ShippedAssets() : folder_(RK_SOURCE_DIR "/assets") {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string why;
    if (auto text = rk::readTextFile(entry.path().string(), why))
      files_[normal(entry.path().string())] = std::move(*text);
  }
}

rk::scene::FileReader ShippedAssets::readerWith(const std::string& path,
                                                const std::string& text) const {
  // The text is captured by reference, so the caller's string must outlive the reader; the path is
  // copied.
  return [this, replaced = normal(path), &text](const std::string& file) -> rk::scene::FileText {
    const std::string wanted = normal(file);
    if (wanted == replaced) return std::optional<std::string>(text);
    if (const auto found = files_.find(wanted); found != files_.end())
      return std::optional<std::string>(found->second);
    return {std::nullopt, "No such file or directory"};
  };
}

std::filesystem::path scratchFile(const std::string& name, const std::string& text) {
  static const rk::ScratchFolder folder("fuzz");
  if (!folder.made()) {
    std::fprintf(stderr, "fuzz: %s\n", folder.error().c_str());
    std::abort();
  }
  const auto path = folder.path() / name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned. Truncating removes the tail of a longer earlier input.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

}  // namespace rk::fuzz
