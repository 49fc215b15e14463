/*
 * Looks the address up on each call, lets the device decide whether to open it, and turns a
 * refusal into a logged warning and false.
 */
#include "state/links.h"

#include <string>

namespace rickshaw {

bool openLink(rk::Engine& engine, const char* settingKey, std::string_view what) {
  const std::string address = engine.settings().get(settingKey, "");
  if (engine.device().openUrl(address)) return true;
  engine.log().warning(std::string(what) + ": no web address is set (" + settingKey + ")");
  return false;
}

}  // namespace rickshaw
