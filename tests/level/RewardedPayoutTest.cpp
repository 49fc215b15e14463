// What a completed rewarded video pays, decided by what is on screen: cash first, then the
// revive, then the free refill at the pump.
#include <limits>

#include "tests/level/FuelStationFixture.h"

namespace rktest {
namespace {

using rickshaw::fuelFilling;

TEST_F(LevelTest, OnTheMainMenuAVideoAddsExactly500WhateverTheBalance) {
  play(rickshaw::scene::city);  // a pump and a controller of an earlier scene are gone now
  play(rickshaw::scene::mainmenu);
  for (int balance : {0, 1234, 1'000'000}) {
    store.setInt(rickshaw::key::cash, balance);
    bridge().OnRewardedVideoComplete();
    EXPECT_EQ(store.getInt(rickshaw::key::cash), balance + 500);
  }
}

// Cash stops at the largest stored number instead of running over into the negative.
TEST_F(LevelTest, CashNearTheTopStopsAtTheTop) {
  play(rickshaw::scene::mainmenu);
  constexpr int top = std::numeric_limits<int>::max();
  for (int balance : {top - 100, top}) {
    store.setInt(rickshaw::key::cash, balance);
    bridge().OnRewardedVideoComplete();
    EXPECT_EQ(store.getInt(rickshaw::key::cash), top) << balance;
  }
}

enum class Screen { failPanel, pausePanel, continuePanel, shortOfCash };

struct PayoutCase {
  Screen screen;
  int cashAdded;
  bool refills;  // the free refill starts
  bool revives;  // half a tank, the game running
};

class PayoutAtPumpTest : public FuelStationTest,
                         public ::testing::WithParamInterface<PayoutCase> {};

// At a pump, short of cash, with another panel over the driving interface.
TEST_P(PayoutAtPumpTest, ThePanelOnScreenDecidesThePayout) {
  const PayoutCase c = GetParam();
  runner.runFor(1);  // the bridge's rewarded video loads
  playAtFill(0.2f, 100);
  driveIn();
  level().startFuelFilling();
  ASSERT_TRUE(shown(pump().notEnoughCash));
  switch (c.screen) {
    case Screen::failPanel:
      level().hidePanels();
      level().failPanel->setActive(true);
      break;
    case Screen::pausePanel:
      level().onPause();
      break;
    case Screen::continuePanel:
      level().continuePanel->setActive(true);
      engine.time().setTimeScale(0);
      break;
    case Screen::shortOfCash:
      break;
  }
  watchVideoToItsEnd();
  EXPECT_EQ(cash(), 100 + c.cashAdded);
  EXPECT_EQ(fuelFilling::startFilling, c.refills);
  EXPECT_EQ(shown(pump().notEnoughCash), !c.refills);
  // The free refill may already have raised the gauge in the frame the video closed.
  if (!c.refills) {
    EXPECT_FLOAT_EQ(fill(), c.revives ? 0.5f : 0.2f);
  }
  EXPECT_EQ(shown(level().gamePlayPanel), c.revives || c.screen == Screen::shortOfCash);
  if (c.revives) {
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PayoutAtPumpTest,
                         ::testing::Values(PayoutCase{Screen::failPanel, 500, false, false},
                                           PayoutCase{Screen::pausePanel, 500, false, false},
                                           PayoutCase{Screen::continuePanel, 0, false, true},
                                           PayoutCase{Screen::shortOfCash, 0, true, false}));

}  // namespace
}  // namespace rktest
