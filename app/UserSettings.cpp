/*
 * Holds the table of settings a player may edit and loads their values as the ones engines start
 * with. The table drives the reading of settings.conf, and problems are told on stderr without
 * stopping the game.
 */
#include "app/UserSettings.h"

#include <cstdio>

#include "state/settingKeys.h"

namespace rickshaw::app {

const std::vector<rk::SettingSpec>& userSettingSpecs() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<rk::SettingSpec> specs = {
      {setting::storePage,
       "The game's page in the application store, opened by the rate buttons.",
       "",
       true,
       {}},
      {setting::developerPage,
       "The maker's page in the application store (more games).",
       "",
       true,
       {}},
      {setting::otherGamePage, "Another game's page in the application store.", "", true, {}},
      {setting::privacyPage,
       "The privacy-policy page, opened from the menu and the consent panel.",
       "",
       true,
       {}},
      {setting::pushAppId,
       "The push-notification service's application identifier.",
       "",
       false,
       {}},
      {setting::pushPermission,
       "The answer to the push permission prompt: granted or denied.",
       "granted",
       false,
       {"granted", "denied"}},
  };
  return specs;
}

// Call it before creating the engine that should see these values; they are starting settings.
void readUserSettings() {
  const auto folder = rk::userConfigFolder();
  if (folder.empty()) return;  // no home folder: the defaults
  const auto file = folder / "settings.conf";
  const rk::SettingsFileRead read = rk::readSettingsFile(file, userSettingSpecs());
  for (const auto& e : read.errors) std::fprintf(stderr, "error: %s\n", e.c_str());
  if (!read.errors.empty())
    std::fprintf(stderr,
                 "note: the settings file %s is not used; the game starts with the "
                 "default settings\n",
                 file.string().c_str());
  else if (read.written)
    std::fprintf(stderr, "note: the default settings were written to %s\n", file.string().c_str());
  // Runs after errors as well, so it relies on read.values holding the defaults when the file was
  // refused.
  rk::setStartingSettings(read.values);
}

}  // namespace rickshaw::app
