/*
 * Turns the JSON of a scenario into a Scenario, or into a list of problems. Parser walks the root
 * object key by key, writes what it reads straight into the ReadResult and adds each problem to
 * the error list beside it, so a scenario that comes with errors may be half filled. Both
 * readScenario and readScenarioText end in parsed(), which checks the chosen level and the named
 * objects against the scene files only once the parse has left no error. readAutopilotSettings
 * borrows the same parser for one object alone. The order of the names in levelSlotNames() and
 * flagNames() is shared with the runner.
 */
#include "app/scenario/ScenarioReader.h"

#include <fmt/format.h>

#include <filesystem>

#include "app/UserSettings.h"
#include "app/play/SceneLookup.h"
#include "app/scenario/FactReader.h"
#include "app/scenario/ScenarioCheck.h"
#include "app/session/HeadlessSession.h"
#include "engine/scene/NameSuggestion.h"
#include "menu/storeScript.h"
#include "state/storedKeys.h"

namespace rickshaw::scenario {

using rk::scene::describeJson;
using rk::scene::Json;
using rk::scene::pointerTo;

namespace {

// Long enough for any level; short enough that a typo never hangs a run.
constexpr double kLongestWait = 3600;

// Works on a ReadResult it does not own, and its base class reports into that result's error list,
// so the result must outlive the parser. Set scenario.file before building one: the errors name
// it, and sceneFile() resolves paths against it.
class Parser : ValueReader {
 public:
  explicit Parser(ReadResult& result)
      : ValueReader(result.scenario.file, result.errors), r_(result) {}

  // The keys are read independently: a bad value adds its error and reading goes on with the next
  // key, so one run shows the problems of several. Nothing is returned, as the error list tells
  // whether the parse succeeded.
  void top(const Json& root) {
    if (!root.is_object()) return error("", "expected an object, found " + describeJson(root));
    unknownKeys(root, "",
                {"scene", "start", "store", "selection", "settings", "videos", "frameSeconds",
                 "seed", "autopilot", "steps"});
    // Exactly one of the two must be given. With both, neither is read, so a bad value in them is
    // not reported until the choice is made.
    if (root.contains("scene") && root.contains("start"))
      error("/start", "give \"scene\" or \"start\", not both");
    else if (root.contains("start"))
      start(root["start"]);
    else if (!root.contains("scene"))
      error("", "missing \"scene\": the scene file to load (or \"start\": \"splash\")");
    else
      sceneFile(root["scene"]);
    if (root.contains("store")) store(root["store"], "/store");
    if (root.contains("selection")) selection(root["selection"], "/selection");
    if (root.contains("settings")) settings(root["settings"], "/settings");
    if (root.contains("videos")) videos(root["videos"]);
    // The runner divides durations by this value and adds it up in its drive loop, so the lower
    // bound matters: a zero would never let a drive end. At the upper bound, 0.25, one second is
    // four frames.
    if (root.contains("frameSeconds"))
      number(root["frameSeconds"], "/frameSeconds", 0.001, 0.25, r_.scenario.frameSeconds);
    // The value goes through an int before it is widened. A negative seed is still stored, wrapped
    // by the cast, but the error recorded beside it marks the scenario as not fit to run.
    if (int seed = 0; root.contains("seed") && whole(root["seed"], "/seed", seed)) {
      if (seed < 0) error("/seed", fmt::format("expected a whole number from 0, found {}", seed));
      r_.scenario.seed = static_cast<std::uint64_t>(seed);
    }
    if (root.contains("autopilot")) autopilot(root["autopilot"], "/autopilot");
    if (!root.contains("steps")) return error("", "missing \"steps\": what the scenario does");
    const Json& steps = root["steps"];
    if (!steps.is_array())
      return error("/steps", "expected an array, found " + describeJson(steps));
    // The index becomes part of the step's pointer, so the third step reports its problems under
    // /steps/2.
    for (std::size_t i = 0; i < steps.size(); ++i) step(steps[i], pointerTo("/steps", i));
  }

  // The "autopilot" object alone, as the play settings beside a scene hold it.
  void autopilotOnly(const Json& v, const std::string& at) { autopilot(v, at); }

 private:
  void start(const Json& v) {
    if (v.is_string() && v.get<std::string>() == "splash")
      r_.scenario.fromSplash = true;
    else
      error("/start", "expected \"splash\" (the game's first scene), found " + describeJson(v));
  }
  void sceneFile(const Json& v) {
    std::string name;
    if (!string(v, "/scene", name)) return;
    // The scene is named relative to the scenario's folder, not to the working directory:
    // "../scenes/city.json" in tests/a/drive.json becomes tests/scenes/city.json. An absolute name
    // replaces the folder. The path is tidied as text only, without looking at the disk.
    const std::filesystem::path folder = std::filesystem::path(file()).parent_path();
    r_.scenario.sceneFile = (folder / name).lexically_normal().string();
  }
  void store(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    // There is no list of known keys here, so a misspelt store key is accepted and simply stored
    // under that spelling.
    for (const auto& [key, value] : v.items()) {
      int& stored = r_.scenario.store[key];
      // Every per-rickshaw array of a scene is indexed by it.
      const int last = storeScript::kRickshaws - 1;
      // whole() must come first, since it fills the number the range test reads. Only the current
      // player has a range: if kRickshaws were 5, then 0 to 4 would pass and 5 would be refused.
      // The name before :: is looked up among namespaces and types, so the loop's own key does not
      // hide it.
      if (whole(value, pointerTo(at, key), stored) && key == key::currentPlayer &&
          (stored < 0 || stored > last))
        error(pointerTo(at, key),
              fmt::format("expected a rickshaw index from 0 to {}, found {}", last, stored));
    }
  }
  void selection(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    // Level slots and flags share one JSON object but go to two maps. Only the names given are
    // entered; the code that reads the maps takes an absent slot as 0 and an absent flag as false.
    std::vector<std::string> known = levelSlotNames();
    known.insert(known.end(), flagNames().begin(), flagNames().end());
    unknownKeys(v, at, known);
    for (const auto& name : levelSlotNames())
      if (v.contains(name)) whole(v[name], pointerTo(at, name), r_.scenario.levelSlots[name]);
    for (const auto& name : flagNames())
      if (v.contains(name)) boolean(v[name], pointerTo(at, name), r_.scenario.flags[name]);
  }
  // The player's settings file's keys, each with a value it allows.
  void settings(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    std::vector<std::string> known;
    for (const auto& spec : app::userSettingSpecs()) known.push_back(spec.key);
    unknownKeys(v, at, known);
    for (const auto& spec : app::userSettingSpecs()) {
      if (!v.contains(spec.key)) continue;
      const std::string here = pointerTo(at, spec.key);
      std::string value;
      // Values are read as strings whatever the setting holds, and one reaches the scenario only
      // after its spec has found no problem with it.
      if (!string(v[spec.key], here, value)) continue;
      if (const std::string why = rk::settingValueProblem(spec, value); !why.empty())
        error(here, why);
      else
        r_.scenario.settings[spec.key] = value;
    }
  }
  void videos(const Json& v) {
    static const std::vector<std::string> kinds = {"finish", "skip", "fail", "watch"};
    std::string kind;
    if (!string(v, "/videos", kind)) return;
    const auto it = std::find(kinds.begin(), kinds.end(), kind);
    if (it == kinds.end())
      return error("/videos", fmt::format("unknown {}; expected one of {}", rk::scene::quoted(kind),
                                          oneOf(kinds)));
    // The position in the list becomes the enum value, so the list must keep the order of
    // VideoOutcome: "skip" is at position 1 and becomes the outcome whose value is 1.
    r_.scenario.videos = static_cast<VideoOutcome>(it - kinds.begin());
  }

  void autopilot(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    // Keys that are absent leave the defaults of AutopilotSettings untouched.
    auto& s = r_.scenario.autopilot;
    unknownKeys(v, at,
                {"buttons", "gauge", "cruiseSpeed", "cornerSpeed", "refuelBelow", "skipIntro",
                 "watchVideos", "skipRacePickup"});
    if (v.contains("buttons")) buttons(v["buttons"], pointerTo(at, "buttons"));
    if (v.contains("gauge")) string(v["gauge"], pointerTo(at, "gauge"), s.gauge);
    // One double serves the three numbers below. Each is narrowed to float only when number() has
    // accepted it, so a refused value never carries over from one key to the next.
    double d = 0;
    if (v.contains("cruiseSpeed") &&
        number(v["cruiseSpeed"], pointerTo(at, "cruiseSpeed"), 1, 200, d))
      s.cruiseSpeed = static_cast<float>(d);
    if (v.contains("cornerSpeed") &&
        number(v["cornerSpeed"], pointerTo(at, "cornerSpeed"), 1, 200, d))
      s.cornerSpeed = static_cast<float>(d);
    if (v.contains("refuelBelow") &&
        number(v["refuelBelow"], pointerTo(at, "refuelBelow"), 0, 1, d))
      s.refuelBelow = static_cast<float>(d);
    if (v.contains("skipIntro")) boolean(v["skipIntro"], pointerTo(at, "skipIntro"), s.skipIntro);
    if (v.contains("watchVideos"))
      boolean(v["watchVideos"], pointerTo(at, "watchVideos"), s.watchVideos);
    if (v.contains("skipRacePickup"))
      boolean(v["skipRacePickup"], pointerTo(at, "skipRacePickup"), s.skipRacePickup);
  }
  void buttons(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    const std::vector<std::string> roles(autopilot::kButtonRoleNames.begin(),
                                         autopilot::kButtonRoleNames.end());
    unknownKeys(v, at, roles);
    for (const auto& [key, paths] : v.items()) {
      const auto role = autopilot::buttonRoleNamed(key);
      // unknownKeys() has already reported this key, so it is passed over without a second error.
      if (!role) continue;
      const std::string here = pointerTo(at, key);
      if (!paths.is_array()) {
        error(here, "expected an array of object paths, found " + describeJson(paths));
        continue;
      }
      // A bad entry costs only itself: the other paths of the role are still read and keep their
      // order.
      for (std::size_t i = 0; i < paths.size(); ++i)
        if (std::string p; string(paths[i], pointerTo(here, i), p))
          r_.scenario.autopilot.role(*role).push_back(p);
    }
  }

  void step(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    static const std::vector<std::string> actions = {"wait",   "press", "place",       "drive",
                                                     "expect", "print", "relaunch",    "back",
                                                     "pause",  "hold",  "pressRefused"};
    // The size is tested first because begin() has no key to give on an empty object.
    if (v.size() != 1 ||
        std::find(actions.begin(), actions.end(), v.begin().key()) == actions.end()) {
      // A single misspelt action gets only the unknown-key error. An empty object, or one with two
      // valid actions, has no unknown key and gets the second error instead.
      unknownKeys(v, at, actions);
      if (v.size() != 1) error(at, "expected exactly one action, one of " + oneOf(actions));
      return;
    }
    const std::string action = v.begin().key();
    const Json& arg = v.begin().value();
    const std::string here = pointerTo(at, action);
    // Wait is only a placeholder until the branch below sets the action. The pointer stays with
    // the step, and the later checks and the runner extend it, as in /steps/2/press.
    Step s{Wait{}, at};
    if (action == "wait") {
      double seconds = 0;
      if (!number(arg, here, 0, kLongestWait, seconds)) return;
      s.action = Wait{seconds};
    } else if (action == "press") {
      std::string path;
      if (!string(arg, here, path)) return;
      s.action = PressButton{path};
    } else if (action == "place") {
      PlaceInVolume p;
      // Two forms are accepted. A plain string names the volume and leaves the body empty, which
      // the runner takes as the rickshaw being driven; an object must name both.
      if (arg.is_object()) {
        unknownKeys(arg, here, {"volume", "body"});
        if (!arg.contains("volume") || !arg.contains("body"))
          return error(here, "expected \"volume\" and \"body\": which body goes where");
        if (!string(arg["volume"], pointerTo(here, "volume"), p.volume) ||
            !string(arg["body"], pointerTo(here, "body"), p.body))
          return;
      } else if (!string(arg, here, p.volume)) {
        return;
      }
      s.action = std::move(p);
    } else if (action == "relaunch" || action == "back") {
      // These two actions take no argument, so the value has to be true itself.
      if (arg != Json(true)) return error(here, "expected true, found " + describeJson(arg));
      // Both branches are spelt as Step::Action because the two actions are different types and a
      // conditional needs a common one.
      s.action = action == "back" ? Step::Action{BackKey{}} : Step::Action{Relaunch{}};
    } else if (action == "pause") {
      double seconds = 0;
      if (!number(arg, here, 0, kLongestWait, seconds)) return;
      s.action = Pause{seconds};
    } else if (action == "hold") {
      Hold h;
      if (!hold(arg, here, h)) return;
      s.action = h;
    } else if (action == "pressRefused") {
      std::string path;
      if (!string(arg, here, path)) return;
      s.action = PressRefused{path};
    } else if (action == "drive") {
      Drive d;
      if (!drive(arg, here, d)) return;
      s.action = std::move(d);
    } else {
      std::vector<Fact> facts;
      // The facts of an expect are read as checked, like those that end a drive. Those of a print
      // are not, as a printed fact needs nothing to compare with.
      if (!factList(arg, here, action == "expect", facts)) return;
      if (action == "expect")
        s.action = Expect{std::move(facts)};
      else
        s.action = Print{std::move(facts)};
    }
    // A faulty step returns before this line, so the list can be shorter than the file's array;
    // the recorded error then keeps the indexes from mattering.
    r_.scenario.steps.push_back(std::move(s));
  }
  bool hold(const Json& v, const std::string& at, Hold& h) {
    if (!object(v, at)) return false;
    unknownKeys(v, at, {"throttle", "steering", "brake", "for"});
    // Comparing the error count before and after lets all the keys be read and reported together,
    // instead of stopping at the first bad one.
    const std::size_t before = errorCount();
    if (!v.contains("for"))
      error(at, "missing \"for\": the seconds to hold");
    else
      number(v["for"], pointerTo(at, "for"), 0, kLongestWait, h.seconds);
    // A control that is absent keeps the default in Hold. Throttle and steering run from -1 to 1,
    // the brake from 0 to 1.
    const auto control = [&](const char* key, double low, float& out) {
      double d = 0;
      if (v.contains(key) && number(v[key], pointerTo(at, key), low, 1, d))
        out = static_cast<float>(d);
    };
    control("throttle", -1, h.throttle);
    control("steering", -1, h.steering);
    control("brake", 0, h.brake);
    return errorCount() == before;
  }
  bool drive(const Json& v, const std::string& at, Drive& d) {
    if (!object(v, at)) return false;
    unknownKeys(v, at, {"until", "within"});
    const std::size_t before = errorCount();
    if (!v.contains("within"))
      error(at, "missing \"within\": the most seconds to drive");
    else
      number(v["within"], pointerTo(at, "within"), 0.001, kLongestWait, d.within);
    if (!v.contains("until"))
      error(at, "missing \"until\": the facts that end the drive");
    else
      factList(v["until"], pointerTo(at, "until"), true, d.until);
    return errorCount() == before;
  }
  bool factList(const Json& v, const std::string& at, bool checked, std::vector<Fact>& out) {
    // Passing the parser itself puts the facts' problems into the same error list, which drive()
    // counts to tell whether it succeeded.
    return readFactList(*this, v, at, checked, out);
  }

  ReadResult& r_;
};

// The level slot a scene plays from, or nothing in free mode.
std::optional<std::string> chosenLevelSlot(const std::string& sceneName, const Scenario& s) {
  // A flag the scenario does not set counts as false, just as the runner sets it.
  const auto flag = [&](const char* name) {
    const auto it = s.flags.find(name);
    return it != s.flags.end() && it->second;
  };
  if (sceneName == "city") return flag("freeMode") ? std::nullopt : std::optional("levelNum");
  if (sceneName == "highway")
    return flag("highwayFreeMode") ? std::nullopt : std::optional("highwayLevelNum");
  if (sceneName == "multiPlayer") return "multiPlayerLevelNum";
  // Every scene name not matched above ends up here.
  return "offroadLevelNum";
}

// A chosen level that the scene does not have is the file's mistake, found before anything
// plays. A scene that cannot be read is reported when it is loaded.
void checkChosenLevel(ReadResult& r) {
  const Scenario& s = r.scenario;
  if (s.fromSplash) return;  // the menu chooses the level
  const auto slot = chosenLevelSlot(session::sceneNameOf(s.sceneFile), s);
  if (!slot) return;
  std::string ignored;
  const auto count = play::careerLevelCount(s.sceneFile, ignored);
  if (!count) return;
  const auto it = s.levelSlots.find(*slot);
  // A slot left out means level 0, the value the runner gives it, so the default is checked
  // against the scene too.
  const int chosen = it == s.levelSlots.end() ? 0 : it->second;
  // With 10 levels, 0 to 9 pass; 10 is refused with "its levels are 0 to 9".
  if (chosen >= 0 && chosen < *count) return;
  r.errors.push_back({s.file, pointerTo("/selection", *slot), "", "",
                      fmt::format("level {} is not a level of the scene (its levels are 0 to {})",
                                  chosen, *count - 1)});
}

ReadResult parsed(const std::string& path, const rk::scene::JsonFile& json) {
  ReadResult r;
  r.scenario.file = path;
  if (json.error)
    r.errors.push_back(*json.error);
  else
    Parser(r).top(json.root);
  // The two checks rely on a fully read scenario, so they wait for a clean parse. They do not wait
  // for each other: a wrong level and a wrong path are reported together.
  if (!r.errors.empty()) return r;
  checkChosenLevel(r);
  checkNamedObjects(r);
  return r;
}

}  // namespace

const std::vector<std::string>& levelSlotNames() {
  // applySelection() in the runner pairs these names by position with pointers to the game's
  // slots. A name added, removed or moved here needs the same change there.
  static const std::vector<std::string> names = {"levelNum", "highwayLevelNum", "offroadLevelNum",
                                                 "multiPlayerLevelNum"};
  return names;
}

const std::vector<std::string>& flagNames() {
  // The order is tied to the runner's array of flag pointers in the same way as the level slots.
  static const std::vector<std::string> names = {"isNext",      "freeMode",    "highwayFreeMode",
                                                 "offroadMode", "highwayMode", "multiPlayerMode",
                                                 "isRestart"};
  return names;
}

void readAutopilotSettings(const Json& v, const std::string& file, const std::string& at,
                           autopilot::AutopilotSettings& out,
                           std::vector<rk::scene::SceneError>& errors) {
  ReadResult r;
  r.scenario.file = file;
  Parser(r).autopilotOnly(v, at);
  // The settings are replaced as a whole, even when there were errors: a key absent from the JSON
  // gets its default, not the value `out` held before. Errors, by contrast, are added to those
  // already there.
  out = r.scenario.autopilot;
  errors.insert(errors.end(), r.errors.begin(), r.errors.end());
}

ReadResult readScenario(const std::string& path, const rk::scene::FileReader& reader) {
  return parsed(path, rk::scene::readJson(path, reader));
}

ReadResult readScenarioText(const std::string& path, const std::string& text) {
  // The path is not opened for the text, but it still matters: errors name it, and the scene is
  // looked up relative to its folder.
  return parsed(path, rk::scene::parseJson(path, text));
}

}  // namespace rickshaw::scenario
