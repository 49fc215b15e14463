#pragma once
// The user's settings file: one "key = value" a line, "#" starts a comment, an empty value keeps
// the default. It lives in the user's config folder; the first run writes it with every known key,
// its meaning and its default, so a user sees what can be set. A file with a mistake is reported
// (file, line, key) and none of it is used: the game starts with the defaults.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/UserFolders.h"  // userConfigFolder(): where the file lives

namespace rk {

struct SettingSpec {
  std::string key;
  std::string what;                  // one line, written above the key
  std::string fallback;              // the value written on first use; may be empty
  bool webAddress = false;           // http:// or https:// only
  std::vector<std::string> choices;  // when not empty, the value must be one of these
};

struct SettingsFileRead {
  std::map<std::string, std::string> values;  // the keys given a value; empty after an error
  std::vector<std::string> errors;            // "FILE:LINE: ..." each
  bool written = false;                       // the file did not exist and was written
};

// What is wrong with a value for the setting, in words; empty when it is allowed.
std::string settingValueProblem(const SettingSpec& spec, const std::string& value);

// The file's text as the first run writes it.
std::string defaultSettingsText(const std::vector<SettingSpec>& specs);

// Reads `file`; writes the defaults there first when it does not exist (a failed write is an
// error too, and the defaults are used).
SettingsFileRead readSettingsFile(const std::filesystem::path& file,
                                  const std::vector<SettingSpec>& specs);

// The settings every engine made from now on starts with (those read from the user's file).
void setStartingSettings(std::map<std::string, std::string> values);
const std::map<std::string, std::string>& startingSettings();

}  // namespace rk
