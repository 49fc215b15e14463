// Random ranges: whole-number ranges exclude their upper end.
#include <gtest/gtest.h>

#include <set>

#include "platform/Random.h"

namespace {

struct RangeCase {
  int lo, hi;
  // GoogleTest finds this by argument lookup and prints a failing case as [0, 3) instead of raw
  // bytes.
  friend void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << "[" << c.lo << ", " << c.hi << ")";
  }
};
class RandomRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomRangeTest, CoversEveryValueBelowTheUpperEndAndNeverReachesIt) {
  const auto [lo, hi] = GetParam();
  rk::Random r(42);
  std::set<int> seen;
  // The widest case, [1000, 1500), has 500 values, so each is drawn about 40 times on average; a
  // value that never shows up is one range() cannot give.
  for (int i = 0; i < 20000; ++i) {
    const int v = r.range(lo, hi);
    ASSERT_GE(v, lo);
    ASSERT_LT(v, hi);
    seen.insert(v);
  }
  // The two checks above keep strays out of the set, so its size equals hi - lo only when each
  // value was seen.
  EXPECT_EQ(static_cast<int>(seen.size()), hi - lo);
}
INSTANTIATE_TEST_SUITE_P(GameRanges, RandomRangeTest,
                         ::testing::Values(RangeCase{0, 3}, RangeCase{0, 5}, RangeCase{1, 4},
                                           RangeCase{1000, 1500}));

TEST(RandomTest, EmptyRangeGivesItsLowerEnd) {
  rk::Random r(1);
  EXPECT_EQ(r.range(4, 4), 4);
  // An upper end below the lower one counts as empty too.
  EXPECT_EQ(r.range(4, 2), 4);
}

TEST(RandomTest, SameSeedSameSequence) {
  rk::Random a(9), b(9), c(10);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.range(0, 1000);
    EXPECT_EQ(x, b.range(0, 1000));
    // Two seeds may agree on single draws, so one difference in 100 is enough.
    differs |= x != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
}

TEST(RandomTest, RealRangeStaysWithinBothEnds) {
  rk::Random r(3);
  for (int i = 0; i < 10000; ++i) {
    // Float arguments pick the real-valued range, where the upper end itself is allowed.
    const float v = r.range(3.0f, 5.0f);
    ASSERT_GE(v, 3.0f);
    ASSERT_LE(v, 5.0f);
  }
}

}  // namespace
