/*
 * Reads the play settings of a scene from JSON into typed settings plus a list of errors. The file
 * is parsed once, then its autopilot, levels and menu sections are checked one by one, and each
 * problem is added to the same list with a JSON pointer to its place. Reading goes on after most
 * problems, so one run can report several mistakes. The settings may be partly filled when there
 * are errors, so callers must look at the error list before using them.
 */
#include "app/play/PlaySettings.h"

#include <filesystem>

#include "app/scenario/ScenarioReader.h"
#include "engine/scene/JsonFile.h"

namespace rickshaw::play {

namespace {

using rk::scene::Json;
using Errors = std::vector<rk::scene::SceneError>;

// Fills `out` as it goes and reports into `errors`, so a faulty menu leaves the good entries in
// place beside the errors. Only a value that is no object, or a missing "buttons" object, ends the
// reading early.
void readMenu(const Json& v, const std::string& file, const std::string& at,
              autopilot::MenuPilotSettings& out, Errors& errors) {
  // `where` is relative to the menu: "/cash" under "/menu" is reported at "/menu/cash", and ""
  // means the menu object itself.
  const auto error = [&](const std::string& where, const std::string& message) {
    errors.push_back({file, at + where, "", "", message});
  };
  if (!v.is_object()) return error("", "expected an object, found " + rk::scene::describeJson(v));
  // The key is looked up with contains() first, because operator[] on a const Json must not be
  // given a missing key.
  const auto label = [&](const char* name, std::string& into) {
    if (!v.contains(name))
      error("",
            std::string("missing \"") + name + "\": the path of the store's " + name + " label");
    else if (!v[name].is_string() || v[name].get<std::string>().empty())
      error(std::string("/") + name,
            "expected an object path, found " + rk::scene::describeJson(v[name]));
    else
      into = v[name].get<std::string>();
  };
  for (const auto& [key, value] : v.items())
    if (key != "buttons" && key != "cash" && key != "price" && key != "reactionSeconds")
      error("/" + key,
            "unknown key \"" + key +
                "\"; expected one of \"buttons\", \"cash\", \"price\", \"reactionSeconds\"");
  label("cash", out.cash);
  label("price", out.price);
  if (v.contains("reactionSeconds")) {
    if (v["reactionSeconds"].is_number() && v["reactionSeconds"].get<double>() >= 0)
      out.reactionSeconds = v["reactionSeconds"].get<double>();
    else
      error("/reactionSeconds",
            "expected seconds, 0 or more, found " + rk::scene::describeJson(v["reactionSeconds"]));
  }
  // Without the buttons object neither the roles nor the check for missing ones has anything to
  // work on.
  if (!v.contains("buttons") || !v["buttons"].is_object())
    return error("", "missing \"buttons\": an object of button paths by role");
  const Json& buttons = v["buttons"];
  for (const auto& [key, value] : buttons.items()) {
    const auto role = autopilot::menuRoleNamed(key);
    const std::string where = "/buttons/" + key;
    if (!role) {
      error(where, "unknown role \"" + key + "\"");
      continue;
    }
    if (!value.is_array() || value.empty()) {
      error(where, "expected a list of object paths, found " + rk::scene::describeJson(value));
      continue;
    }
    // Paths are kept in file order. A bad entry is reported with its index, such as
    // "/menu/buttons/ROLE/1" for the second, and the others are still taken.
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i].is_string() && !value[i].get<std::string>().empty())
        out.role(*role).push_back(value[i].get<std::string>());
      else
        error(where + "/" + std::to_string(i),
              "expected an object path, found " + rk::scene::describeJson(value[i]));
    }
  }
  // Only the presence of the key counts here, so a role whose list was refused above is not
  // reported a second time.
  for (const auto name : autopilot::kMenuRoleNames)
    if (!buttons.contains(std::string(name)))
      error("/buttons", "missing role \"" + std::string(name) + "\"");
}

}  // namespace

// Only the last extension is replaced: "a/city.v2.json" gives "a/city.v2.play.json".
std::string playSettingsPathFor(const std::string& sceneFile) {
  std::filesystem::path p(sceneFile);
  return (p.parent_path() / (p.stem().string() + ".play.json")).string();
}

PlaySettingsRead readPlaySettings(const std::string& path, const rk::scene::FileReader& reader) {
  PlaySettingsRead r;
  const auto error = [&](const std::string& at, const std::string& message) {
    r.errors.push_back({path, at, "", "", message});
  };
  const auto json = rk::scene::readJson(path, reader);
  // Nothing can be checked in a file that was not read or parsed, so the reader's error is the
  // only one returned.
  if (json.error) return r.errors.push_back(*json.error), r;
  const auto& root = json.root;
  if (!root.is_object())
    return error("", "expected an object, found " + rk::scene::describeJson(root)), r;
  for (const auto& [key, value] : root.items())
    if (key != "autopilot" && key != "levels" && key != "menu")
      error("/" + key,
            "unknown key \"" + key + "\"; expected one of \"autopilot\", \"levels\", \"menu\"");
  if (root.contains("menu")) {
    // The menu is made before it is read, so it is present even when its contents are faulty.
    r.settings.menu.emplace();
    readMenu(root["menu"], path, "/menu", *r.settings.menu, r.errors);
  }
  // A file with a "menu" may do without "autopilot"; a file with neither gets this error.
  if (!root.contains("autopilot")) {
    if (!root.contains("menu"))
      error("", "missing \"autopilot\": the buttons and gauge the autopilot plays with");
  } else
    scenario::readAutopilotSettings(root["autopilot"], path, "/autopilot", r.settings.autopilot,
                                    r.errors);
  if (root.contains("levels")) {
    std::string why;
    if (!root["levels"].is_string())
      error("/levels",
            "expected a string like \"0-9\", found " + rk::scene::describeJson(root["levels"]));
    else if (auto range = parseLevelRange(root["levels"].get<std::string>(), why))
      r.settings.levels = range;
    else
      error("/levels", why);
  }
  return r;
}

}  // namespace rickshaw::play
