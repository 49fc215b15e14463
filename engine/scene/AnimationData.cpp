/*
 * Checks and reads animator state sets, going down from the set to its states, their tracks and
 * the tracks' values. Each reader returns an empty string on success, or a message to which its
 * caller adds the key, track number or state name, so the final text tells where the problem lies.
 * Reading stops at the first problem. The outputs may then be partly filled, so a caller must look
 * at the message before using them.
 */
#include "engine/scene/AnimationData.h"

#include <fmt/format.h>

#include "engine/scene/JsonValues.h"
#include "engine/scene/SceneError.h"
#include "platform/TypeInfo.h"

namespace rk::scene {
namespace {

using Property = AnimationTrack::Property;

// How many numbers a value of the property holds.
int valuesOf(Property p) {
  // Besides the count, this tells readValue which properties may be written as [x, y] and when a
  // lone number fills both places.
  return p == Property::Color ? 4 : p == Property::Position || p == Property::Scale ? 2 : 1;
}

std::string readSeconds(const Json& v, float& out) {
  double d = 0;
  if (auto problem = readFloat(v, d); !problem.empty()) return problem;
  // Checked as a double before narrowing, so a refused value leaves the output at its default.
  if (d < 0 || d > kLongestSeconds)
    return fmt::format("expected seconds from 0 to {}, found {}", kLongestSeconds, d);
  out = static_cast<float>(d);
  return {};
}

// A value of the property: a number, [x, y] for a place or a scale (a number scales both), a
// colour as the scenes write colours.
std::string readValue(const Json& v, Property p, Vec4& out) {
  if (p == Property::Color) {
    Color c;
    auto problem = readColor(v, c);
    // Written even when readColor reports a problem; the returned message is what tells the caller
    // not to use it.
    out = {c.r, c.g, c.b, c.a};
    return problem;
  }
  if (valuesOf(p) == 2 && v.is_array()) {
    Vec2 xy;
    auto problem = readVec2(v, xy);
    out = {xy.x, xy.y, 0, 0};
    return problem;
  }
  // A lone number can't name a place, so position is refused here; scale goes on and uses it for
  // both axes.
  if (p == Property::Position) return "expected [x, y], found " + describeJson(v);
  double d = 0;
  if (auto problem = readFloat(v, d); !problem.empty()) return problem;
  // What remains is scale, which has no range here, and alpha and fillAmount, which must lie
  // between 0 and 1.
  if (p != Property::Scale && (d < 0 || d > 1))
    return fmt::format("expected a value from 0 to 1, found {}", d);
  const auto f = static_cast<float>(d);
  out = {f, valuesOf(p) == 2 ? f : 0, 0, 0};
  return {};
}

std::string readTrack(const Json& v, AnimationTrack& out) {
  if (!v.is_object()) return "expected an object, found " + describeJson(v);
  if (const auto* k = unknownKey(v, {"path", "property", "from", "to", "delay", "seconds"}))
    return "unknown key " + quoted(*k);
  if (v.contains("path")) {
    if (!v["path"].is_string())
      return "\"path\": expected a string, found " + describeJson(v["path"]);
    out.path = v["path"].get<std::string>();
    // Paths are stored without a leading "./": "." becomes the empty path and "./wheel" becomes
    // "wheel". One such prefix is removed, not several.
    if (out.path == ".") out.path.clear();
    if (out.path.rfind("./", 0) == 0) out.path.erase(0, 2);
  }
  std::optional<Property> p;
  if (v.contains("property") && v["property"].is_string())
    for (Property known : kAnimatedProperties)
      if (v["property"] == propertyName(known)) p = known;
  // The property has to be known before "to" and "from" are read, because it decides the form
  // their values take.
  if (!p)
    return "\"property\": expected one of \"position\", \"scale\", \"color\", \"alpha\" and "
           "\"fillAmount\", found " +
           (v.contains("property") ? describeJson(v["property"]) : std::string("nothing"));
  out.property = *p;
  if (!v.contains("to")) return "\"to\" is missing";
  if (auto problem = readValue(v["to"], *p, out.to); !problem.empty()) return "\"to\": " + problem;
  if (v.contains("from")) {
    // Read into a local first, so the track's optional start stays unset when the key is absent or
    // its value is refused.
    Vec4 from;
    if (auto problem = readValue(v["from"], *p, from); !problem.empty())
      return "\"from\": " + problem;
    out.from = from;
  }
  // Both keys may be left out, which keeps the track's defaults; the first letter picks the field
  // to fill.
  for (const char* key : {"delay", "seconds"})
    if (v.contains(key))
      if (auto problem = readSeconds(v[key], key[0] == 'd' ? out.delay : out.seconds);
          !problem.empty())
        return fmt::format("\"{}\": {}", key, problem);
  return {};
}

template <class E, std::size_t N>
std::string readChoice(const Json& v, const char* key,
                       const std::pair<const char*, E> (&choices)[N], E& out) {
  // The list of names is built while searching and used when no choice fits. A value that isn't a
  // string equals none of them, so it gets the same message.
  std::string names;
  for (const auto& [name, value] : choices) {
    if (v == name) {
      out = value;
      return {};
    }
    names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
  }
  return fmt::format("\"{}\": expected one of {}", key, names);
}

std::string readState(const Json& v, AnimationState& out) {
  // A null state is allowed and keeps the defaults: it has a name but no tracks.
  if (v.is_null()) return {};
  if (!v.is_object()) return "expected an object, found " + describeJson(v);
  if (const auto* k = unknownKey(v, {"seconds", "realTime", "loop", "ease", "onShow", "tracks"}))
    return "unknown key " + quoted(*k);
  if (v.contains("seconds"))
    if (auto problem = readSeconds(v["seconds"], out.seconds); !problem.empty())
      return "\"seconds\": " + problem;
  // The pairs point at the fields of out, so each flag is written in place, and a missing key
  // leaves its default.
  for (auto [key, flag] : {std::pair{"realTime", &out.realTime}, std::pair{"onShow", &out.onShow}})
    if (v.contains(key)) {
      if (!v[key].is_boolean())
        return fmt::format("\"{}\": expected true or false, found {}", key, describeJson(v[key]));
      *flag = v[key].get<bool>();
    }
  static constexpr std::pair<const char*, AnimationState::Loop> loops[] = {
      {"once", AnimationState::Loop::Once},
      {"repeat", AnimationState::Loop::Repeat},
      {"pingPong", AnimationState::Loop::PingPong}};
  static constexpr std::pair<const char*, AnimationState::Ease> eases[] = {
      {"linear", AnimationState::Ease::Linear}, {"smooth", AnimationState::Ease::Smooth}};
  if (v.contains("loop"))
    if (auto problem = readChoice(v["loop"], "loop", loops, out.loop); !problem.empty())
      return problem;
  if (v.contains("ease"))
    if (auto problem = readChoice(v["ease"], "ease", eases, out.ease); !problem.empty())
      return problem;
  if (v.contains("tracks")) {
    if (!v["tracks"].is_array())
      return "\"tracks\": expected an array, found " + describeJson(v["tracks"]);
    for (std::size_t i = 0; i < v["tracks"].size(); ++i) {
      AnimationTrack track;
      if (auto problem = readTrack(v["tracks"][i], track); !problem.empty())
        return fmt::format("track {}: {}", i, problem);
      out.tracks.push_back(std::move(track));
    }
  }
  // The length is the state's own seconds or the end of its last track, whichever is later:
  // seconds 1 with a track of delay 0.5 and seconds 1 gives 1.5. A loop of length 0 would have no
  // cycle to repeat, while a state played once may be that short.
  float length = out.seconds;
  for (const auto& t : out.tracks) length = std::max(length, t.delay + t.seconds);
  if (out.loop != AnimationState::Loop::Once && length <= 0)
    return "a state that loops needs \"seconds\" above 0";
  return {};
}

std::string readNames(const Json& v, std::vector<std::string>& names) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_string())
      return fmt::format("state {}: expected a name, found {}", i, describeJson(v[i]));
    // Entries before i are known to be strings by now. Comparing with each of them is quadratic,
    // which suits short lists.
    for (std::size_t j = 0; j < i; ++j)
      if (v[j] == v[i])
        return fmt::format("state {} is listed twice", quoted(v[i].get<std::string>()));
    names.push_back(v[i].get<std::string>());
  }
  return {};
}

}  // namespace

std::string readAnimationSet(const Json& v, std::vector<std::string>& names, AnimationSet& motion) {
  // A plain list fills the names and leaves the motion empty, which is how the catalog tells the
  // two forms apart.
  if (v.is_array()) return readNames(v, names);
  if (!v.is_object())
    return "expected an array of state names or an object of states, found " + describeJson(v);
  const std::string* onShow = nullptr;
  for (auto it = v.begin(); it != v.end(); ++it) {
    AnimationState state;
    if (auto problem = readState(it.value(), state); !problem.empty())
      return fmt::format("state {}: {}", quoted(it.key()), problem);
    if (state.onShow && onShow)
      return fmt::format("states {} and {} are both played on show; one set has one at most",
                         quoted(*onShow), quoted(it.key()));
    // Points at the key inside the JSON object, which outlives the loop, so the message can still
    // name the earlier state.
    if (state.onShow) onShow = &it.key();
    // Names and motion grow together, so every state read from an object is in both, even one that
    // moves nothing.
    names.push_back(it.key());
    motion.emplace(it.key(), std::move(state));
  }
  return {};
}

}  // namespace rk::scene
