#pragma once
// The facts about how things look, one row each: where an object sits (local position, rotation,
// scale), an image's sprite and colour, a label's colour, a renderer's material, a light, the
// scene's lighting (fog, ambient, the sky's blend and tint), the lens filter, an animator and a
// path mover. The reader takes a row's key, the runner its reader; a new look is a new row.

#include <string>
#include <string_view>
#include <vector>

namespace rk {
class Engine;
class SceneObject;
}  // namespace rk

namespace rickshaw::scenario {

// How a look compares: a number (within a tolerance, or at least / at most), a text (is, one
// of), three numbers or a colour (each within a tolerance), a rotation (Euler degrees; the angle
// between the two within a tolerance).
enum class LookKind { number, text, vector, color, rotation };

// What a look reads now. `missing` says, in words, why there is nothing to read.
struct LookValue {
  double number = 0;
  std::string text;
  std::vector<double> numbers;  // a vector, a colour (r, g, b, a) or Euler degrees
  std::string missing;
};

struct LookFact {
  const char* key;    // in a scenario file: {"lightIntensity": PATH}
  const char* words;  // in messages: "the light intensity"
  bool ofObject;      // names an object path; else `true` (the scene's lighting)
  // The key of a name the fact also takes ({"materialColor": PATH, "property": "_Tint"}), with
  // its default; nullptr for none. A parameter without a default is required.
  const char* parameter;
  const char* parameterDefault;
  LookKind kind;
  LookValue (*read)(rk::Engine& engine, const rk::SceneObject* object,
                    const std::string& parameter);
};

const std::vector<LookFact>& lookFacts();
// Nullptr when there is no such look.
const LookFact* lookFactNamed(std::string_view key);

}  // namespace rickshaw::scenario
