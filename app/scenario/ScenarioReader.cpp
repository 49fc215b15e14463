#include "app/scenario/ScenarioReader.h"

#include <fmt/format.h>

#include <filesystem>

#include "app/UserSettings.h"
#include "app/play/SceneLookup.h"
#include "app/scenario/ClassWideFlags.h"
#include "app/scenario/ScenarioCheck.h"
#include "app/session/HeadlessSession.h"
#include "engine/scene/JsonValues.h"
#include "engine/scene/NameSuggestion.h"
#include "menu/storeScript.h"
#include "platform/SceneRules.h"
#include "state/storedKeys.h"

namespace rickshaw::scenario {

using rk::scene::describeJson;
using rk::scene::Json;
using rk::scene::pointerTo;

namespace {

// Long enough for any level; short enough that a typo never hangs a run.
constexpr double kLongestWait = 3600;
constexpr char kNoTolerance[] = "\"within\" goes with \"is\": how far off it may be";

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
    unknownKeys(root, "",
                {"scene", "start", "store", "selection", "settings", "videos", "frameSeconds",
                 "seed", "autopilot", "steps"});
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
    if (root.contains("frameSeconds"))
      number(root["frameSeconds"], "/frameSeconds", 0.001, 0.25, r_.scenario.frameSeconds);
    if (int seed = 0; root.contains("seed") && whole(root["seed"], "/seed", seed)) {
      if (seed < 0) error("/seed", fmt::format("expected a whole number from 0, found {}", seed));
      r_.scenario.seed = static_cast<std::uint64_t>(seed);
    }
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
    static const std::vector<std::string> actions = {"wait",   "press", "place",       "drive",
                                                     "expect", "print", "relaunch",    "back",
                                                     "pause",  "hold",  "pressRefused"};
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
      PlaceInVolume p;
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
      if (arg != Json(true)) return error(here, "expected true, found " + describeJson(arg));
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
      if (!factList(arg, here, action == "expect", facts)) return;
      if (action == "expect")
        s.action = Expect{std::move(facts)};
      else
        s.action = Print{std::move(facts)};
    }
    r_.scenario.steps.push_back(std::move(s));
  }
  bool hold(const Json& v, const std::string& at, Hold& h) {
    if (!object(v, at)) return false;
    unknownKeys(v, at, {"throttle", "steering", "brake", "for"});
    const std::size_t before = r_.errors.size();
    if (!v.contains("for"))
      error(at, "missing \"for\": the seconds to hold");
    else
      number(v["for"], pointerTo(at, "for"), 0, kLongestWait, h.seconds);
    const auto control = [&](const char* key, double low, float& out) {
      double d = 0;
      if (v.contains(key) && number(v[key], pointerTo(at, key), low, 1, d))
        out = static_cast<float>(d);
    };
    control("throttle", -1, h.throttle);
    control("steering", -1, h.steering);
    control("brake", 0, h.brake);
    return r_.errors.size() == before;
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
  void noSubject(const Json& v, const std::string& at, const std::vector<std::string>& names);
  bool bodyAndParameter(const Json& v, const std::string& at, Fact& f);
  void comparison(const Json& v, const std::string& at, bool checked, Fact& f);
  void texts(const Json& v, const std::string& at, std::vector<std::string>& out);
  void vector(const Json& v, const std::string& at, Fact& f);

  ReadResult& r_;
  std::string file_;
};

struct SubjectInfo {
  std::string key;
  Fact::Subject subject;
  bool named;  // takes a key or path; otherwise `true`
  const LookFact* look = nullptr;
};

// Every fact a scenario can state: the table below, then the look table's rows.
const std::vector<SubjectInfo>& subjects() {
  using S = Fact::Subject;
  static const std::vector<SubjectInfo> all = [] {
    std::vector<SubjectInfo> out = {
        {"stored", S::stored, true},
        {"shown", S::shown, true},
        {"text", S::text, true},
        {"gauge", S::gauge, false},
        {"events", S::events, false},
        {"inside", S::inside, true},
        {"speed", S::speed, false},
        {"position", S::position, false},
        {"scene", S::scene, true},
        {"flag", S::flag, true},
        {"time", S::time, true},
        {"interactable", S::interactable, true},
        {"engineRunning", S::engineRunning, true},
        {"maxSpeed", S::maxSpeed, true},
        {"volume", S::volume, false},
        {"sounds", S::sounds, false},
        {"clips", S::clips, false},
        {"calls", S::calls, true},
    };
    for (const auto& l : lookFacts()) out.push_back({l.key, S::look, l.ofObject, &l});
    return out;
  }();
  return all;
}

bool isTrueOrFalse(Fact::Subject s) {
  using S = Fact::Subject;
  return s == S::shown || s == S::inside || s == S::scene || s == S::flag || s == S::interactable ||
         s == S::engineRunning;
}

// What a name must be one of, by the kind of fact; empty: any name (a key, an object path).
std::vector<std::string> namesKnown(const Fact& f, const char*& what) {
  std::vector<std::string> known;
  if (f.subject == Fact::Subject::flag) {
    what = "flag";
    for (const auto& c : classWideFlags()) known.push_back(c.name);
  } else if (f.subject == Fact::Subject::time) {
    what = "clock";
    known = clockNames();
  } else if (f.subject == Fact::Subject::calls) {
    what = "call log";
    known = callLogNames();
  }
  return known;
}

// A flag, a clock or a call log that the game does not have is the file's mistake.
bool knownName(const Fact& f, std::string& why) {
  const char* what = "";
  const std::vector<std::string> known = namesKnown(f, what);
  if (known.empty() || std::find(known.begin(), known.end(), f.name) != known.end()) return true;
  why = fmt::format("no {} {}; expected one of {}", what, rk::scene::quoted(f.name), oneOf(known));
  return false;
}

// A number slot compares as a number; a true/false flag with "is" true or false.
bool numericFact(const Fact& f) {
  using S = Fact::Subject;
  if (f.subject == S::flag) return classWideFlagNamed(f.name)->number != nullptr;
  if (f.subject == S::look) return f.look->kind == LookKind::number;
  return f.subject == S::stored || f.subject == S::gauge || f.subject == S::speed ||
         f.subject == S::time || f.subject == S::maxSpeed || f.subject == S::volume;
}
// Compared as three numbers, a colour or a rotation, "is" within a tolerance.
bool vectorFact(const Fact& f) {
  return f.subject == Fact::Subject::position ||
         (f.subject == Fact::Subject::look && f.look->kind != LookKind::number &&
          f.look->kind != LookKind::text);
}
bool textFact(const Fact& f) {
  return f.subject == Fact::Subject::text ||
         (f.subject == Fact::Subject::look && f.look->kind == LookKind::text);
}
// A list of names, in the order they happened.
bool listFact(const Fact& f) {
  using S = Fact::Subject;
  return f.subject == S::events || f.subject == S::sounds || f.subject == S::clips ||
         f.subject == S::calls;
}
// A fact about one body: the rickshaw driven, or another by "of" or "tagged".
bool bodyFact(const Fact& f) {
  using S = Fact::Subject;
  return f.subject == S::inside || f.subject == S::speed || f.subject == S::position;
}

// The keys a fact of this subject may hold beside its subject's.
std::vector<std::string> keysOf(const SubjectInfo& s) {
  std::vector<std::string> keys = {s.key,      "is",       "atLeast", "atMost",
                                   "includes", "excludes", "oneOf",   "inOrder"};
  Fact probe;
  probe.subject = s.subject;
  probe.look = s.look;
  if (bodyFact(probe)) keys.insert(keys.end(), {"of", "tagged"});
  if (s.subject == Fact::Subject::clips) keys.push_back("of");
  if (s.look && s.look->parameter) keys.push_back(s.look->parameter);
  if (s.subject != Fact::Subject::flag && (numericFact(probe) || vectorFact(probe)))
    keys.push_back("within");
  return keys;
}

void Parser::fact(const Json& v, const std::string& at, bool checked, std::vector<Fact>& out) {
  if (!object(v, at)) return;
  std::vector<std::string> names;
  for (const auto& s : subjects()) names.push_back(s.key);
  const SubjectInfo* found = nullptr;
  for (const auto& s : subjects())
    if (v.contains(s.key)) {
      if (found)
        return error(at, fmt::format("a fact looks at one thing; found both {} and {}",
                                     rk::scene::quoted(found->key), rk::scene::quoted(s.key)));
      found = &s;
    }
  if (!found) return noSubject(v, at, names);
  unknownKeys(v, at, keysOf(*found));
  Fact f;
  f.subject = found->subject;
  f.look = found->look;
  f.place = at;
  const Json& subject = v[found->key];
  const std::string here = pointerTo(at, found->key);
  if (found->named) {
    if (!string(subject, here, f.name)) return;
    if (std::string why; !knownName(f, why)) return error(here, why);
  } else if (subject != Json(true)) {
    return error(here, "expected true, found " + describeJson(subject));
  }
  if (!bodyAndParameter(v, at, f)) return;
  comparison(v, at, checked, f);
  out.push_back(std::move(f));
}

// A fact without a subject: each key that is no fact's part is named, with the nearest fact.
void Parser::noSubject(const Json& v, const std::string& at,
                       const std::vector<std::string>& names) {
  static const std::vector<std::string> parts = {"is",       "atLeast", "atMost",   "includes",
                                                 "excludes", "oneOf",   "inOrder",  "of",
                                                 "tagged",   "within",  "property", "parameter"};
  bool named = false;
  for (const auto& [key, value] : v.items()) {
    if (std::find(parts.begin(), parts.end(), key) != parts.end()) continue;
    const std::string near = rk::scene::didYouMean(key, names);
    error(pointerTo(at, key),
          fmt::format("no fact {}{}", rk::scene::quoted(key),
                      near.empty() ? "; expected one of " + oneOf(names) : near));
    named = true;
  }
  if (!named) error(at, "expected a fact: one of " + oneOf(names));
}

// The body of a body fact ("of" a path or "tagged" a tag), the object of a clips fact, and the
// name a look takes beside its object.
bool Parser::bodyAndParameter(const Json& v, const std::string& at, Fact& f) {
  if (v.contains("of") && v.contains("tagged"))
    return error(at, "give \"of\" or \"tagged\", not both"), false;
  if (v.contains("of") && !string(v["of"], pointerTo(at, "of"), f.of)) return false;
  if (v.contains("tagged")) {
    const std::string here = pointerTo(at, "tagged");
    if (!string(v["tagged"], here, f.tagged)) return false;
    const auto& tags = rk::SceneRules::global().tags;
    if (!tags.empty() && std::find(tags.begin(), tags.end(), f.tagged) == tags.end())
      return error(here, fmt::format("no tag {} in the game{}", rk::scene::quoted(f.tagged),
                                     rk::scene::didYouMean(f.tagged, tags))),
             false;
  }
  if (!f.look || !f.look->parameter) return true;
  const char* key = f.look->parameter;
  if (v.contains(key)) return string(v[key], pointerTo(at, key), f.parameter);
  if (f.look->parameterDefault) {
    f.parameter = f.look->parameterDefault;
    return true;
  }
  return error(at, fmt::format("missing {}: the name it reads", rk::scene::quoted(key))), false;
}

void Parser::comparison(const Json& v, const std::string& at, bool checked, Fact& f) {
  static const char* const kCompares[] = {"is",       "atLeast", "atMost", "includes",
                                          "excludes", "oneOf",   "inOrder"};
  int given = 0;
  for (const char* k : kCompares) given += v.contains(k) ? 1 : 0;
  if (given > 1)
    return error(at,
                 "expected one comparison: \"is\", \"atLeast\", \"atMost\", \"includes\", "
                 "\"excludes\", \"oneOf\" or \"inOrder\"");
  using S = Fact::Subject;
  const bool numeric = numericFact(f);
  if (given == 0) {
    if (!checked) {
      if (v.contains("within"))
        error(pointerTo(at, "within"), "a printed fact takes no comparison");
      return;
    }
    if (isTrueOrFalse(f.subject) && f.subject != S::flag) {  // plain "shown": it is shown
      f.compare = Fact::Compare::is;
      return;
    }
    return error(at, "expected what it should be: \"is\"" +
                         std::string(numeric       ? ", \"atLeast\" or \"atMost\""
                                     : listFact(f) ? ", \"includes\", \"excludes\" or \"inOrder\""
                                                   : ""));
  }
  if (!checked) return error(at, "a printed fact takes no comparison");
  if (v.contains("within") && !v.contains("is"))
    return error(pointerTo(at, "within"), kNoTolerance);
  if (v.contains("within")) number(v["within"], pointerTo(at, "within"), 0, 1e9, f.within);
  for (const char* k : {"atLeast", "atMost"})
    if (v.contains(k)) {
      if (!numeric)
        return error(pointerTo(at, k),
                     fmt::format("{} compares numbers only", rk::scene::quoted(k)));
      f.compare = k == std::string("atLeast") ? Fact::Compare::atLeast : Fact::Compare::atMost;
      number(v[k], pointerTo(at, k), -1e9, 1e9, f.number);
      return;
    }
  for (const char* k : {"includes", "excludes"})
    if (v.contains(k)) {
      if (!listFact(f))
        return error(pointerTo(at, k), fmt::format("{} is for events, sounds, clips and calls only",
                                                   rk::scene::quoted(k)));
      f.compare = k == std::string("includes") ? Fact::Compare::includes : Fact::Compare::excludes;
      string(v[k], pointerTo(at, k), f.text);
      return;
    }
  if (v.contains("oneOf")) {
    const std::string here = pointerTo(at, "oneOf");
    if (!textFact(f)) return error(here, "\"oneOf\" is for texts only");
    f.compare = Fact::Compare::oneOf;
    texts(v["oneOf"], here, f.list);
    return;
  }
  if (v.contains("inOrder")) {
    const std::string here = pointerTo(at, "inOrder");
    if (!listFact(f)) return error(here, "\"inOrder\" is for events, sounds, clips and calls only");
    f.compare = Fact::Compare::inOrder;
    texts(v["inOrder"], here, f.list);
    return;
  }
  f.compare = Fact::Compare::is;
  const Json& is = v["is"];
  const std::string here = pointerTo(at, "is");
  if (numeric) {
    number(is, here, -1e9, 1e9, f.number);
  } else if (vectorFact(f)) {
    vector(is, here, f);
  } else if (isTrueOrFalse(f.subject)) {
    boolean(is, here, f.flag);
  } else if (textFact(f)) {
    if (!is.is_string()) return error(here, "expected a string, found " + describeJson(is));
    f.text = is.get<std::string>();
  } else if (!is.is_array()) {
    error(here, "expected an array of names, found " + describeJson(is));
  } else {
    for (std::size_t i = 0; i < is.size(); ++i)
      if (std::string name; string(is[i], pointerTo(here, i), name)) f.list.push_back(name);
  }
}

// A non-empty array of texts.
void Parser::texts(const Json& v, const std::string& at, std::vector<std::string>& out) {
  if (!v.is_array() || v.empty())
    return error(at, "expected a non-empty array of texts, found " + describeJson(v));
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!v[i].is_string())
      error(pointerTo(at, i), "expected a string, found " + describeJson(v[i]));
    else
      out.push_back(v[i].get<std::string>());
}

// Three numbers, or a colour as the scene files write one.
void Parser::vector(const Json& v, const std::string& at, Fact& f) {
  std::string why;
  if (f.look && f.look->kind == LookKind::color) {
    rk::Color c;
    why = rk::scene::readColor(v, c);
    f.numbers = {c.r, c.g, c.b, c.a};
  } else {
    rk::Vec3 p{0, 0, 0};
    why = rk::scene::readVec3(v, p);
    f.numbers = {p.x, p.y, p.z};
  }
  if (!why.empty()) error(at, why);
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
  if (!r.errors.empty()) return r;
  checkChosenLevel(r);
  checkNamedObjects(r);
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

const std::vector<std::string>& clockNames() {
  static const std::vector<std::string> names = {"scale", "game", "real", "sinceLoad"};
  return names;
}

const std::vector<std::string>& callLogNames() {
  static const std::vector<std::string> names = {"ads", "push", "device"};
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
