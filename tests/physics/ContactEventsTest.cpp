// The contact events keep, of each pair touching more than once in a step, the same repeat as
// sorting the pairs themselves and dropping the later repeats, in the step a pair enters and in
// the steps after: a solid contact's point and normal must not change with the way the events
// sort.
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

std::vector<rk::ContactPair> sortedOnce(std::vector<rk::ContactPair> pairs) {
  std::sort(pairs.begin(), pairs.end(), before);
  pairs.erase(std::unique(pairs.begin(), pairs.end(), same), pairs.end());
  return pairs;
}

TEST(ContactEventsTest, EachPairComesWithTheRepeatThatSortingThePairsKeeps) {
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
    rk::ContactEvents events;
    const auto& entered = events.update(touching);
    std::vector<rk::ContactPair> expected = sortedOnce(touching);
    ASSERT_EQ(entered.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& e = entered[i];
      EXPECT_EQ(e.kind, expected[i].trigger ? rk::ContactEvents::Kind::TriggerEnter
                                            : rk::ContactEvents::Kind::CollisionEnter);
      EXPECT_EQ(e.pair.a, expected[i].a);
      EXPECT_EQ(e.pair.b, expected[i].b);
      ASSERT_EQ(e.pair.point, expected[i].point) << "round " << round << ", pair " << i;
    }

    // The next step: the same pairs in the same order, touching at other points. The volumes
    // stay, with the repeat a sort of this step's pairs keeps.
    for (auto& p : touching) p.point.y = static_cast<float>(random() % 1000);
    const auto& stayed = events.update(touching);
    expected = sortedOnce(touching);
    std::erase_if(expected, [](const rk::ContactPair& p) { return !p.trigger; });
    ASSERT_EQ(stayed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(stayed[i].kind, rk::ContactEvents::Kind::TriggerStay);
      ASSERT_EQ(stayed[i].pair.point, expected[i].point) << "round " << round << ", pair " << i;
    }

    // Then the same points in another order.
    std::shuffle(touching.begin(), touching.end(), random);
    const auto& shuffled = events.update(touching);
    expected = sortedOnce(touching);
    std::erase_if(expected, [](const rk::ContactPair& p) { return !p.trigger; });
    ASSERT_EQ(shuffled.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(shuffled[i].pair.point, expected[i].point) << "round " << round << ", pair " << i;
  }
}

}  // namespace
}  // namespace rktest
