// Assembles the seed corpora in CORPUS/<target>/: the shipped files given as TARGET=FILE, and
// what the game writes itself: the settings file and the key bindings as a first run writes them,
// a journal of the game's events, and the command lines of a list (one a line, arguments split on
// spaces), NUL-separated.
//   fuzz_seeds CORPUS COMMAND_LINES [TARGET=FILE...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/UserSettings.h"
#include "engine/SettingsFile.h"
#include "engine/window/KeyBindings.h"
#include "platform/AnalyticsService.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

// The readers write their defaults where there is no file; a fresh file each time.
void writeDefaults(const fs::path& corpus) {
  fs::remove(corpus / "settings" / "settings.conf");
  (void)rk::readSettingsFile(corpus / "settings" / "settings.conf",
                             rickshaw::app::userSettingSpecs());
  fs::remove(corpus / "key_bindings" / "keys.json");
  (void)rk::window::loadKeyBindings(corpus / "key_bindings" / "keys.json");
}

void writeJournal(const fs::path& corpus) {
  fs::create_directories(corpus / "journal");
  const fs::path file = corpus / "journal" / "events.jsonl";
  fs::remove(file);
  rk::Log log;
  rk::analyticsService journal(file.string(), log);
  for (const char* event : {"gameplay_city_level1", "complete_city_level1", "fail_highway_level3",
                            "rewarded_video_complete"})
    journal.logEvent(event);
}

bool writeCommandLines(const fs::path& corpus, const fs::path& list) {
  std::ifstream in(list);
  if (!in) return false;
  fs::create_directories(corpus / "command_line");
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string input;
    for (std::string w; words >> w;) input += (input.empty() ? "" : std::string(1, '\0')) + w;
    std::ofstream(corpus / "command_line" / ("line" + std::to_string(++n)), std::ios::binary)
        << input;
  }
  return true;
}

}  // namespace

// Copies FILE to CORPUS/TARGET/, named with its folder too: two folders hold a catalog.json.
bool copyShipped(const fs::path& corpus, const std::string& given) {
  const auto eq = given.find('=');
  if (eq == std::string::npos) return false;
  const fs::path file = given.substr(eq + 1);
  const fs::path folder = corpus / given.substr(0, eq);
  fs::create_directories(folder);
  std::error_code ec;
  fs::copy_file(file,
                folder / (file.parent_path().filename().string() + "-" + file.filename().string()),
                fs::copy_options::overwrite_existing, ec);
  return !ec;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS COMMAND_LINES [TARGET=FILE...]\n");
    return 2;
  }
  const fs::path corpus = argv[1];
  for (int i = 3; i < argc; ++i)
    if (!copyShipped(corpus, argv[i])) {
      std::fprintf(stderr, "fuzz_seeds: cannot copy %s\n", argv[i]);
      return 1;
    }
  writeDefaults(corpus);
  writeJournal(corpus);
  if (!writeCommandLines(corpus, argv[2])) {
    std::fprintf(stderr, "fuzz_seeds: cannot read %s\n", argv[2]);
    return 1;
  }
  return 0;
}
