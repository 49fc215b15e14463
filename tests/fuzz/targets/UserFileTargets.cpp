// The files of the player's config and data folders: the settings, the key bindings and the
// analytics journal.
#include <cstdio>
#include <cstdlib>

#include "app/Events.h"
#include "app/UserSettings.h"
#include "engine/SettingsFile.h"
#include "engine/window/KeyBindings.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzTargets.h"

namespace rk::fuzz {

int settingsFile(const std::uint8_t* data, std::size_t size) {
  const auto file = scratchFile("settings.conf", textOf(data, size));
  (void)rk::readSettingsFile(file, rickshaw::app::userSettingSpecs());
  return 0;
}

int keyBindingsFile(const std::uint8_t* data, std::size_t size) {
  (void)rk::window::loadKeyBindings(scratchFile("keys.json", textOf(data, size)));
  return 0;
}

int eventJournal(const std::uint8_t* data, std::size_t size) {
  static std::FILE* const nowhere = std::fopen("/dev/null", "w");
  if (!nowhere) std::abort();
  // fmemopen needs a byte to open; an empty journal is an empty buffer of one.
  std::string text = textOf(data, size);
  std::FILE* in = fmemopen(text.empty() ? nullptr : text.data(), text.size(), "r");
  if (!in) in = std::tmpfile();
  rickshaw::app::listEvents(in, "events.jsonl", nowhere, nowhere);
  std::fclose(in);
  return 0;
}

}  // namespace rk::fuzz
