#pragma once
// The checks every part of the scenario reader makes of a JSON value. Each problem is added to
// the errors, naming the file and the value's JSON pointer, and reading goes on so that one run
// names every problem of the file.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneError.h"

namespace rickshaw::scenario {

// The names, quoted and joined by commas: what a message says is expected.
std::string oneOf(const std::vector<std::string>& names);

class ValueReader {
 public:
  ValueReader(std::string file, std::vector<rk::scene::SceneError>& errors)
      : file_(std::move(file)), errors_(errors) {}

  void error(const std::string& place, std::string message);
  std::size_t errorCount() const { return errors_.size(); }

  // Each key of `o` that is not among `known`, named with the keys it may be.
  void unknownKeys(const rk::scene::Json& o, const std::string& at,
                   const std::vector<std::string>& known);
  // Each returns false, with the problem added, when `v` is not what it reads.
  bool string(const rk::scene::Json& v, const std::string& at, std::string& out);  // non-empty
  bool number(const rk::scene::Json& v, const std::string& at, double low, double high,
              double& out);
  bool whole(const rk::scene::Json& v, const std::string& at, int& out);
  bool boolean(const rk::scene::Json& v, const std::string& at, bool& out);
  bool object(const rk::scene::Json& v, const std::string& at);
  // A non-empty array of texts; each one that is not a string is named.
  void texts(const rk::scene::Json& v, const std::string& at, std::vector<std::string>& out);

  const std::string& file() const { return file_; }

 private:
  std::string file_;
  std::vector<rk::scene::SceneError>& errors_;
};

}  // namespace rickshaw::scenario
