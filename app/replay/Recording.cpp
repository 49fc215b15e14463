/*
 * Turns a recorded play into JSON text and reads such a file back. Writing builds an ordered JSON
 * tree of the options, the store and the levels, then lays it out so that long lists take one
 * entry a line. Reading goes in the same order through a Reader that keeps the first problem with
 * its place, and any problem discards the whole recording. Both sides share two shorthands that
 * must stay in step: a hash equal to the one in the entry above is written "=", and a control run
 * without driving holds only its frame count.
 */
#include "app/replay/Recording.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/scene/JsonFile.h"
#include "state/storedKeys.h"

namespace rickshaw::replay {

using rk::scene::Json;
using rk::scene::pointerTo;

// Writes the step, then one word for each part: 16 hex digits, or "=" where the part equals the
// one in `before`. With five parts of which only the first changed to 0xab, step 120 gives "120
// 00000000000000ab = = = =". A null `before` writes all parts in full.
std::string hashEntry(long step, const hash::StepHash& h, const hash::StepHash* before) {
  std::string line = std::to_string(step);
  for (std::size_t i = 0; i < h.parts.size(); ++i)
    line += before && before->parts[i] == h.parts[i] ? std::string(" =")
                                                     : fmt::format(" {:016x}", h.parts[i]);
  return line;
}

namespace {

// Written in this order, for a reader: the header first, the long arrays last.
using OJson = nlohmann::ordered_json;

// A run is a stretch of frames with the same controls. Its array length tells the reader which
// kind it is: [30] is 30 frames without driving, [30, 1, 0, 0, 1] is 30 frames at full throttle
// with the engine running.
OJson controlsJson(const std::vector<ControlRun>& runs) {
  OJson out = OJson::array();
  for (const auto& r : runs) {
    if (!r.driving) {
      out.push_back({r.frames});
      continue;
    }
    out.push_back({r.frames, r.controls.throttle, r.controls.steering, r.controls.handbrake,
                   r.engineRunning ? 1 : 0});
  }
  return out;
}

OJson levelJson(const RecordedLevel& level) {
  OJson inputs = OJson::array();
  for (const auto& i : level.inputs) {
    // An empty press path stands for the back button, which is why readInputs refuses an empty
    // "press".
    if (i.press.empty())
      inputs.push_back({{"frame", i.frame}, {"back", true}});
    else
      inputs.push_back({{"frame", i.frame}, {"press", i.press}, {"button", i.button}});
  }
  OJson hashes = OJson::array();
  // Starts at null for each level, so a level's first entry is written in full and can be read
  // without the level before it.
  const hash::StepHash* before = nullptr;
  for (const auto& [step, h] : level.hashes) {
    hashes.push_back(hashEntry(step, h, before));
    // Points into the level's own hash list, which does not change during the loop, so the pointer
    // stays good.
    before = &h;
  }
  return {{"scene", level.scene},
          {"index", level.index},
          {"frames", level.frames},
          {"steps", level.steps},
          {"stopped", level.stopped},
          {"inputs", inputs},
          {"controls", controlsJson(level.controls)},
          {"hashes", hashes}};
}

// Objects and arrays one member a line, but those of plain values on one line (a control run, an
// input): the file stays readable and diffable, one step's hash a line.
void writeReadable(const OJson& v, int depth, std::string& out) {
  const bool flat =
      std::none_of(v.begin(), v.end(), [](const OJson& c) { return c.is_structured(); });
  // Plain and empty values always go on one line. A container goes on one line if it holds only
  // plain values, is not the root and takes at most 100 characters; a longer list of hashes is
  // therefore spread out, while a control run stays together.
  if (!v.is_structured() || v.empty() || (flat && depth > 0 && v.dump().size() <= 100)) {
    out += v.dump();
    return;
  }
  const std::string indent(static_cast<std::size_t>(depth + 1), ' ');
  out += v.is_object() ? "{\n" : "[\n";
  std::size_t i = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++i) {
    out += indent;
    // The key goes through dump() to get its quotes and escapes.
    if (v.is_object()) out += OJson(it.key()).dump() + ": ";
    writeReadable(*it, depth + 1, out);
    out += i + 1 < v.size() ? ",\n" : "\n";
  }
  out += std::string(static_cast<std::size_t>(depth), ' ') + (v.is_object() ? "}" : "]");
}

}  // namespace

std::string toJson(const Recording& r) {
  OJson levels = OJson::array();
  for (const auto& l : r.played) levels.push_back(levelJson(l));
  OJson root = {{"version", kReplayVersion},
                {"seed", r.seed},
                {"scenes", r.scenes},
                {"range", r.levels ? OJson{r.levels->first, r.levels->last} : OJson()},
                {"levelSeconds", r.levelSeconds},
                {"frameSeconds", r.frameSeconds},
                {"date", r.date},
                {"skipRacePickup", r.skipRacePickup},
                {"unlockFirst", r.unlockFirst},
                {"hashEvery", r.hashEvery},
                {"store", r.store},
                {"levels", levels}};
  // An absent range is left out rather than written as null, because the reader takes a "range"
  // that is there only as a two-element array.
  if (!r.levels) root.erase("range");
  std::string text;
  writeReadable(root, 0, text);
  return text + "\n";
}

namespace {

// Reads values out of the parsed file; the first problem is kept, with its JSON pointer.
struct Reader {
  std::string file;
  std::string problem;

  // Returns false so that a check can report and give up in one statement. Later problems are
  // dropped: they often follow from the first, which is the one worth showing.
  bool fail(const std::string& at, const std::string& what) {
    if (problem.empty()) problem = fmt::format("{}:{}: {}", file, at.empty() ? "/" : at, what);
    return false;
  }
  // Null has two meanings: the member is absent, or something was wrong. For an optional member
  // the caller must look at `problem` to tell them apart. The pointer leads into the parsed file
  // and is good as long as that is.
  const Json* member(const Json& object, const std::string& at, const char* key, bool required) {
    if (!object.is_object())
      return fail(at, "expected an object, found " + rk::scene::describeJson(object)), nullptr;
    auto it = object.find(key);
    if (it == object.end()) {
      if (required) fail(pointerTo(at, key), "missing");
      return nullptr;
    }
    return &*it;
  }
  template <typename T>
  bool whole(const Json& v, const std::string& at, T low, T high, T& out) {
    // A number written with a fraction or an exponent, such as 3.0, is parsed as floating point
    // and refused here even when its value is whole.
    if (!v.is_number_integer())
      return fail(at, "expected a whole number, found " + rk::scene::describeJson(v));
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(high)
                               : v.get<std::int64_t>() < static_cast<std::int64_t>(low) ||
                                     v.get<std::int64_t>() > static_cast<std::int64_t>(high))
      return fail(at, fmt::format("{} is outside {} to {}", v.dump(), low, high));
    out = v.get<T>();
    return true;
  }
  bool real(const Json& v, const std::string& at, double low, double high, double& out) {
    if (!v.is_number()) return fail(at, "expected a number, found " + rk::scene::describeJson(v));
    out = v.get<double>();
    // Asked this way round so that a value that compares false with everything (NaN) is refused
    // too. `out` has been written by then, also on failure.
    if (!(out >= low && out <= high))
      return fail(at, fmt::format("{} is outside {} to {}", v.dump(), low, high));
    return true;
  }
  bool text(const Json& v, const std::string& at, std::string& out) {
    if (!v.is_string()) return fail(at, "expected a string, found " + rk::scene::describeJson(v));
    out = v.get<std::string>();
    return true;
  }
  bool flag(const Json& v, const std::string& at, bool& out) {
    if (!v.is_boolean())
      return fail(at, "expected true or false, found " + rk::scene::describeJson(v));
    out = v.get<bool>();
    return true;
  }
  // The array must be there: a missing one is reported by member(), one of another kind here, and
  // both give null.
  const Json* array(const Json& object, const std::string& at, const char* key) {
    const Json* v = member(object, at, key, true);
    if (v && !v->is_array())
      return fail(pointerTo(at, key), "expected an array, found " + rk::scene::describeJson(*v)),
             nullptr;
    return v;
  }
};

// Needs out.frames to have been read already, since the runs are checked against it at the end.
bool readControls(Reader& r, const Json& level, const std::string& at, RecordedLevel& out) {
  const Json* runs = r.array(level, at, "controls");
  if (!runs) return false;
  const std::string here = pointerTo(at, "controls");
  long frames = 0;
  for (std::size_t i = 0; i < runs->size(); ++i) {
    const Json& run = (*runs)[i];
    const std::string p = pointerTo(here, i);
    if (!run.is_array() || (run.size() != 1 && run.size() != 5))
      return r.fail(p, "expected [frames] or [frames, throttle, steering, handbrake, engine]");
    ControlRun c;
    double throttle = 0, steering = 0, handbrake = 0;
    // Stays 1 for a run of one element, so a run without driving is read back with the engine
    // counted as running.
    int engine = 1;
    if (!r.whole(run[0], pointerTo(p, 0), 1L, 1L << 40, c.frames)) return false;
    // The length was checked above, so it is enough to tell the two kinds of run apart, and
    // elements 1 to 4 exist when they are read.
    c.driving = run.size() == 5;
    if (c.driving && !(r.real(run[1], pointerTo(p, 1), -1, 1, throttle) &&
                       r.real(run[2], pointerTo(p, 2), -1, 1, steering) &&
                       r.real(run[3], pointerTo(p, 3), 0, 1, handbrake) &&
                       r.whole(run[4], pointerTo(p, 4), 0, 1, engine)))
      return false;
    c.controls = {static_cast<float>(throttle), static_cast<float>(steering),
                  static_cast<float>(handbrake)};
    c.engineRunning = engine == 1;
    frames += c.frames;
    out.controls.push_back(c);
  }
  // The runs must cover the level exactly: runs of 30 and 45 frames fit a level of 75, and a level
  // of 76 is refused, as its last frame would have no controls.
  if (frames != out.frames)
    return r.fail(
        here, fmt::format("the runs add up to {} frames; the level has {}", frames, out.frames));
  return true;
}

// Needs out.frames to have been read already, as the upper limit of an input's frame.
bool readInputs(Reader& r, const Json& level, const std::string& at, RecordedLevel& out) {
  const Json* inputs = r.array(level, at, "inputs");
  if (!inputs) return false;
  const std::string here = pointerTo(at, "inputs");
  for (std::size_t i = 0; i < inputs->size(); ++i) {
    const Json& v = (*inputs)[i];
    const std::string p = pointerTo(here, i);
    Input input;
    const Json* frame = r.member(v, p, "frame", true);
    // The limit itself is allowed: in a level of 75 frames an input may stand at frame 75.
    if (!frame || !r.whole(*frame, pointerTo(p, "frame"), 0L, out.frames, input.frame))
      return false;
    // Inputs must be in frame order, but several may share a frame; they then keep their order in
    // the file.
    if (!out.inputs.empty() && input.frame < out.inputs.back().frame)
      return r.fail(pointerTo(p, "frame"), "comes before the input above it");
    const Json* press = r.member(v, p, "press", false);
    const Json* back = r.member(v, p, "back", false);
    if (!r.problem.empty()) return false;
    if (!press && !back) return r.fail(p, "neither \"press\" nor \"back\"");
    if (press && back) return r.fail(p, "both \"press\" and \"back\"");
    // "back" says something only by being true, as the writer puts it; false is refused rather
    // than taken as no input.
    if (back && (!back->is_boolean() || !back->get<bool>()))
      return r.fail(pointerTo(p, "back"), "expected true");
    if (press) {
      const Json* button = r.member(v, p, "button", true);
      // If "button" is missing, member() has already recorded that, so returning false is enough.
      if (!r.text(*press, pointerTo(p, "press"), input.press) || !button ||
          !r.whole(*button, pointerTo(p, "button"), 0, 1000, input.button))
        return false;
      if (input.press.empty()) return r.fail(pointerTo(p, "press"), "an empty path");
    }
    out.inputs.push_back(std::move(input));
  }
  return true;
}

bool parseHash(const std::string& word, std::uint64_t& out) {
  // The length is fixed because the writer pads with zeros: a hash of 0xab must be written
  // 00000000000000ab.
  if (word.size() != 16) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out, 16);
  // from_chars stops without an error at the first character that is no hex digit, so the end must
  // be checked as well.
  return ec == std::errc() && end == word.data() + word.size();
}

// Undoes hashEntry(), resolving each "=" from the entry read just before. Needs out.steps to have
// been read already.
bool readHashes(Reader& r, const Json& level, const std::string& at, RecordedLevel& out) {
  const Json* hashes = r.array(level, at, "hashes");
  if (!hashes) return false;
  const std::string here = pointerTo(at, "hashes");
  for (std::size_t i = 0; i < hashes->size(); ++i) {
    const std::string p = pointerTo(here, i);
    std::string line;
    if (!r.text((*hashes)[i], p, line)) return false;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    long step = 0;
    // An empty line has no first word to parse, so it gets a ready-made error instead.
    const auto [end, ec] = w.empty()
                               ? std::from_chars_result{nullptr, std::errc::invalid_argument}
                               : std::from_chars(w[0].data(), w[0].data() + w[0].size(), step);
    // The word count is tested first: for an empty line it is already wrong, and w[0] is then not
    // touched. The end check refuses a step with something stuck to it, like "12x".
    if (w.size() != 1 + hash::kPartNames.size() || ec != std::errc() ||
        end != w[0].data() + w[0].size())
      return r.fail(p,
                    "expected a step and five hashes, \"STEP bodies shown images store timers\"");
    // Steps must rise but may leave gaps, since not every step need have an entry: 200 may follow
    // 100, a second 100 may not.
    if (step < 1 || step > out.steps || (!out.hashes.empty() && step <= out.hashes.back().first))
      return r.fail(
          p, fmt::format("step {} is not after the one above and within 1 to {}", step, out.steps));
    hash::StepHash h;
    for (std::size_t k = 0; k < h.parts.size(); ++k) {
      // The entry above is already resolved, so a chain of "=" carries the last written value
      // down. In the first entry "=" falls through to parseHash, which refuses it for its length.
      if (w[k + 1] == "=" && !out.hashes.empty())
        h.parts[k] = out.hashes.back().second.parts[k];
      else if (!parseHash(w[k + 1], h.parts[k]))
        return r.fail(p, fmt::format("{} of step {}: \"{}\" is not 16 hex digits{}",
                                     hash::kPartNames[k], step, w[k + 1],
                                     out.hashes.empty() ? " (the first entry repeats none)" : ""));
    }
    out.hashes.emplace_back(step, h);
  }
  // The last step must have a hash whatever the spacing: a level of 250 steps may have them at
  // 100, 200 and 250, but not end at 200. A level of 0 steps has no entries, as any step would be
  // out of range.
  if (out.steps > 0 && (out.hashes.empty() || out.hashes.back().first != out.steps))
    return r.fail(
        here, fmt::format("the hashes end {}; the level has {} steps",
                          out.hashes.empty() ? std::string("before any step")
                                             : "at step " + std::to_string(out.hashes.back().first),
                          out.steps));
  return true;
}

// An absent "stopped" is accepted and leaves the field at its default.
bool readStopped(Reader& r, const Json& level, const std::string& at, RecordedLevel& out) {
  const Json* stopped = r.member(level, at, "stopped", false);
  return r.problem.empty() && (!stopped || r.flag(*stopped, pointerTo(at, "stopped"), out.stopped));
}

bool readLevel(Reader& r, const Json& v, const std::string& at, RecordedLevel& out) {
  const Json* scene = r.member(v, at, "scene", true);
  const Json* index = r.member(v, at, "index", true);
  const Json* frames = r.member(v, at, "frames", true);
  const Json* steps = r.member(v, at, "steps", true);
  // The four members are looked up before any is read, so past this point none of the pointers is
  // null.
  if (!r.problem.empty()) return false;
  // The order matters: frames and steps must be filled in before the inputs, controls and hashes
  // are checked against them. The chain stops at the first failure.
  return r.text(*scene, pointerTo(at, "scene"), out.scene) &&
         r.whole(*index, pointerTo(at, "index"), 0, 1000, out.index) &&
         r.whole(*frames, pointerTo(at, "frames"), 0L, 1L << 40, out.frames) &&
         r.whole(*steps, pointerTo(at, "steps"), 0L, 1L << 40, out.steps) &&
         readStopped(r, v, at, out) && readInputs(r, v, at, out) && readControls(r, v, at, out) &&
         readHashes(r, v, at, out);
}

bool readOptions(Reader& r, const Json& root, Recording& out) {
  // The version is judged before anything else, so a file in another format is reported as that
  // and not as a list of odd members.
  const Json* version = r.member(root, "", "version", true);
  if (!version) return false;
  if (*version != kReplayVersion)
    return r.fail("/version", fmt::format("version {} is not one this game replays (it replays {})",
                                          version->dump(), kReplayVersion));
  // An absent member leaves the Recording's own default in place. One that is there is passed to
  // `read` with its JSON pointer, and a bad value fails the whole file.
  auto optional = [&](const char* key, auto&& read) {
    const Json* v = r.member(root, "", key, false);
    return r.problem.empty() && (!v || read(*v, pointerTo("", key)));
  };
  const Json* seed = r.member(root, "", "seed", true);
  const Json* scenes = r.array(root, "", "scenes");
  if (!seed || !scenes) return false;
  // Checked by hand rather than through whole(), because a seed may use all 64 bits and so has no
  // upper limit to test.
  if (!seed->is_number_unsigned() && !(seed->is_number_integer() && seed->get<std::int64_t>() >= 0))
    return r.fail("/seed",
                  "expected a whole number from 0, found " + rk::scene::describeJson(*seed));
  out.seed = seed->get<std::uint64_t>();
  for (std::size_t i = 0; i < scenes->size(); ++i) {
    std::string file;
    if (!r.text((*scenes)[i], pointerTo("/scenes", i), file)) return false;
    out.scenes.push_back(file);
  }
  if (out.scenes.empty()) return r.fail("/scenes", "no scene");
  return optional("levelSeconds",
                  [&](const Json& v, const std::string& p) {
                    return r.real(v, p, 1e-3, 86400, out.levelSeconds);
                  }) &&
         optional("frameSeconds",
                  [&](const Json& v, const std::string& p) {
                    return r.real(v, p, 1e-4, 1, out.frameSeconds);
                  }) &&
         optional("date",
                  [&](const Json& v, const std::string& p) { return r.text(v, p, out.date); }) &&
         optional("skipRacePickup",
                  [&](const Json& v, const std::string& p) {
                    return r.flag(v, p, out.skipRacePickup);
                  }) &&
         optional(
             "unlockFirst",
             [&](const Json& v, const std::string& p) { return r.flag(v, p, out.unlockFirst); }) &&
         optional("hashEvery",
                  [&](const Json& v, const std::string& p) {
                    return r.whole(v, p, 1L, 1L << 40, out.hashEvery);
                  }) &&
         optional("range", [&](const Json& v, const std::string& p) {
           // Read into a local first, so `out.levels` is set only once both ends have been
           // accepted.
           play::LevelRange range;
           if (!v.is_array() || v.size() != 2) return r.fail(p, "expected [first, last]");
           if (!r.whole(v[0], pointerTo(p, 0), 0, 1000, range.first) ||
               !r.whole(v[1], pointerTo(p, 1), range.first, 1000, range.last))
             return false;
           out.levels = range;
           return true;
         });
}

// The stored values the play started from, by key. The "store" object is required, but it may be
// empty.
bool readStore(Reader& r, const Json& root, Recording& out) {
  const Json* store = r.member(root, "", "store", true);
  if (!store) return false;
  if (!store->is_object())
    return r.fail("/store", "expected an object, found " + rk::scene::describeJson(*store));
  for (const auto& [k, v] : store->items()) {
    bool known = false;
    // Only the game's own keys are let in, so a misspelt key is reported instead of being carried
    // along without effect.
    for (const char* name : key::all) known = known || k == name;
    if (!known) return r.fail(pointerTo("/store", k), "not a stored key of the game");
    int value = 0;
    if (!r.whole(v, pointerTo("/store", k), INT_MIN, INT_MAX, value)) return false;
    out.store[k] = value;
  }
  return true;
}

}  // namespace

std::optional<Recording> readRecording(const std::string& path, std::string& why) {
  const rk::scene::JsonFile file = rk::scene::readJson(path, rk::scene::diskReader());
  if (file.error) {
    why = file.error->toString();
    return std::nullopt;
  }
  Reader r{path, {}};
  Recording out;
  const Json* levels = nullptr;
  // The levels are looked up only if everything before them was good; otherwise `levels` stays
  // null and the problem found is reported below.
  if (readOptions(r, file.root, out) && readStore(r, file.root, out))
    levels = r.array(file.root, "", "levels");
  // Stops at the first bad level. An empty array is accepted and gives a recording with no levels
  // played.
  if (levels)
    for (std::size_t i = 0; i < levels->size() && r.problem.empty(); ++i) {
      RecordedLevel level;
      if (readLevel(r, (*levels)[i], pointerTo("/levels", i), level))
        out.played.push_back(std::move(level));
    }
  // One check covers the options, the store and the levels, since each of them reports through the
  // same Reader. The partly filled recording is dropped.
  if (!r.problem.empty()) {
    why = r.problem;
    return std::nullopt;
  }
  return out;
}

}  // namespace rickshaw::replay
