/*
 * Turns the JSON of a scenario's facts into Fact records and reports mistakes with the JSON
 * pointer of the place. readFactList wraps the caller's ValueReader in a FactReader, which takes a
 * fact in steps: find its one subject key, check the other keys, read the subject's name, then the
 * body or look parameter, then the comparison. Small predicates over the subject and the look's
 * kind decide both which extra keys a fact may hold and how its comparison is read. Success means
 * that the error count did not grow, so a fact can land in the output although its comparison was
 * faulty.
 */
#include "app/scenario/FactReader.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/scenario/ClassWideFlags.h"
#include "engine/scene/JsonValues.h"
#include "engine/scene/NameSuggestion.h"
#include "platform/SceneRules.h"

namespace rickshaw::scenario {

using rk::scene::describeJson;
using rk::scene::Json;
using rk::scene::pointerTo;

namespace {

constexpr char kNoTolerance[] = "\"within\" goes with \"is\": how far off it may be";

class FactReader : ValueReader {
 public:
  // Its problems go where `values` puts its own.
  explicit FactReader(const ValueReader& values) : ValueReader(values) {}

  bool factList(const Json& v, const std::string& at, bool checked, std::vector<Fact>& out) {
    // Only problems added from here on count against this list, not those the caller's reader had
    // already reported. Facts read before a bad one stay in `out`, so the result has to be checked
    // before they are used.
    const std::size_t before = errorCount();
    if (v.is_object()) {
      fact(v, at, checked, out);
    } else if (v.is_array() && !v.empty()) {
      // Each element gets its own pointer (at/0, at/1, ...), and reading goes on after a bad one,
      // so one run reports problems from the whole array.
      for (std::size_t i = 0; i < v.size(); ++i) fact(v[i], pointerTo(at, i), checked, out);
    } else {
      error(at, "expected a fact or a non-empty array of facts, found " + describeJson(v));
    }
    return errorCount() == before;
  }

 private:
  void fact(const Json& v, const std::string& at, bool checked, std::vector<Fact>& out);
  void noSubject(const Json& v, const std::string& at, const std::vector<std::string>& names);
  bool bodyAndParameter(const Json& v, const std::string& at, Fact& f);
  void comparison(const Json& v, const std::string& at, bool checked, Fact& f);
  void vector(const Json& v, const std::string& at, Fact& f);
};

struct SubjectInfo {
  std::string key;
  Fact::Subject subject;
  bool named;  // takes a key or path; otherwise `true`
  // Set for rows taken from the look table, nullptr for the fixed ones.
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
    // All looks share Subject::look, and the row's address tells them apart. Keeping that address
    // works because the look table is a constant vector whose rows do not move.
    for (const auto& l : lookFacts()) out.push_back({l.key, S::look, l.ofObject, &l});
    return out;
  }();
  return all;
}

// True for every flag, number slots included. Callers therefore have to ask numericFact first or
// exclude S::flag, or "menuManager.levelNum" would be read as true or false.
bool isTrueOrFalse(Fact::Subject s) {
  using S = Fact::Subject;
  return s == S::shown || s == S::inside || s == S::scene || s == S::flag || s == S::interactable ||
         s == S::engineRunning;
}

// What a name must be one of, by the kind of fact; empty: any name (a key, an object path).
std::vector<std::string> namesKnown(const Fact& f, const char*& what) {
  // `what` is set only along with a list of names. For other subjects the list stays empty, and
  // knownName returns before it would use `what`.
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
  // An empty list means that any name will do: a "stored" key or an object path is accepted here
  // without a check.
  if (known.empty() || std::find(known.begin(), known.end(), f.name) != known.end()) return true;
  why = fmt::format("no {} {}; expected one of {}", what, rk::scene::quoted(f.name), oneOf(known));
  return false;
}

// A number slot compares as a number; a true/false flag with "is" true or false.
bool numericFact(const Fact& f) {
  using S = Fact::Subject;
  // Needs a name that knownName has accepted: an unknown flag gives nullptr, which is dereferenced
  // here. fact() checks the name before it goes on to the comparison.
  if (f.subject == S::flag) return classWideFlagNamed(f.name)->number != nullptr;
  if (f.subject == S::look) return f.look->kind == LookKind::number;
  return f.subject == S::stored || f.subject == S::gauge || f.subject == S::speed ||
         f.subject == S::time || f.subject == S::maxSpeed || f.subject == S::volume;
}
// Compared as three numbers, a colour or a rotation, "is" within a tolerance.
bool vectorFact(const Fact& f) {
  // For looks this is whatever is neither number nor text, so vector, color and rotation. A kind
  // added to LookKind would count as a vector until it is excluded here.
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
  // The predicates need just the subject and the look, so a Fact holding only these gives the same
  // answers here as the real one does in comparison().
  Fact probe;
  probe.subject = s.subject;
  probe.look = s.look;
  if (bodyFact(probe)) keys.insert(keys.end(), {"of", "tagged"});
  if (s.subject == Fact::Subject::clips) keys.push_back("of");
  if (s.look && s.look->parameter) keys.push_back(s.look->parameter);
  // The flag test has to come first: numericFact looks a flag up by name, and the probe has no
  // name, so the lookup would give nullptr and be dereferenced. As a result flags take no
  // "within", not even the number slots.
  if (s.subject != Fact::Subject::flag && (numericFact(probe) || vectorFact(probe)))
    keys.push_back("within");
  return keys;
}

// A wrong subject, name, body or parameter ends the reading and nothing is appended. Past those
// checks the fact is appended whatever comparison() reports, and the error count carries the
// failure.
void FactReader::fact(const Json& v, const std::string& at, bool checked, std::vector<Fact>& out) {
  if (!object(v, at)) return;
  std::vector<std::string> names;
  for (const auto& s : subjects()) names.push_back(s.key);
  const SubjectInfo* found = nullptr;
  // The scan goes on after a match, so a fact with both "shown" and "text" is refused with both
  // names instead of being read as "shown" alone.
  for (const auto& s : subjects())
    if (v.contains(s.key)) {
      if (found)
        return error(at, fmt::format("a fact looks at one thing; found both {} and {}",
                                     rk::scene::quoted(found->key), rk::scene::quoted(s.key)));
      found = &s;
    }
  if (!found) return noSubject(v, at, names);
  // Reading continues after a stray key, so that problems in the fact's other values are reported
  // in the same run.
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
    // A subject without a name is written {"speed": true}; false or a path in its place is
    // refused, since there is nothing it could select.
    return error(here, "expected true, found " + describeJson(subject));
  }
  if (!bodyAndParameter(v, at, f)) return;
  comparison(v, at, checked, f);
  out.push_back(std::move(f));
}

// A fact without a subject: each key that is no fact's part is named, with the nearest fact.
void FactReader::noSubject(const Json& v, const std::string& at,
                           const std::vector<std::string>& names) {
  // These keys qualify a fact but do not name one, so they are passed over: in {"shwon":
  // "Canvas/Pause", "is": true} only "shwon" is blamed.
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
  // Reached for {} or {"is": 3}, where no single key can be blamed, so the problem is put on the
  // fact as a whole.
  if (!named) error(at, "expected a fact: one of " + oneOf(names));
}

// The body of a body fact ("of" a path or "tagged" a tag), the object of a clips fact, and the
// name a look takes beside its object.
bool FactReader::bodyAndParameter(const Json& v, const std::string& at, Fact& f) {
  // error() returns nothing, so the comma operator reports first and then yields the false that
  // this function returns. The same form is used below.
  if (v.contains("of") && v.contains("tagged"))
    return error(at, "give \"of\" or \"tagged\", not both"), false;
  if (v.contains("of") && !string(v["of"], pointerTo(at, "of"), f.of)) return false;
  if (v.contains("tagged")) {
    const std::string here = pointerTo(at, "tagged");
    if (!string(v["tagged"], here, f.tagged)) return false;
    const auto& tags = rk::SceneRules::global().tags;
    // With an empty tag table there is nothing to check against, so any tag passes.
    if (!tags.empty() && std::find(tags.begin(), tags.end(), f.tagged) == tags.end())
      return error(here, fmt::format("no tag {} in the game{}", rk::scene::quoted(f.tagged),
                                     rk::scene::didYouMean(f.tagged, tags))),
             false;
  }
  // From here on only looks that take a second name are left. {"materialColor": PATH} without
  // "property" gets the row's default "_Color"; "animatorInteger" has no default, so leaving out
  // "parameter" ends in the error at the bottom.
  if (!f.look || !f.look->parameter) return true;
  const char* key = f.look->parameter;
  if (v.contains(key)) return string(v[key], pointerTo(at, key), f.parameter);
  if (f.look->parameterDefault) {
    f.parameter = f.look->parameterDefault;
    return true;
  }
  return error(at, fmt::format("missing {}: the name it reads", rk::scene::quoted(key))), false;
}

void FactReader::comparison(const Json& v, const std::string& at, bool checked, Fact& f) {
  static const char* const kCompares[] = {"is",       "atLeast", "atMost", "includes",
                                          "excludes", "oneOf",   "inOrder"};
  int given = 0;
  // Counting first means the branches below can test the keys in any order: at most one of them is
  // present.
  for (const char* k : kCompares) given += v.contains(k) ? 1 : 0;
  if (given > 1)
    return error(at,
                 "expected one comparison: \"is\", \"atLeast\", \"atMost\", \"includes\", "
                 "\"excludes\", \"oneOf\" or \"inOrder\"");
  using S = Fact::Subject;
  const bool numeric = numericFact(f);
  if (given == 0) {
    // A printed fact ends here with compare still at none. A lone "within" is refused, since there
    // is no expected value for it to widen.
    if (!checked) {
      if (v.contains("within"))
        error(pointerTo(at, "within"), "a printed fact takes no comparison");
      return;
    }
    // Fact::flag is true by default, so setting the comparison is enough: {"shown": PATH} is read
    // like {"shown": PATH, "is": true}. Class-wide flags get no such short form and have to state
    // their value.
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
  // A tolerance needs an expected value to lie around, so "within" beside "atLeast", for example,
  // is refused.
  if (v.contains("within") && !v.contains("is"))
    return error(pointerTo(at, "within"), kNoTolerance);
  // The lower bound of 0 keeps a tolerance from the file apart from the initial -1, which stands
  // for the default.
  if (v.contains("within")) number(v["within"], pointerTo(at, "within"), 0, 1e9, f.within);
  for (const char* k : {"atLeast", "atMost"})
    if (v.contains(k)) {
      if (!numeric)
        return error(pointerTo(at, k),
                     fmt::format("{} compares numbers only", rk::scene::quoted(k)));
      // `k` is a plain character pointer; going through std::string compares the text and not the
      // addresses.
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
  // One comparison was given and the other six have returned above, so "is" is present. The
  // constant lookup below depends on that, as it cannot add a key that is absent.
  f.compare = Fact::Compare::is;
  const Json& is = v["is"];
  const std::string here = pointerTo(at, "is");
  // Numbers are asked about first because isTrueOrFalse also holds for a flag that is a number
  // slot: {"flag": "menuManager.levelNum", "is": 3} has to arrive here.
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
    // A bad entry is reported at its own index and left out of the list. An empty array is
    // accepted, unlike an empty array of facts, so a scenario can state that the list holds
    // nothing.
    for (std::size_t i = 0; i < is.size(); ++i)
      if (std::string name; string(is[i], pointerTo(here, i), name)) f.list.push_back(name);
  }
}

// Three numbers, or a colour as the scene files write one.
void FactReader::vector(const Json& v, const std::string& at, Fact& f) {
  std::string why;
  // `look` is nullptr for "position", so it is tested before its kind. Positions, vectors and
  // rotations take the three-number branch.
  if (f.look && f.look->kind == LookKind::color) {
    rk::Color c;
    why = rk::scene::readColor(v, c);
    // Colours give four numbers in the order r, g, b, a and the rest give three, the same layout
    // that LookValue::numbers has, so entries can be compared index by index.
    f.numbers = {c.r, c.g, c.b, c.a};
  } else {
    rk::Vec3 p{0, 0, 0};
    why = rk::scene::readVec3(v, p);
    f.numbers = {p.x, p.y, p.z};
  }
  // The numbers have been stored even if reading failed; this error is what makes readFactList
  // return false.
  if (!why.empty()) error(at, why);
}

}  // namespace

bool readFactList(ValueReader& values, const Json& v, const std::string& at, bool checked,
                  std::vector<Fact>& out) {
  return FactReader(values).factList(v, at, checked, out);
}

// knownName accepts exactly these spellings for a "time" fact and names them in its message.
const std::vector<std::string>& clockNames() {
  static const std::vector<std::string> names = {"scale", "game", "real", "sinceLoad"};
  return names;
}

const std::vector<std::string>& callLogNames() {
  static const std::vector<std::string> names = {"ads", "push", "device"};
  return names;
}

}  // namespace rickshaw::scenario
