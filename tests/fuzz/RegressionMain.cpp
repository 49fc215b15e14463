// The regression driver of the test build: feeds every file under the given paths to a fuzz
// target's entry, the inputs that once crashed or hung a reader and the shipped files.
//   fuzz_regressions TARGET PATH...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/TextFile.h"
#include "tests/fuzz/FuzzTargets.h"

namespace {

std::vector<std::filesystem::path> filesUnder(const std::vector<std::string>& paths) {
  std::vector<std::filesystem::path> files;
  for (const auto& p : paths) {
    if (std::filesystem::is_regular_file(p)) files.emplace_back(p);
    if (!std::filesystem::is_directory(p)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(p))
      if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_regressions TARGET PATH...\n");
    return 2;
  }
  const rk::fuzz::Entry entry = rk::fuzz::entryNamed(argv[1]);
  if (!entry) {
    std::fprintf(stderr, "fuzz_regressions: no target \"%s\"\n", argv[1]);
    return 2;
  }
  const auto files = filesUnder({argv + 2, argv + argc});
  for (const auto& file : files) {
    std::string why;
    const auto text = rk::readTextFile(file.string(), why);
    if (!text) {
      std::fprintf(stderr, "fuzz_regressions: %s: %s\n", file.c_str(), why.c_str());
      return 1;
    }
    std::printf("%s\n", file.filename().c_str());
    std::fflush(stdout);  // a crash names the input it came from
    entry(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
  }
  std::printf("%zu inputs given to %s, none crashed\n", files.size(), argv[1]);
  return 0;
}
