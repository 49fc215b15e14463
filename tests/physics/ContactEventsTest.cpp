// The contact events keep, of each pair touching more than once in a step, the same repeat as
// sorting the pairs themselves and dropping the later repeats: a solid contact's point and normal
// must not change with the way the events sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/physics/ContactEvents.h"

namespace rktest {
namespace {

bool before(const rk::ContactPair& x, const rk::ContactPair& y) {
  return x.a != y.a ? x.a < y.a : x.b < y.b;
}
bool same(const rk::ContactPair& x, const rk::ContactPair& y) {
  return x.a == y.a && x.b == y.b;
}

TEST(ContactEventsTest, EachPairEntersWithTheRepeatThatSortingThePairsKeeps) {
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    // Up to 600 points among a few or many pairs, each point its own place.
    const int points = static_cast<int>(random() % 600);
    const std::uint64_t colliders = 2 + random() % (round % 2 ? 8 : 60);
    std::vector<rk::ContactPair> touching;
    for (int i = 0; i < points; ++i) {
      rk::ContactPair p;
      p.a = random() % colliders;
      p.b = p.a + 1 + random() % colliders;
      p.trigger = p.a % 3 == 0;
      p.point = {static_cast<float>(i), 0, 0};
      p.normalOnB = {0, static_cast<float>(i), 0};
      touching.push_back(p);
    }
    std::vector<rk::ContactPair> expected = touching;
    std::sort(expected.begin(), expected.end(), before);
    expected.erase(std::unique(expected.begin(), expected.end(), same), expected.end());

    rk::ContactEvents events;
    const auto& entered = events.update(touching);
    ASSERT_EQ(entered.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& e = entered[i];
      EXPECT_EQ(e.kind, expected[i].trigger ? rk::ContactEvents::Kind::TriggerEnter
                                            : rk::ContactEvents::Kind::CollisionEnter);
      EXPECT_EQ(e.pair.a, expected[i].a);
      EXPECT_EQ(e.pair.b, expected[i].b);
      ASSERT_EQ(e.pair.point, expected[i].point) << "round " << round << ", pair " << i;
    }
  }
}

}  // namespace
}  // namespace rktest
