#pragma once
// Where something was written in a scene file: the file and the JSON value there. The JSON
// pointer ("/objects/3/components/0/speed") is worked out only when an error is reported, so a
// load without errors builds no pointer text at all.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/JsonFile.h"

namespace rk::scene {

struct Place {
  int file = 0;
  const Json* value = nullptr;  // null: `rest` is the whole pointer, from the top of the file
  std::string rest;             // a pointer below `value` to something not written as a value

  Place() = default;
  Place(int f, std::string pointer) : file(f), rest(std::move(pointer)) {}
  Place(int f, const Json* v) : file(f), value(v) {}
  Place(int f, const Json* v, std::string below) : file(f), value(v), rest(std::move(below)) {}
};

// The place of `key` in the object at `p` (or of `index` in the array): the value written there
// when there is one, else a pointer below `p`.
Place at(const Place& p, const std::string& key);
Place at(const Place& p, std::size_t index);

// Works out the JSON pointers of places, one walk of each document for all of them.
class PointerFinder {
 public:
  // `documents[i]` is the parsed text of file i (null when it has none).
  explicit PointerFinder(const std::vector<const Json*>& documents) : documents_(documents) {}
  void want(const Place& p);
  std::string pointer(const Place& p);

 private:
  void walk(int file);

  std::vector<const Json*> documents_;
  std::unordered_map<const Json*, std::string> found_;
  std::vector<std::vector<const Json*>> wanted_;
  std::vector<bool> walked_;
};

}  // namespace rk::scene
