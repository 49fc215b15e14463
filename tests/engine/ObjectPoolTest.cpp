// The memory scene objects and components come from: blocks never overlap while alive, whatever
// the order of frees and sizes, and a handle to a destroyed object reads absent even when a new
// object lives where it lived.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/ObjectPool.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

struct Live {
  unsigned char* at;
  std::size_t bytes;
  unsigned char fill;
};

bool intact(const Live& b) {
  return std::all_of(b.at, b.at + b.bytes, [&](unsigned char c) { return c == b.fill; });
}

// Random sizes (some beyond what the pool keeps), some ending on a cache line, made and freed in
// random order: every live block keeps the bytes written into it, is aligned like the general
// heap's, and none overlap.
TEST(ObjectPoolTest, LiveBlocksKeepTheirBytesAndNeverOverlapUnderRandomChurn) {
  std::mt19937 random(21);
  std::uniform_int_distribution<std::size_t> size(1, rk::pool::kLargestPooled + 200);
  std::vector<Live> live;
  unsigned char fill = 0;
  for (int step = 0; step < 20000; ++step) {
    if (live.empty() || random() % 3 != 0) {
      const std::size_t bytes = size(random);
      auto* p = static_cast<unsigned char*>(step % 4 ? rk::pool::allocate(bytes)
                                                     : rk::pool::allocateEndingOnLine(bytes));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << bytes;
      std::memset(p, ++fill, bytes);
      live.push_back({p, bytes, fill});
    } else {
      const std::size_t k = random() % live.size();
      ASSERT_TRUE(intact(live[k])) << "a live block of " << live[k].bytes << " bytes was written";
      rk::pool::release(live[k].at, live[k].bytes);
      live[k] = live.back();
      live.pop_back();
    }
  }
  std::sort(live.begin(), live.end(), [](const Live& a, const Live& b) { return a.at < b.at; });
  for (std::size_t k = 0; k < live.size(); ++k) {
    EXPECT_TRUE(intact(live[k]));
    if (k + 1 < live.size()) {
      EXPECT_LE(live[k].at + live[k].bytes, live[k + 1].at);
    }
  }
  for (const Live& b : live) rk::pool::release(b.at, b.bytes);
}

// Objects destroyed and made again frame after frame: the new ones reuse the memory of the old,
// and every handle to an old one reads absent, to its object and to its components.
TEST_F(EngineTest, HandlesToDestroyedObjectsReadAbsentWhileNewObjectsReuseTheirMemory) {
  std::vector<std::string> journal;
  startScene([](rk::Engine&) {});
  std::vector<rk::Ref<rk::SceneObject>> gone;
  std::vector<rk::Ref<Probe>> goneProbes;
  std::vector<rk::Ref<rk::SceneObject>> current;
  for (int frame = 0; frame < 20; ++frame) {
    for (auto& ref : current) {
      goneProbes.push_back(ref->getComponent<Probe>());
      gone.push_back(ref);
      engine.destroy(ref);
    }
    current.clear();
    for (int i = 0; i < 50; ++i) {
      std::string name = "o";
      name += std::to_string(i);
      auto& o = engine.createObject(std::move(name));
      addProbe(o, o.name(), journal);
      current.push_back(o);
    }
    runner.frame();
    for (const auto& ref : gone) ASSERT_FALSE(ref);
    for (const auto& ref : goneProbes) ASSERT_FALSE(ref);
    for (const auto& ref : current) {
      ASSERT_TRUE(ref);
      ASSERT_TRUE(ref->getComponent<Probe>());
      EXPECT_EQ(ref->getComponent<Probe>()->name, ref->name());
    }
  }
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "o7.destroy"), 19);
}

}  // namespace
}  // namespace rktest
