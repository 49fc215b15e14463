/*
 * Reads the user's settings file and checks each line against the list of known settings.
 * parseLine adds either a value or an error to the shared result and goes on after a mistake, so
 * one read reports them all; any error then empties the values. The starting settings are a
 * separate map for the whole process, which reading a file does not fill: the caller has to hand
 * the values over.
 */
#include "engine/SettingsFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace rk {

namespace {

// Far more than every key with a long address; a bigger file is not a settings file.
constexpr std::uintmax_t kLargestFile = 64 * 1024;

std::string trimmed(const std::string& s) {
  // Counting \r as blank lets files with Windows line ends read the same.
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + quoted(n);
  return out;
}

// The pointer leads into specs, so it is good only while that vector is unchanged; null means an
// unknown key.
const SettingSpec* specOf(const std::vector<SettingSpec>& specs, const std::string& key) {
  for (const auto& s : specs)
    if (s.key == key) return &s;
  return nullptr;
}

void parseLine(const std::string& raw, const std::string& where,
               const std::vector<SettingSpec>& specs, SettingsFileRead& r) {
  const std::string line = trimmed(raw);
  if (line.empty() || line[0] == '#') return;
  // Split at the first "=", so a value may contain more of them: "k = a=b" gives the key k and the
  // value "a=b".
  const auto eq = line.find('=');
  if (eq == std::string::npos) {
    r.errors.push_back(where + ": expected \"key = value\", found " + quoted(line));
    return;
  }
  const std::string key = trimmed(line.substr(0, eq));
  const std::string value = trimmed(line.substr(eq + 1));
  const SettingSpec* spec = specOf(specs, key);
  std::vector<std::string> known;
  for (const auto& s : specs) known.push_back(s.key);
  if (!spec) {
    r.errors.push_back(where + ": unknown key " + quoted(key) + "; the keys are " + listed(known));
    return;
  }
  if (r.values.count(key)) {
    r.errors.push_back(where + ": key " + quoted(key) + " is given a second time");
    return;
  }
  // Tested after the key, so an unknown key is an error even without a value. Nothing is stored,
  // and the key stays absent from the result.
  if (value.empty()) return;  // the default
  if (const std::string why = settingValueProblem(*spec, value); !why.empty()) {
    r.errors.push_back(where + ": key " + quoted(key) + ": " + why + ", found " + quoted(value));
    return;
  }
  r.values[key] = value;
}

// Built on the first call, so it is ready even if another file's static initialiser uses it.
std::map<std::string, std::string>& starting() {
  static std::map<std::string, std::string> values;
  return values;
}

}  // namespace

// A setting with neither webAddress nor choices accepts any value.
std::string settingValueProblem(const SettingSpec& spec, const std::string& value) {
  if (spec.webAddress && ((value.rfind("https://", 0) != 0 && value.rfind("http://", 0) != 0) ||
                          value.find_first_of(" \t") != std::string::npos))
    return "not a web address (one that starts with https:// or http://, without spaces)";
  if (!spec.choices.empty() &&
      std::find(spec.choices.begin(), spec.choices.end(), value) == spec.choices.end())
    return "expected one of " + listed(spec.choices);
  return {};
}

std::string defaultSettingsText(const std::vector<SettingSpec>& specs) {
  std::string text =
      "# Rickshaw settings, read when the game starts. One \"key = value\" a line; a line that\n"
      "# starts with # is a comment; an empty value keeps the game's own default.\n";
  for (const auto& s : specs) {
    text += "\n# " + s.what + "\n";
    // A fallback "on" gives "key = on"; an empty one gives "key =", which parseLine reads back as
    // the default.
    text += s.key + " =" + (s.fallback.empty() ? "" : " " + s.fallback) + "\n";
  }
  return text;
}

SettingsFileRead readSettingsFile(const std::filesystem::path& file,
                                  const std::vector<SettingSpec>& specs) {
  SettingsFileRead r;
  const std::string name = file.string();
  std::error_code ec;
  // When the check itself fails, ec is set and nothing is written, so a file that may exist is not
  // overwritten.
  if (!std::filesystem::exists(file, ec) && !ec) {
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file);
    out << defaultSettingsText(specs);
    // Closing flushes the text, so a late write error shows in the test below.
    out.close();
    if (ec || !out) {
      r.errors.push_back(name + ": the default settings could not be written" +
                         (ec ? " (" + ec.message() + ")" : std::string()));
      return r;
    }
    // A fresh file is then read like any other, so its non-empty defaults end up in values.
    r.written = true;
  }
  if (!std::filesystem::is_regular_file(file, ec))
    return r.errors.push_back(name + ": not a regular file"), r;
  // A failed file_size returns the largest possible number, so that case is refused here too.
  if (std::filesystem::file_size(file, ec) > kLargestFile)
    return r.errors.push_back(fmt::format("{}: larger than {} KiB; not a settings file", name,
                                          kLargestFile / 1024)),
           r;
  std::ifstream in(file);
  if (!in) return r.errors.push_back(name + ": cannot be read"), r;
  int number = 0;
  // Blank and comment lines are counted too, so the numbers match those in an editor, from 1.
  for (std::string line; std::getline(in, line);)
    parseLine(line, fmt::format("{}:{}", name, ++number), specs, r);
  if (!r.errors.empty()) r.values.clear();
  return r;
}

void setStartingSettings(std::map<std::string, std::string> values) {
  starting() = std::move(values);
}

const std::map<std::string, std::string>& startingSettings() {
  return starting();
}

}  // namespace rk
