/*
 * Converts JSON values to numbers, vectors and colours, checking kind, length and range before
 * storing anything that could overflow. Vectors and array colours read their elements through
 * readFloat, so they share its range check. Numbers and colours leave `out` untouched on failure,
 * while a vector is written element by element and may be partly changed.
 */
#include "engine/scene/JsonValues.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rk::scene {
namespace {

std::string expected(const char* what, const Json& v) {
  return fmt::format("expected {}, found {}", what, describeJson(v));
}

// `out` must have room for `count` floats in a row; the vector readers pass &out.x and rely on the
// other members following x.
std::string readFloats(const Json& v, float* out, std::size_t count, const char* what) {
  if (!v.is_array() || v.size() != count) return expected(what, v);
  for (std::size_t i = 0; i < count; ++i) {
    double d = 0;
    if (auto e = readFloat(v[i], d); !e.empty())
      return fmt::format("{}: element {}: {}", what, i, e);
    out[i] = static_cast<float>(d);
  }
  return {};
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string readHexColor(const std::string& s, Color& out) {
  const char* bad = "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
  // Length 7 or 9 leaves an even number of digits after '#', so reading s[i + 1] below stays
  // inside the string.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
    return fmt::format("{}, found {}", bad, quoted(s));
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 1, n = 0; i < s.size(); i += 2, ++n) {
    const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return fmt::format("{}, found {}", bad, quoted(s));
    // For "#ff8000", ff is 15 * 16 + 15 = 255 and gives 1, 80 gives 128 / 255 or about 0.502, and
    // 00 gives 0; alpha keeps its initial 1.
    parts[n] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return {};
}

}  // namespace

std::string readInt(const Json& v, std::int64_t& out) {
  if (v.is_number_integer()) {
    // Unsigned values are compared unsigned: 18446744073709551615 read as a signed 64-bit number
    // would become -1 and pass.
    if (v.is_number_unsigned()
            ? v.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
            : (v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max() ||
               v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min()))
      return fmt::format("{} is out of range for a whole number (at most 2147483647 either way)",
                         v.dump());
    out = v.get<std::int64_t>();
    return {};
  }
  // The library stores 3.0 as a float, so it is refused although it has no fraction.
  if (v.is_number_float()) return fmt::format("expected a whole number, found {}", v.dump());
  return expected("a whole number", v);
}

std::string readFloat(const Json& v, double& out) {
  if (!v.is_number()) return expected("a number", v);
  const double d = v.get<double>();
  // Keeps later casts to float in range: 1e39 is a finite double but too large for a float.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    return fmt::format("{} is out of range for a number", v.dump());
  out = d;
  return {};
}

std::string readVec2(const Json& v, Vec2& out) {
  return readFloats(v, &out.x, 2, "a vector [x, y]");
}

std::string readVec3(const Json& v, Vec3& out) {
  return readFloats(v, &out.x, 3, "a vector [x, y, z]");
}

std::string readColor(const Json& v, Color& out) {
  if (v.is_string()) return readHexColor(v.get<std::string>(), out);
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    return expected("a colour [r, g, b] or [r, g, b, a]", v);
  // A colour of three elements keeps this alpha of 1.
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    double d = 0;
    if (auto e = readFloat(v[i], d); !e.empty()) return fmt::format("colour element {}: {}", i, e);
    if (d < 0 || d > 1)
      return fmt::format("colour element {} is {}; it must be from 0 to 1", i, v[i].dump());
    parts[i] = static_cast<float>(d);
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return {};
}

// The result points at the key inside `object`, so it is valid only while that object lives
// unchanged. Only the first unknown key is returned.
const std::string* unknownKey(const Json& object, std::initializer_list<std::string_view> known) {
  for (auto it = object.begin(); it != object.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) return &it.key();
  return nullptr;
}

}  // namespace rk::scene
