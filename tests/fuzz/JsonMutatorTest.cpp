// The JSON fuzzers' mutator: its mutants stay JSON and reach the type, key and depth faults a
// byte mutator does not; what it cannot parse goes to the byte mutator.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/fuzz/JsonMutator.h"

namespace rk::fuzz {
namespace {

using Json = nlohmann::json;

// The checks below lean on this text: "scene" is a top-level string and "catalog" a top-level key,
// so another type or a missing key comes from the mutator. It nests 5 levels deep, far from the
// 128 that counts as too deep.
constexpr const char* kScene = R"({"scene": "city", "catalog": "../catalog.json",
  "objects": [{"name": "gameplay", "active": true, "transform": {"position": [1, 2, 3]},
               "components": [{"type": "Text", "text": "$1000"}]}]})";

struct Mutant {
  std::string text;
  bool byBytes = false;
};

// The buffer holds the whole input even when `room` is smaller, while the mutator is told `room`
// as its limit. The byte mutator given here changes nothing and returns the size it got; it only
// records in `byBytes` that it was called, which tells a fallback from a structural mutant.
Mutant mutate(const std::string& input, unsigned seed, std::size_t room = 1 << 20) {
  Mutant m;
  std::vector<std::uint8_t> data(input.begin(), input.end());
  data.resize(std::max(room, input.size()));
  const auto bytes = [&](std::uint8_t*, std::size_t size, std::size_t) {
    m.byBytes = true;
    return size;
  };
  const std::size_t size = mutateJson(data.data(), input.size(), room, seed, bytes);
  m.text.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));
  return m;
}

// Nesting depth of a parsed document.
std::size_t depthOf(const Json& v) {
  std::size_t deepest = 0;
  if (v.is_structured())
    for (const auto& child : v) deepest = std::max(deepest, depthOf(child));
  // A scalar counts 0 and an array or object adds 1 to its deepest child: [] gives 1, {"a": [1]}
  // gives 2.
  return deepest + (v.is_structured() ? 1 : 0);
}

// Whether an object of the text gives a key twice (the parse keeps the last).
bool hasKeyTwice(const std::string& text) {
  // One set of keys for each object still open, innermost last, so {"a": {"a": 1}} is no repeat
  // while {"a": 1, "a": 2} is. Arrays push nothing.
  std::vector<std::set<std::string>> open;
  bool twice = false;
  // Malformed text throws here, so callers parse the text without exceptions first.
  const Json parsed = Json::parse(text, [&](int, Json::parse_event_t event, Json& value) {
    if (event == Json::parse_event_t::object_start) open.emplace_back();
    if (event == Json::parse_event_t::object_end) open.pop_back();
    if (event == Json::parse_event_t::key && !open.back().insert(value.get<std::string>()).second)
      twice = true;
    return true;
  });
  return twice && !parsed.is_discarded();
}

TEST(JsonMutator, MutantsStayJsonAndReachTheFaultsOfAReader) {
  const Json original = Json::parse(kScene);
  bool retyped = false, keyDropped = false, tooDeep = false, hugeNumber = false;
  bool structural = false, keyTwice = false;
  for (unsigned seed = 0; seed < 2000; ++seed) {
    const Mutant m = mutate(kScene, seed);
    if (m.byBytes) continue;
    structural = true;
    if (m.text.find("1e999") != std::string::npos ||
        m.text.find("123456789012345678901234567890") != std::string::npos) {
      hugeNumber = true;  // a literal no double holds: the parse itself must refuse it
      continue;
    }
    // With exceptions off, bad text comes back discarded, and the assertion can name the seed that
    // made it.
    const Json mutant = Json::parse(m.text, nullptr, false);
    ASSERT_FALSE(mutant.is_discarded()) << "seed " << seed << ": " << m.text;
    const bool twice = hasKeyTwice(m.text);
    keyTwice |= twice;
    if (!twice) {  // a key given twice may parse as the original
      EXPECT_NE(mutant, original) << "seed " << seed;
    }
    // The root itself may have changed type, and [] on a const object needs the key to exist, so
    // both are checked first.
    if (mutant.is_object() && mutant.contains("scene") && !mutant["scene"].is_string())
      retyped = true;
    if (mutant.is_object() && !mutant.contains("catalog")) keyDropped = true;
    if (depthOf(mutant) > 128) tooDeep = true;
  }
  EXPECT_TRUE(structural);
  EXPECT_TRUE(retyped) << "no mutant gave \"scene\" another type";
  EXPECT_TRUE(keyDropped) << "no mutant left out \"catalog\"";
  EXPECT_TRUE(tooDeep) << "no mutant nested past 128 levels";
  EXPECT_TRUE(keyTwice) << "no mutant gave a key twice";
  EXPECT_TRUE(hugeNumber) << "no mutant held a number too large for a double";
}

TEST(JsonMutator, WhatDoesNotParseGoesToTheByteMutator) {
  for (unsigned seed = 0; seed < 50; ++seed)
    EXPECT_TRUE(mutate("{\"scene\": ", seed).byBytes) << "seed " << seed;
}

TEST(JsonMutator, AJournalHasOneLineChanged) {
  const std::string journal =
      "{\"time\":\"t1\",\"event\":\"a\"}\n{\"time\":\"t2\",\"event\":\"b\"}\n"
      "{\"time\":\"t3\",\"event\":\"c\"}\n";
  int changed = 0;
  for (unsigned seed = 0; seed < 200; ++seed) {
    const Mutant m = mutate(journal, seed);
    if (m.byBytes) continue;
    ++changed;
    // Two original lines found whole means exactly one was changed; 3 would mean none, 1 that the
    // edit spread.
    int kept = 0;
    for (const char* line :
         {"{\"time\":\"t1\",\"event\":\"a\"}\n", "{\"time\":\"t2\",\"event\":\"b\"}\n",
          "{\"time\":\"t3\",\"event\":\"c\"}\n"})
      kept += m.text.find(line) != std::string::npos;
    EXPECT_EQ(kept, 2) << "seed " << seed << ": " << m.text;
  }
  // Without this the test would pass if every seed went to the byte mutator.
  EXPECT_GT(changed, 0);
}

TEST(JsonMutator, AMutantNeverOutgrowsItsRoom) {
  // Only 16 bytes to spare, so that a mutant that grows, such as a deeply nested one, meets the
  // limit.
  const std::size_t room = std::string(kScene).size() + 16;
  for (unsigned seed = 0; seed < 500; ++seed)
    EXPECT_LE(mutate(kScene, seed, room).text.size(), room) << "seed " << seed;
}

}  // namespace
}  // namespace rk::fuzz
