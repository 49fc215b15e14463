#pragma once
// One problem in a scene file, with everything a designer needs to find and fix it on one line:
//   city.json:/objects/2/components/0/speed: 'Canvas/gauge' gameplay.speed: expected a number, ...

#include <string>
#include <vector>

namespace rk::scene {

struct SceneError {
  std::string file;
  std::string place;       // a JSON pointer ("/objects/2/tag") or "line:column"
  std::string objectPath;  // empty when the problem is not inside an object
  std::string field;       // "Type.field", "Type" or empty
  std::string message;

  std::string toString() const;
};

// Joins errors one per line.
std::string joinErrors(const std::vector<SceneError>& errors);

// A user's text, quoted and escaped so that an error always stays on one line.
std::string quoted(const std::string& text);

}  // namespace rk::scene
