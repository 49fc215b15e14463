/*
 * Turns values of a parsed scenario file into plain C++ values, checking each on the way. The
 * readers share one error list, owned by the caller and held by reference, so it must outlive the
 * reader and problems from several calls gather there in the order found. A single-value reader
 * writes its output only on success, so a bad value leaves the caller's default in place.
 */
#include "app/scenario/ScenarioValues.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/scene/JsonValues.h"
#include "engine/scene/NameSuggestion.h"

namespace rickshaw::scenario {

using rk::scene::describeJson;
using rk::scene::Json;
using rk::scene::pointerTo;

// The separator depends on `out` still being empty, so the first name gets none, and an empty list
// gives an empty string.
std::string oneOf(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + rk::scene::quoted(n);
  return out;
}

void ValueReader::error(const std::string& place, std::string message) {
  errors_.push_back({file_, place, "", "", std::move(message)});
}

void ValueReader::unknownKeys(const Json& o, const std::string& at,
                              const std::vector<std::string>& known) {
  for (const auto& [key, value] : o.items())
    if (std::find(known.begin(), known.end(), key) == known.end())
      error(pointerTo(at, key), fmt::format("unknown key {}; expected one of {}",
                                            rk::scene::quoted(key), oneOf(known)));
}

bool ValueReader::string(const Json& v, const std::string& at, std::string& out) {
  if (!v.is_string() || v.get<std::string>().empty()) {
    error(at, "expected a non-empty string, found " + describeJson(v));
    return false;
  }
  out = v.get<std::string>();
  return true;
}

bool ValueReader::number(const Json& v, const std::string& at, double low, double high,
                         double& out) {
  double d = 0;
  if (auto why = rk::scene::readFloat(v, d); !why.empty()) {
    error(at, why);
    return false;
  }
  // Both bounds are allowed: with 0 to 1, the value 1 passes and 1.5 is reported.
  if (d < low || d > high) {
    error(at, fmt::format("expected a number from {} to {}, found {}", low, high, d));
    return false;
  }
  out = d;
  return true;
}

bool ValueReader::whole(const Json& v, const std::string& at, int& out) {
  std::int64_t n = 0;
  if (auto why = rk::scene::readInt(v, n); !why.empty()) {
    error(at, why);
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

bool ValueReader::boolean(const Json& v, const std::string& at, bool& out) {
  if (!v.is_boolean()) {
    error(at, "expected true or false, found " + describeJson(v));
    return false;
  }
  out = v.get<bool>();
  return true;
}

bool ValueReader::object(const Json& v, const std::string& at) {
  if (v.is_object()) return true;
  error(at, "expected an object, found " + describeJson(v));
  return false;
}

// Strings are appended to what `out` already holds, and a bad element does not stop the loop: with
// a number between two strings, both strings are kept and the error names index 1. Nothing is
// returned, so a caller can detect failure by comparing errorCount() before and after.
void ValueReader::texts(const Json& v, const std::string& at, std::vector<std::string>& out) {
  if (!v.is_array() || v.empty())
    return error(at, "expected a non-empty array of texts, found " + describeJson(v));
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!v[i].is_string())
      error(pointerTo(at, i), "expected a string, found " + describeJson(v[i]));
    else
      out.push_back(v[i].get<std::string>());
}

}  // namespace rickshaw::scenario
