/*
 * Builds places below a known JSON value and, when an error needs one, turns a place into pointer
 * text. at() steps down without making text while the value exists. PointerFinder collects wanted
 * values per file, and one depth-first walk of a document fills the cache that pointer() reads, so
 * values wanted together share a walk.
 */
#include "engine/scene/Place.h"

#include <unordered_set>

namespace rk::scene {

// Once a step misses, later steps extend `rest`: with no "transform" in the object, asking for
// "transform" and then "position" keeps the object's value and gives the rest
// "/transform/position".
Place at(const Place& p, const std::string& key) {
  if (p.value && p.rest.empty() && p.value->is_object())
    if (auto it = p.value->find(key); it != p.value->end()) return {p.file, &*it};
  return {p.file, p.value, pointerTo(p.rest, key)};
}

Place at(const Place& p, std::size_t index) {
  if (p.value && p.rest.empty() && p.value->is_array() && index < p.value->size())
    return {p.file, &(*p.value)[index]};
  return {p.file, p.value, pointerTo(p.rest, index)};
}

void PointerFinder::want(const Place& p) {
  if (!p.value || p.file < 0) return;
  const auto file = static_cast<std::size_t>(p.file);
  if (wanted_.size() <= file) wanted_.resize(file + 1);
  wanted_[file].push_back(p.value);
  // A value added after a walk has to reopen its file, or walk() would return early and never look
  // for it.
  if (walked_.size() > file) walked_[file] = false;
}

std::string PointerFinder::pointer(const Place& p) {
  if (!p.value) return p.rest;
  auto it = found_.find(p.value);
  if (it == found_.end()) {
    want(p);
    walk(p.file);
    it = found_.find(p.value);
  }
  return it == found_.end() ? p.rest : it->second + p.rest;
}

void PointerFinder::walk(int file) {
  const auto f = static_cast<std::size_t>(file);
  if (walked_.size() <= f) walked_.resize(f + 1, false);
  if (walked_[f] || f >= documents_.size() || !documents_[f] || f >= wanted_.size()) return;
  walked_[f] = true;
  // As a set, a value wanted twice counts once, and the loop can stop as soon as the last one is
  // found.
  std::unordered_set<const Json*> wanted(wanted_[f].begin(), wanted_[f].end());
  wanted_[f].clear();
  // Depth first with the pointer of each value built as the walk goes down.
  struct Frame {
    const Json* value;
    std::string pointer;
  };
  std::vector<Frame> stack{{documents_[f], ""}};
  while (!stack.empty() && !wanted.empty()) {
    Frame top = std::move(stack.back());
    stack.pop_back();
    if (wanted.erase(top.value)) found_.emplace(top.value, top.pointer);
    if (top.value->is_object()) {
      for (auto it = top.value->begin(); it != top.value->end(); ++it)
        stack.push_back({&it.value(), pointerTo(top.pointer, it.key())});
    } else if (top.value->is_array()) {
      for (std::size_t i = 0; i < top.value->size(); ++i)
        stack.push_back({&(*top.value)[i], pointerTo(top.pointer, i)});
    }
  }
}

}  // namespace rk::scene
