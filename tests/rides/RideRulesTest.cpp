// The rules that decide how a ride goes on: drop-off outcomes, the first tip, the figures' looks,
// the trip slip's formats and the notification's time stamp.
#include <gmock/gmock.h>

#include "intro/driverSitting.h"
#include "rides/changePassengerTexture.h"
#include "rides/notificationView.h"
#include "rides/readyToGo.h"
#include "rides/slipDetails.h"
#include "state/menuManager.h"
#include "tests/level/LevelFixture.h"

namespace rktest {
namespace {

using rickshaw::menuManager;
using Outcome = rickshaw::readyToGo::Outcome;

// Every selection slot back to zero, then the given ones.
struct Selection {
  // Slots left out of a case's braces stay 0 or false, so each row names just the values that
  // matter to it.
  int city = 0, highway = 0, offroad = 0;
  bool freeMode = false, highwayFreeMode = false;
  // The slots are static and outlive a test, so all five are written. If one were skipped, a value
  // set by an earlier case would still be there and results would depend on the order the tests
  // run in.
  void apply() const {
    menuManager::levelNum = city;
    menuManager::highwayLevelNum = highway;
    menuManager::offroadLevelNum = offroad;
    menuManager::freeMode = freeMode;
    menuManager::highwayFreeMode = highwayFreeMode;
  }
};

// Rows are filled by position, so the order of these fields has to match the tables below.
struct OutcomeCase {
  const char* scene;
  bool isLast;
  Selection selection;
  Outcome expected;
};

class DropOffOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// The outcome takes the scene and the last-ride flag as arguments but reads the selection from
// menuManager's static slots, so apply() has to come before the call. No engine or scene is
// needed.
TEST_P(DropOffOutcomeTest, FollowsTheSceneTheRideAndTheSelection) {
  const OutcomeCase& c = GetParam();
  c.selection.apply();
  EXPECT_EQ(rickshaw::readyToGo::outcome(c.scene, c.isLast), c.expected);
}

// An unfinished city, highway or offroad stage gives NextRequest whatever the slot holds. On the
// last ride the slot decides: city 4, highway 4 and offroad 1 give Victory, while city 5, highway
// 7 and offroad 2 give Park. The free mode rows use low slot values, 0 and 2, to show that the
// flag alone leads to Park. In multiPlayer the last-ride flag makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Table, DropOffOutcomeTest,
    ::testing::Values(OutcomeCase{"city", true, {.city = 4}, Outcome::Victory},
                      OutcomeCase{"city", true, {.city = 5}, Outcome::Park},
                      OutcomeCase{"city", true, {.city = 0, .freeMode = true}, Outcome::Park},
                      OutcomeCase{"city", false, {.city = 2}, Outcome::NextRequest},
                      OutcomeCase{"highway", true, {.highway = 4}, Outcome::Victory},
                      OutcomeCase{
                          "highway", true, {.highway = 2, .highwayFreeMode = true}, Outcome::Park},
                      // The highway reads its own slot, not the city's.
                      OutcomeCase{"highway", true, {.city = 0, .highway = 7}, Outcome::Park},
                      OutcomeCase{"offroad", true, {.offroad = 1}, Outcome::Victory},
                      OutcomeCase{"offroad", true, {.offroad = 2}, Outcome::Park},
                      OutcomeCase{"offroad", false, {.offroad = 4}, Outcome::NextRequest},
                      OutcomeCase{"multiPlayer", true, {}, Outcome::RouteOnly},
                      OutcomeCase{"multiPlayer", false, {}, Outcome::RouteOnly}));

// The flag stands for one of two fixed texts, true for kFollowTheMap and false for kFuelFirst,
// which keeps the wording itself out of the table.
struct TipCase {
  const char* scene;
  Selection selection;
  bool followTheMap;
};
class FirstTipTest : public ::testing::TestWithParam<TipCase> {};

// The tips are C strings, so they are compared by their characters; a plain equality check would
// compare addresses.
TEST_P(FirstTipTest, LevelsThatStartFullFollowTheMapTheOthersGoToThePump) {
  const TipCase& c = GetParam();
  c.selection.apply();
  EXPECT_STREQ(rickshaw::driverSitting::firstTip(c.scene),
               c.followTheMap ? rickshaw::driverSitting::kFollowTheMap
                              : rickshaw::driverSitting::kFuelFirst);
}

// In these rows slot value 1 of the scene's own mode follows the map and higher values go to the
// pump. The highway rows hold the city slot at 0, so a tip read from the wrong slot would fail the
// row with highway 1. multiPlayer goes to the pump with all slots at zero.
INSTANTIATE_TEST_SUITE_P(Table, FirstTipTest,
                         ::testing::Values(TipCase{"city", {.city = 1}, true},
                                           TipCase{"city", {.city = 2}, false},
                                           // City free mode follows the city level last chosen.
                                           TipCase{"city", {.city = 6, .freeMode = true}, false},
                                           TipCase{"highway", {.city = 0, .highway = 1}, true},
                                           TipCase{"highway", {.city = 0, .highway = 3}, false},
                                           TipCase{"offroad", {.offroad = 1}, true},
                                           TipCase{"offroad", {.offroad = 2}, false},
                                           TipCase{"multiPlayer", {}, false}));

// The material is an index, with -1 as a result of its own meaning that no material is applied.
struct LookCase {
  const char* scene;
  Selection selection;
  int material;  // -1: left as the scene set it
};
class PassengerLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(PassengerLookTest, DressesPassengersByLevel) {
  const LookCase& c = GetParam();
  c.selection.apply();
  EXPECT_EQ(rickshaw::changePassengerTexture::materialIndex(c.scene), c.material);
}

// The plain city rows match the level's remainder by 3: 9 gives 0, 7 gives 1, 8 gives 2. Level -1
// has to give 2, whereas C++'s % would yield -1, the value that means no change. Highway and
// offroad rows with a city level set follow that level, so city 4 gives 1 even with offroad 3.
// With the city slot at 0, offroad 1 and 2 give 1 and 2, and offroad 3 leaves the figure alone.
INSTANTIATE_TEST_SUITE_P(Table, PassengerLookTest,
                         ::testing::Values(LookCase{"city", {.city = 9}, 0},
                                           LookCase{"city", {.city = 7}, 1},
                                           LookCase{"city", {.city = 8}, 2},
                                           LookCase{"city", {.city = -1}, 2},
                                           LookCase{"city", {.city = 3, .freeMode = true}, -1},
                                           LookCase{"highway", {.city = 4, .highway = 0}, 1},
                                           LookCase{"offroad", {.city = 3, .offroad = 4}, 0},
                                           LookCase{"offroad", {.city = 0, .offroad = 1}, 1},
                                           LookCase{"offroad", {.city = 4, .offroad = 3}, 1},
                                           LookCase{"offroad", {.city = 0, .offroad = 2}, 2},
                                           LookCase{"offroad", {.city = 0, .offroad = 3}, -1}));

// materialIndex takes a driver flag, a city level and a rickshaw number. Each loop passes 0 for
// the argument its kind of figure does not use.
TEST(FigureLookTest, DriversFollowTheCityLevelOthersTheSelectedRickshaw) {
  using rickshaw::changeTexture;
  // Levels go in pairs from 3 on: 3 and 4 give 1, 5 and 6 give 2, 7 and 9 give 3. Levels 0 and 2
  // share material 0.
  const std::vector<std::pair<int, int>> driver{{0, 0}, {2, 0}, {3, 1}, {4, 1},
                                                {5, 2}, {6, 2}, {7, 3}, {9, 3}};
  for (auto [level, material] : driver)
    EXPECT_EQ(changeTexture::materialIndex(true, level, 0), material) << "level " << level;
  // Rickshaws 1 to 3 map to materials 0 to 2. The numbers outside that range, 0, 4 and 5, fall
  // back to 0.
  const std::vector<std::pair<int, int>> others{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 0}};
  for (auto [rickshaw, material] : others)
    EXPECT_EQ(changeTexture::materialIndex(false, 0, rickshaw), material)
        << "rickshaw " << rickshaw;
}

TEST(SlipFormatTest, DistanceInItsShortestFormAndTimeRoundedToWholeSeconds) {
  using rickshaw::slipDetails;
  // Two decimals at most, with trailing zeros dropped, so 2.999 rounds to 3.00 and reads 3Km.
  // 0.125 is exact in binary, a true tie, and goes to the even digit, 0.12; 0.135 is stored
  // slightly above the tie and goes up to 0.14.
  const std::vector<std::pair<double, const char*>> distances{
      {0, "0Km"},        {1.2 + 2.3, "3.5Km"}, {12.0, "12Km"}, {0.25, "0.25Km"},
      {0.125, "0.12Km"}, {0.135, "0.14Km"},    {2.999, "3Km"}};
  for (auto [km, text] : distances) EXPECT_EQ(slipDetails::distanceText(km), text) << km;
  // Minutes are split off before the seconds are rounded: 61.6 is 1 minute and 1.6 seconds, shown
  // as 01:02, and 59.7 stays in minute 0 and reads 00:60. Two digits are a minimum width, so 100
  // minutes take three.
  const std::vector<std::pair<double, const char*>> times{
      {61.6, "01:02"}, {59.7, "00:60"}, {59.4, "00:59"}, {0, "00:00"}, {6000.2, "100:00"}};
  for (auto [s, text] : times) EXPECT_EQ(slipDetails::timeText(s), text) << s;
}

class NotificationTest : public LevelTest {};

TEST_F(NotificationTest, StampCountsMinutesSinceStartOrTheLastBannerNotTheLastView) {
  // Filled in by the scene builder below, which captures it by reference, so it is empty until the
  // scene has been built.
  rk::Ref<rickshaw::notificationView> panel;
  engine.scenes().add("notes", [&](rk::Engine& e) {
    buildDrivingScene(e, 1);
    rk::SceneObject& o = e.createObject("notification");
    panel = o.addComponent<rickshaw::notificationView>();
    o.addComponent<rk::Animator>();
    panel->description = e.createObject("description", &o).addComponent<rk::Text>();
    panel->notification = e.createObject("banner", &o);
    panel->time = e.createObject("time", &o).addComponent<rk::Text>();
  });
  play("notes");
  runner.frame();  // the panel starts counting at its first frame
  // 150 s is two and a half minutes; part minutes are dropped, giving 2m.
  runner.runFor(150);
  EXPECT_EQ(panel->time->text, "2m ago");
  // Viewing changes the text to Now but leaves the count running. The next 30 s bring it to 180 s,
  // hence 3m; a restarted count would still read Now.
  panel->viewNotification();
  EXPECT_EQ(panel->time->text, "Now");
  runner.runFor(30);
  EXPECT_EQ(panel->time->text, "3m ago");
  // A new banner does restart the count. The two runs that follow sit on either side of the first
  // full minute, at 59.75 s and at 60 s.
  panel->showNotification();
  runner.runFor(59.75);
  EXPECT_EQ(panel->time->text, "Now");
  runner.runFor(0.25);
  EXPECT_EQ(panel->time->text, "1m ago");
}

}  // namespace
}  // namespace rktest
