#include "app/scenario/ScenarioReader.h"

#include <fmt/format.h>

#include <filesystem>

#include "app/play/SceneLookup.h"
#include "app/session/HeadlessSession.h"
#include "engine/scene/JsonValues.h"
#include "menu/storeScript.h"
#include "state/storedKeys.h"

namespace rickshaw::scenario {

using rk::scene::describeJson;
using rk::scene::Json;
using rk::scene::pointerTo;

namespace {

// Long enough for any level; short enough that a typo never hangs a run.
constexpr double kLongestWait = 3600;

std::string oneOf(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + rk::scene::quoted(n);
  return out;
}

class Parser {
 public:
  explicit Parser(ReadResult& result) : r_(result), file_(result.scenario.file) {}

  void top(const Json& root) {
    if (!root.is_object()) return error("", "expected an object, found " + describeJson(root));
    unknownKeys(
        root, "",
        {"scene", "start", "store", "selection", "videos", "frameSeconds", "autopilot", "steps"});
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
    if (root.contains("videos")) videos(root["videos"]);
    if (root.contains("frameSeconds"))
      number(root["frameSeconds"], "/frameSeconds", 0.001, 0.25, r_.scenario.frameSeconds);
    if (root.contains("autopilot")) autopilot(root["autopilot"], "/autopilot");
    if (!root.contains("steps")) return error("", "missing \"steps\": what the scenario does");
    const Json& steps = root["steps"];
    if (!steps.is_array())
      return error("/steps", "expected an array, found " + describeJson(steps));
    for (std::size_t i = 0; i < steps.size(); ++i) step(steps[i], pointerTo("/steps", i));
  }

  // The "autopilot" object alone, as the play settings beside a scene hold it.
  void autopilotOnly(const Json& v, const std::string& at) { autopilot(v, at); }

 private:
  void error(const std::string& place, std::string message) {
    r_.errors.push_back({file_, place, "", "", std::move(message)});
  }
  void unknownKeys(const Json& o, const std::string& at, const std::vector<std::string>& known) {
    for (const auto& [key, value] : o.items())
      if (std::find(known.begin(), known.end(), key) == known.end())
        error(pointerTo(at, key), fmt::format("unknown key {}; expected one of {}",
                                              rk::scene::quoted(key), oneOf(known)));
  }
  bool string(const Json& v, const std::string& at, std::string& out) {
    if (!v.is_string() || v.get<std::string>().empty()) {
      error(at, "expected a non-empty string, found " + describeJson(v));
      return false;
    }
    out = v.get<std::string>();
    return true;
  }
  bool number(const Json& v, const std::string& at, double low, double high, double& out) {
    double d = 0;
    if (auto why = rk::scene::readFloat(v, d); !why.empty()) {
      error(at, why);
      return false;
    }
    if (d < low || d > high) {
      error(at, fmt::format("expected a number from {} to {}, found {}", low, high, d));
      return false;
    }
    out = d;
    return true;
  }
  bool whole(const Json& v, const std::string& at, int& out) {
    std::int64_t n = 0;
    if (auto why = rk::scene::readInt(v, n); !why.empty()) {
      error(at, why);
      return false;
    }
    out = static_cast<int>(n);
    return true;
  }
  bool boolean(const Json& v, const std::string& at, bool& out) {
    if (!v.is_boolean()) {
      error(at, "expected true or false, found " + describeJson(v));
      return false;
    }
    out = v.get<bool>();
    return true;
  }
  bool object(const Json& v, const std::string& at) {
    if (v.is_object()) return true;
    error(at, "expected an object, found " + describeJson(v));
    return false;
  }

  void start(const Json& v) {
    if (v.is_string() && v.get<std::string>() == "splash")
      r_.scenario.fromSplash = true;
    else
      error("/start", "expected \"splash\" (the game's first scene), found " + describeJson(v));
  }
  void sceneFile(const Json& v) {
    std::string name;
    if (!string(v, "/scene", name)) return;
    const std::filesystem::path folder = std::filesystem::path(file_).parent_path();
    r_.scenario.sceneFile = (folder / name).lexically_normal().string();
  }
  void store(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    for (const auto& [key, value] : v.items()) {
      int& stored = r_.scenario.store[key];
      // Every per-rickshaw array of a scene is indexed by it.
      const int last = storeScript::kRickshaws - 1;
      if (whole(value, pointerTo(at, key), stored) && key == key::currentPlayer &&
          (stored < 0 || stored > last))
        error(pointerTo(at, key),
              fmt::format("expected a rickshaw index from 0 to {}, found {}", last, stored));
    }
  }
  void selection(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    std::vector<std::string> known = levelSlotNames();
    known.insert(known.end(), flagNames().begin(), flagNames().end());
    unknownKeys(v, at, known);
    for (const auto& name : levelSlotNames())
      if (v.contains(name)) whole(v[name], pointerTo(at, name), r_.scenario.levelSlots[name]);
    for (const auto& name : flagNames())
      if (v.contains(name)) boolean(v[name], pointerTo(at, name), r_.scenario.flags[name]);
  }
  void videos(const Json& v) {
    static const std::vector<std::string> kinds = {"finish", "skip", "fail", "watch"};
    std::string kind;
    if (!string(v, "/videos", kind)) return;
    const auto it = std::find(kinds.begin(), kinds.end(), kind);
    if (it == kinds.end())
      return error("/videos", fmt::format("unknown {}; expected one of {}", rk::scene::quoted(kind),
                                          oneOf(kinds)));
    r_.scenario.videos = static_cast<VideoOutcome>(it - kinds.begin());
  }

  void autopilot(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    auto& s = r_.scenario.autopilot;
    unknownKeys(v, at,
                {"buttons", "gauge", "cruiseSpeed", "cornerSpeed", "refuelBelow", "skipIntro",
                 "watchVideos", "skipRacePickup"});
    if (v.contains("buttons")) buttons(v["buttons"], pointerTo(at, "buttons"));
    if (v.contains("gauge")) string(v["gauge"], pointerTo(at, "gauge"), s.gauge);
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
      if (!role) continue;
      const std::string here = pointerTo(at, key);
      if (!paths.is_array()) {
        error(here, "expected an array of object paths, found " + describeJson(paths));
        continue;
      }
      for (std::size_t i = 0; i < paths.size(); ++i)
        if (std::string p; string(paths[i], pointerTo(here, i), p))
          r_.scenario.autopilot.role(*role).push_back(p);
    }
  }

  void step(const Json& v, const std::string& at) {
    if (!object(v, at)) return;
    static const std::vector<std::string> actions = {"wait",  "press",  "place",
                                                     "drive", "expect", "print"};
    if (v.size() != 1 ||
        std::find(actions.begin(), actions.end(), v.begin().key()) == actions.end()) {
      unknownKeys(v, at, actions);
      if (v.size() != 1) error(at, "expected exactly one action, one of " + oneOf(actions));
      return;
    }
    const std::string action = v.begin().key();
    const Json& arg = v.begin().value();
    const std::string here = pointerTo(at, action);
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
      std::string volume;
      if (!string(arg, here, volume)) return;
      s.action = PlaceInVolume{volume};
    } else if (action == "drive") {
      Drive d;
      if (!drive(arg, here, d)) return;
      s.action = std::move(d);
    } else {
      std::vector<Fact> facts;
      if (!factList(arg, here, action == "expect", facts)) return;
      if (action == "expect")
        s.action = Expect{std::move(facts)};
      else
        s.action = Print{std::move(facts)};
    }
    r_.scenario.steps.push_back(std::move(s));
  }
  bool drive(const Json& v, const std::string& at, Drive& d) {
    if (!object(v, at)) return false;
    unknownKeys(v, at, {"until", "within"});
    const std::size_t before = r_.errors.size();
    if (!v.contains("within"))
      error(at, "missing \"within\": the most seconds to drive");
    else
      number(v["within"], pointerTo(at, "within"), 0.001, kLongestWait, d.within);
    if (!v.contains("until"))
      error(at, "missing \"until\": the facts that end the drive");
    else
      factList(v["until"], pointerTo(at, "until"), true, d.until);
    return r_.errors.size() == before;
  }
  // One fact, or an array of them.
  bool factList(const Json& v, const std::string& at, bool checked, std::vector<Fact>& out) {
    const std::size_t before = r_.errors.size();
    if (v.is_object()) {
      fact(v, at, checked, out);
    } else if (v.is_array() && !v.empty()) {
      for (std::size_t i = 0; i < v.size(); ++i) fact(v[i], pointerTo(at, i), checked, out);
    } else {
      error(at, "expected a fact or a non-empty array of facts, found " + describeJson(v));
    }
    return r_.errors.size() == before;
  }

  void fact(const Json& v, const std::string& at, bool checked, std::vector<Fact>& out);
  void comparison(const Json& v, const std::string& at, bool checked, Fact& f);

  ReadResult& r_;
  std::string file_;
};

struct SubjectInfo {
  const char* key;
  Fact::Subject subject;
  bool named;  // takes a key or path; otherwise `true`
};
constexpr SubjectInfo kSubjects[] = {
    {"stored", Fact::Subject::stored, true},  {"shown", Fact::Subject::shown, true},
    {"text", Fact::Subject::text, true},      {"gauge", Fact::Subject::gauge, false},
    {"events", Fact::Subject::events, false}, {"inside", Fact::Subject::inside, true},
    {"speed", Fact::Subject::speed, false},
};

void Parser::fact(const Json& v, const std::string& at, bool checked, std::vector<Fact>& out) {
  if (!object(v, at)) return;
  std::vector<std::string> subjects;
  for (const auto& s : kSubjects) subjects.push_back(s.key);
  const SubjectInfo* found = nullptr;
  for (const auto& s : kSubjects)
    if (v.contains(s.key)) {
      if (found)
        return error(at, fmt::format("a fact looks at one thing; found both {} and {}",
                                     rk::scene::quoted(found->key), rk::scene::quoted(s.key)));
      found = &s;
    }
  if (!found) return error(at, "expected a fact: one of " + oneOf(subjects));
  std::vector<std::string> known = {found->key, "is", "atLeast", "atMost", "includes"};
  unknownKeys(v, at, known);
  Fact f;
  f.subject = found->subject;
  f.place = at;
  const Json& subject = v[found->key];
  const std::string here = pointerTo(at, found->key);
  if (found->named) {
    if (!string(subject, here, f.name)) return;
  } else if (subject != Json(true)) {
    return error(here, "expected true, found " + describeJson(subject));
  }
  comparison(v, at, checked, f);
  out.push_back(std::move(f));
}

void Parser::comparison(const Json& v, const std::string& at, bool checked, Fact& f) {
  int given = 0;
  for (const char* k : {"is", "atLeast", "atMost", "includes"}) given += v.contains(k) ? 1 : 0;
  if (given > 1)
    return error(at, "expected one comparison: \"is\", \"atLeast\", \"atMost\" or \"includes\"");
  using S = Fact::Subject;
  const bool numeric = f.subject == S::stored || f.subject == S::gauge || f.subject == S::speed;
  if (given == 0) {
    if (!checked) return;
    if (f.subject == S::shown || f.subject == S::inside) {  // plain "shown": it is shown
      f.compare = Fact::Compare::is;
      return;
    }
    return error(at, "expected what it should be: \"is\"" +
                         std::string(numeric                  ? ", \"atLeast\" or \"atMost\""
                                     : f.subject == S::events ? " or \"includes\""
                                                              : ""));
  }
  if (!checked) return error(at, "a printed fact takes no comparison");
  for (const char* k : {"atLeast", "atMost"})
    if (v.contains(k)) {
      if (!numeric)
        return error(pointerTo(at, k),
                     fmt::format("{} compares numbers only", rk::scene::quoted(k)));
      f.compare = k == std::string("atLeast") ? Fact::Compare::atLeast : Fact::Compare::atMost;
      number(v[k], pointerTo(at, k), -1e9, 1e9, f.number);
      return;
    }
  if (v.contains("includes")) {
    if (f.subject != S::events)
      return error(pointerTo(at, "includes"), "\"includes\" is for events only");
    f.compare = Fact::Compare::includes;
    string(v["includes"], pointerTo(at, "includes"), f.text);
    return;
  }
  f.compare = Fact::Compare::is;
  const Json& is = v["is"];
  const std::string here = pointerTo(at, "is");
  if (numeric) {
    number(is, here, -1e9, 1e9, f.number);
  } else if (f.subject == S::shown || f.subject == S::inside) {
    boolean(is, here, f.flag);
  } else if (f.subject == S::text) {
    if (!is.is_string()) return error(here, "expected a string, found " + describeJson(is));
    f.text = is.get<std::string>();
  } else if (!is.is_array()) {
    error(here, "expected an array of event names, found " + describeJson(is));
  } else {
    for (std::size_t i = 0; i < is.size(); ++i)
      if (std::string name; string(is[i], pointerTo(here, i), name)) f.list.push_back(name);
  }
}

// The level slot a scene plays from, or nothing in free mode.
std::optional<std::string> chosenLevelSlot(const std::string& sceneName, const Scenario& s) {
  const auto flag = [&](const char* name) {
    const auto it = s.flags.find(name);
    return it != s.flags.end() && it->second;
  };
  if (sceneName == "city") return flag("freeMode") ? std::nullopt : std::optional("levelNum");
  if (sceneName == "highway")
    return flag("highwayFreeMode") ? std::nullopt : std::optional("highwayLevelNum");
  if (sceneName == "multiPlayer") return "multiPlayerLevelNum";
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
  const int chosen = it == s.levelSlots.end() ? 0 : it->second;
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
  if (r.errors.empty()) checkChosenLevel(r);
  return r;
}

}  // namespace

const std::vector<std::string>& levelSlotNames() {
  static const std::vector<std::string> names = {"levelNum", "highwayLevelNum", "offroadLevelNum",
                                                 "multiPlayerLevelNum"};
  return names;
}

const std::vector<std::string>& flagNames() {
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
  out = r.scenario.autopilot;
  errors.insert(errors.end(), r.errors.begin(), r.errors.end());
}

ReadResult readScenario(const std::string& path, const rk::scene::FileReader& reader) {
  return parsed(path, rk::scene::readJson(path, reader));
}

ReadResult readScenarioText(const std::string& path, const std::string& text) {
  return parsed(path, rk::scene::parseJson(path, text));
}

}  // namespace rickshaw::scenario
