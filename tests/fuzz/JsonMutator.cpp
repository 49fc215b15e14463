#include "tests/fuzz/JsonMutator.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rk::fuzz {
namespace {

// Key order kept, so that a mutant reads like its parent.
using Json = nlohmann::ordered_json;
using Random = std::mt19937;

// Deeper inputs go to the byte mutator: dumping them would recurse too far.
constexpr std::size_t kDeepest = 512;
constexpr std::size_t kMostNodes = 20000;
// Stands in for a number literal no double holds; swapped into the text after the dump.
constexpr const char* kHugeNumberMark = "\x01rk-huge-number\x01";
// Starts a key that names an existing one: the dump turns it into that key given twice, which
// the parse resolves to the last.
constexpr const char* kTwiceMark = "\x01rk-twice\x01";

struct Node {
  Json* value;
  Json* parent;  // null for the root
  std::size_t depth;
};

std::size_t below(Random& random, std::size_t n) {
  return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
}

bool chance(Random& random, unsigned inN) {
  return below(random, inN) == 0;
}

// Every value of the document, the root first; empty when it is nested too deep.
std::vector<Node> nodesOf(Json& root) {
  std::vector<Node> nodes{{&root, nullptr, 0}};
  for (std::size_t i = 0; i < nodes.size() && nodes.size() < kMostNodes; ++i) {
    Node n = nodes[i];
    if (n.depth > kDeepest) return {};
    if (n.value->is_structured())
      for (auto& child : *n.value) nodes.push_back({&child, n.value, n.depth + 1});
  }
  return nodes;
}

// How many values `v` holds, itself included, counted up to `limit`.
std::size_t valuesIn(const Json& v, std::size_t limit) {
  std::vector<const Json*> open{&v};
  std::size_t count = 0;
  while (!open.empty() && count < limit) {
    const Json* each = open.back();
    open.pop_back();
    ++count;
    if (each->is_structured())
      for (const auto& child : *each) open.push_back(&child);
  }
  return count;
}

// Keys and strings of the document, the likeliest names of a reader's keys and objects.
std::vector<std::string> wordsOf(const std::vector<Node>& nodes) {
  std::vector<std::string> words;
  for (const Node& n : nodes) {
    if (n.value->is_string()) words.push_back(n.value->get<std::string>());
    if (n.value->is_object())
      for (const auto& item : n.value->items()) words.push_back(item.key());
  }
  return words;
}

Json edgeNumber(Random& random) {
  switch (below(random, 14)) {
    case 0:
      return 0;
    case 1:
      return -1;
    case 2:
      return -0.0;
    case 3:
      return std::numeric_limits<std::int32_t>::max();
    case 4:
      return std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    case 5:
      return std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1;
    case 6:
      return std::numeric_limits<std::int64_t>::min();
    case 7:
      return std::numeric_limits<std::uint64_t>::max();
    case 8:
      return (std::int64_t{1} << 53) + 1;
    case 9:
      return std::numeric_limits<double>::max();
    case 10:
      return -std::numeric_limits<double>::max();
    case 11:
      return std::numeric_limits<double>::denorm_min();
    case 12:
      return 0.5;
    default:
      return kHugeNumberMark;  // 1e999 in the text
  }
}

Json edgeString(Random& random, const std::vector<std::string>& words) {
  switch (below(random, 7)) {
    case 0:
      return "";
    case 1:
      return std::string(below(random, 4096) + 1, 'x');
    case 2:
      return "../../../../tmp/x";
    case 3:
      return "a\nb\x1b[2J\u0007";
    case 4:
      return "/";
    case 5:
      return "\xc3\xa9\xe2\x82\xac";
    default:
      return words.empty() ? Json("x") : Json(words[below(random, words.size())]);
  }
}

// A value of another kind than `old`.
Json otherKind(Random& random, const Json& old, const std::vector<std::string>& words) {
  for (;;) {
    Json v;
    switch (below(random, 8)) {
      case 0:
        v = nullptr;
        break;
      case 1:
        v = chance(random, 2);
        break;
      case 2:
        v = edgeNumber(random);
        break;
      case 3:
        v = edgeString(random, words);
        break;
      case 4:
        v = Json::array();
        break;
      case 5:
        v = Json::object();
        break;
      case 6:
        v = Json::array({old});
        break;
      default:
        v = Json::object({{words.empty() ? "x" : words[below(random, words.size())], old}});
    }
    if (v.type() != old.type() || v.is_structured()) return v;
  }
}

Json* randomChild(Random& random, Json& parent) {
  if (parent.empty()) return nullptr;
  auto it = parent.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(below(random, parent.size())));
  return &*it;
}

void dropFrom(Json& parent, const Json& child) {
  if (parent.is_array()) {
    for (std::size_t i = 0; i < parent.size(); ++i)
      if (&parent[i] == &child) return parent.erase(i);
  } else {
    for (auto it = parent.begin(); it != parent.end(); ++it)
      if (&*it == &child) return (void)parent.erase(it);
  }
}

// One change to the document; false when the chosen one does not apply.
bool changeOne(Random& random, Json& root) {
  std::vector<Node> nodes = nodesOf(root);
  if (nodes.empty()) return false;
  const std::vector<std::string> words = wordsOf(nodes);
  Node n = nodes[below(random, nodes.size())];
  Json& v = *n.value;
  switch (below(random, 9)) {
    case 0:
    case 1:
      v = otherKind(random, v, words);
      return true;
    case 2:  // a key or an element left out
      if (!n.parent) return false;
      dropFrom(*n.parent, v);
      return true;
    case 3: {  // a member copied under another key, or an element given twice
      if (!v.is_structured() || v.empty()) return false;
      const Json copy = *randomChild(random, v);
      if (v.is_object() && chance(random, 2)) {  // the same key twice in the text
        const std::string key =
            std::next(v.begin(), static_cast<std::ptrdiff_t>(below(random, v.size()))).key();
        v[kTwiceMark + key] = chance(random, 2) ? copy : otherKind(random, copy, words);
      } else if (v.is_object())
        v[words.empty() ? "x" : words[below(random, words.size())]] = copy;
      else
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(below(random, v.size() + 1)), copy);
      return true;
    }
    case 4: {  // nested deeper, now and then past any reader's limit
      const std::size_t levels =
          chance(random, 8) ? 100 + below(random, 200) : 1 + below(random, 3);
      for (std::size_t i = 0; i < levels && n.depth + i < kDeepest; ++i)
        v = chance(random, 2) ? Json::array({v}) : Json::object({{"x", v}});
      return true;
    }
    case 5:
      v = edgeNumber(random);
      return true;
    case 6:
      v = edgeString(random, words);
      return true;
    case 7: {  // another part of the document in its place
      const Json copy = *nodes[below(random, nodes.size())].value;
      v = copy;
      return true;
    }
    default: {  // a long list, to find the readers that repeat work per element
      if (!v.is_array() || v.empty()) return false;
      // Copies of big elements would compound over a mutant's changes past any memory limit.
      std::size_t added = 0;
      for (std::size_t i = 0, more = 16 + below(random, 240); i < more && added < kMostNodes; ++i) {
        const Json copy = v[below(random, v.size())];
        added += valuesIn(copy, kMostNodes);
        v.push_back(copy);
      }
      return true;
    }
  }
}

// Compact or indented; a journal line stays on its line.
std::string dumped(Random& random, const Json& root, bool oneLine) {
  std::string text =
      root.dump(oneLine || chance(random, 2) ? -1 : 2, ' ', false, Json::error_handler_t::replace);
  const std::string mark = Json(kHugeNumberMark).dump();
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
    text.replace(at, mark.size(), chance(random, 2) ? "1e999" : "-123456789012345678901234567890");
  std::string twice = Json(kTwiceMark).dump();
  twice.pop_back();  // the key's opening quote and the mark, before the key's own name
  // Rebuilt rather than replaced in place: GCC 12 at -O3 misreads the in-place replace.
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (auto at = text.find(twice); at != std::string::npos; at = text.find(twice, from)) {
    out.append(text, from, at - from).push_back('"');
    from = at + twice.size();
  }
  return out.append(text, from, std::string::npos);
}

// The mutant of `text` as a whole document, or nothing when it does not parse or grows too big.
std::optional<std::string> mutated(Random& random, const std::string& text, std::size_t maxSize,
                                   bool oneLine = false) {
  const Json original = Json::parse(text, nullptr, false);
  if (original.is_discarded()) return std::nullopt;
  // A change can give back what was there (a value copied onto itself): try again, a few times.
  Json root = original;
  for (int attempt = 0; attempt < 8 && root == original; ++attempt)
    for (std::size_t i = 0, n = 1 + below(random, 3); i < n; ++i) {
      changeOne(random, root);
      // Each value takes a byte of the text at least: a document past that is thrown away, and
      // changing it further only grows it.
      if (valuesIn(root, maxSize + 1) > maxSize) break;
    }
  if (root == original) return std::nullopt;
  std::string out = dumped(random, root, oneLine);
  if (out.size() > maxSize) return std::nullopt;
  return out;
}

// A journal: one of its lines changed, the others kept.
std::optional<std::string> mutatedLine(Random& random, const std::string& text,
                                       std::size_t maxSize) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' && i + 1 < text.size()) starts.push_back(i + 1);
  if (starts.size() < 2) return std::nullopt;
  const std::size_t begin = starts[below(random, starts.size())];
  std::size_t end = text.find('\n', begin);
  if (end == std::string::npos) end = text.size();
  const auto line = mutated(random, text.substr(begin, end - begin), maxSize, true);
  if (!line) return std::nullopt;
  std::string out = text.substr(0, begin) + *line + text.substr(end);
  if (out.size() > maxSize) return std::nullopt;
  return out;
}

}  // namespace

std::size_t mutateJson(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                       const ByteMutator& bytes) {
  Random random(seed);
  if (chance(random, 4)) return bytes(data, size, maxSize);
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto out = mutated(random, text, maxSize);
  if (!out) out = mutatedLine(random, text, maxSize);
  if (!out) return bytes(data, size, maxSize);
  std::memcpy(data, out->data(), out->size());
  return out->size();
}

}  // namespace rk::fuzz
