// The race standings: checkpoint counters, the reminder to pick up the passenger, the progress
// markers and badges, the ranking, and the checkpoint chain's naming.
#include "platform/Ui.h"
#include "state/menuManager.h"
#include "tests/race/RaceFixture.h"

namespace rktest {
namespace {

using rickshaw::ShowPosition;
using rickshaw::win_lose_checker;

class StandingsTest : public RaceTest {
 protected:
  // The race's first frame has named the checkpoints "1" to "40".
  void begin(int raceLevel = 0) {
    startRace(raceLevel);
    runner.frame();
  }
  float markerX(ShowPosition& r) { return r.pointer->transform().localPosition().x; }
  // The whole position and not just the height, so that a slide which disturbs x or z is caught
  // too.
  rk::Vec3 badge(ShowPosition& r) { return r.reference->transform().localPosition(); }
  std::string sprite(ShowPosition& r) { return r.reference->getComponent<rk::Image>()->sprite; }
  bool reminder() { return playerRider().Passengers_Alert->activeSelf(); }
  // An entry into a volume that is not a checkpoint (the pickup, the finish).
  void enterOther(ShowPosition& rider) {
    // The rider's handler is called by hand, without moving anything through the physics. The
    // volume goes again at once, so it cannot be met later.
    rk::SceneObject& v = engine.createObject("pickup volume");
    rider.onTriggerEnter(v.addComponent<rk::BoxCollider>());
    engine.destroy(v);
  }
};

// A name counts only if all of it is a number: after "6", the names "x7", "7b" and "" leave 6. The
// last number wins and not the highest, so "5", "6", "4" ends at 4.
struct CounterCase {
  const char* label;
  std::vector<std::string> entered;  // checkpoint names, in order; "-" a volume that is none
  int counter;
};

class CounterTest : public StandingsTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterTest, IsTheNumberOfTheLastCheckpointEntered) {
  begin();
  for (const auto& name : GetParam().entered)
    name == "-" ? enterOther(playerRider()) : enterCheckpoint(playerRider(), name);
  EXPECT_EQ(playerRider().PositionCounter, GetParam().counter);
}

INSTANTIATE_TEST_SUITE_P(Entries, CounterTest,
                         ::testing::Values(CounterCase{"in_order", {"1", "2", "3"}, 3},
                                           CounterCase{"back_lowers_it", {"5", "6", "4"}, 4},
                                           CounterCase{"a_skip_raises_it_by_more", {"2", "9"}, 9},
                                           CounterCase{"other_volumes_leave_it", {"7", "-"}, 7},
                                           CounterCase{
                                               "a_misnamed_checkpoint_leaves_it", {"6", "x7"}, 6},
                                           CounterCase{"a_half_number_leaves_it", {"6", "7b"}, 6},
                                           CounterCase{"an_empty_name_leaves_it", {"6", ""}, 6}),
                         [](const auto& p) { return std::string(p.param.label); });

// The threshold is checkpoint 30 in level 0 and 15 in the other levels tried here.
struct ReminderCase {
  const char* label;
  int raceLevel;
  // Entries in order; a name with "+" first is entered after the passenger was picked up.
  std::vector<std::string> entered;
  bool shown;
};

class ReminderTest : public StandingsTest, public ::testing::WithParamInterface<ReminderCase> {};

// An entry sets the reminder afresh only while the counter is at or past the threshold; below it
// the last state stays. So "31", "+12" leaves it showing with the passenger aboard, while "31",
// "+-" hides it, since another volume leaves the counter at 31 and the check still runs.
TEST_P(ReminderTest, ShowsFromTheLevelsThresholdUntilThePassengerIsAboard) {
  const ReminderCase c = GetParam();
  begin(c.raceLevel);
  for (std::string name : c.entered) {
    // Both assignments belong to the if, joined by the comma. The flag stays set for the entries
    // that follow, and reading name[0] of an empty string is allowed and gives a null character.
    if (name[0] == '+') win_lose_checker::isPicked = true, name = name.substr(1);
    name == "-" ? enterOther(playerRider()) : enterCheckpoint(playerRider(), name);
  }
  EXPECT_EQ(reminder(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, ReminderTest,
    ::testing::Values(
        ReminderCase{"level0_not_before_30", 0, {"15", "29"}, false},
        ReminderCase{"level0_at_30", 0, {"29", "30"}, true},
        ReminderCase{"level1_not_before_15", 1, {"14"}, false},
        ReminderCase{"level1_at_15", 1, {"15"}, true},
        ReminderCase{"level4_past_15", 4, {"22"}, true},
        ReminderCase{"never_with_the_passenger_aboard", 2, {"+16"}, false},
        ReminderCase{"hidden_at_the_next_checkpoint_after_the_pickup", 0, {"31", "+32"}, false},
        ReminderCase{"hidden_at_any_next_entry_after_the_pickup", 0, {"31", "+-"}, false},
        ReminderCase{"below_the_threshold_it_keeps_its_last_state", 0, {"31", "+12"}, true},
        ReminderCase{"a_misnamed_checkpoint_skips_the_check", 0, {"31", "+x"}, true}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(StandingsTest, TheOpponentsRiderNeverShowsTheReminder) {
  begin();
  rk::SceneObject& alert = *playerRider().Passengers_Alert;
  // The opponent's rider gets the player's own alert object, so a hidden reminder cannot be
  // explained by the rider having nothing to show.
  opponentRider().Passengers_Alert = alert;
  // Past level 0's threshold of 30, where the player's rider would show it.
  enterCheckpoint(opponentRider(), "35");
  EXPECT_FALSE(alert.activeSelf());
}

TEST_F(StandingsTest, TheMarkerRunsAt25PerSecondToExactly345OnTheLastCheckpoint) {
  begin(3);
  // Only the entry for level 3 is 20, which makes checkpoint 20 the last one. Reading another
  // entry would send the marker to 20 / 40 * 345 = 172.5.
  playerRider().totalCollidersCount = {40, 40, 40, 20, 40};
  enterCheckpoint(playerRider(), "20");
  runner.runFor(1);
  EXPECT_FLOAT_EQ(markerX(playerRider()), 25);
  // The full bar takes 345 / 25 = 13.8 s, so the marker has arrived and must have stopped exactly
  // at the end, without overshooting.
  runner.runFor(20);
  EXPECT_EQ(markerX(playerRider()), ShowPosition::kBarLength);
  EXPECT_EQ(playerRider().pointer->transform().localPosition(), rk::Vec3(345, 0, 0));
  // It keeps following the counter after the finish.
  playerCrosses();
  enterCheckpoint(playerRider(), "10");
  runner.runFor(1);
  // Checkpoint 10 of 20 puts the target at 172.5, and one second of travel back gives 345 - 25 =
  // 320.
  EXPECT_FLOAT_EQ(markerX(playerRider()), 320);
}

TEST_F(StandingsTest, BadgesTurnAndSlideToTheirPlaceAndFreezeAtTheFinish) {
  begin();
  EXPECT_EQ(badge(playerRider()), rk::Vec3(7, -40, 3)) << "unranked: left alone";
  runner.runFor(1);
  ASSERT_EQ(playerRider().PositionNumber, 1);
  ASSERT_EQ(opponentRider().PositionNumber, 2);
  runner.runFor(0.25);
  EXPECT_EQ(sprite(playerRider()), "badgeGreen");
  EXPECT_EQ(playerRider().nameTxt->color, (rk::Color{0, 1, 0, 1}));
  EXPECT_EQ(sprite(opponentRider()), "badgeRed");
  EXPECT_EQ(opponentRider().nameTxt->color, (rk::Color{1, 0, 0, 1}));
  // From -40, a quarter of a second at 100 per second gives -65.
  EXPECT_FLOAT_EQ(badge(opponentRider()).y, -65) << "100 per second toward -108";
  // The longer way is the opponent's, 68 units from -40 to -108 or 0.68 s, so both badges are in
  // place by now.
  runner.runFor(1);
  EXPECT_EQ(badge(playerRider()), rk::Vec3(7, 21, 3));
  EXPECT_EQ(badge(opponentRider()), rk::Vec3(7, -108, 3));

  enterCheckpoint(opponentRider(), "3");
  runner.runFor(0.5);
  EXPECT_EQ(sprite(opponentRider()), "badgeGreen");
  // Up 25 from -108, which is 0.25 s of travel; the rest of the half second passed before the new
  // ranking took hold.
  EXPECT_FLOAT_EQ(badge(opponentRider()).y, -83) << "one frame down, then ranked first";

  playerCrosses();
  // Counter 9 beats the opponent's 3, so the player is ranked first again while both badges keep
  // the look and place they had at the crossing.
  enterCheckpoint(playerRider(), "9");
  runner.runFor(3);
  EXPECT_EQ(playerRider().PositionNumber, 1) << "the ranking goes on";
  EXPECT_EQ(sprite(playerRider()), "badgeRed") << "the badges no longer move";
  EXPECT_FLOAT_EQ(badge(opponentRider()).y, -83);
}

// On the driving screen the badges and markers are interface elements, placed by their rectangles
// (y down the screen): the places are theirs, first above second.
TEST_F(StandingsTest, OnTheScreenTheBadgesAndMarkersMoveByTheirRectangles) {
  begin(3);
  // The return type is spelled out because a lambda would otherwise return a copy, and the checks
  // would read a rectangle that nothing moves.
  const auto rectOf = [](const rk::Ref<rk::SceneObject>& o) -> rk::UiRect& {
    return o->addComponent<rk::UiRect>();
  };
  rk::UiRect& playerBadge = rectOf(playerRider().reference);
  rk::UiRect& opponentBadge = rectOf(opponentRider().reference);
  rk::UiRect& marker = rectOf(playerRider().pointer);
  playerRider().totalCollidersCount = {40, 40, 40, 20, 40};
  enterCheckpoint(playerRider(), "20");
  runner.runFor(3);
  // The heights are those of the scene test with the sign turned, 21 to -21 and -108 to 108,
  // because y runs down here.
  EXPECT_EQ(playerBadge.position, rk::Vec2(0, -21));
  EXPECT_EQ(opponentBadge.position, rk::Vec2(0, 108));
  // Three seconds at 25 per second, with a tolerance of 1 for the length of a frame.
  EXPECT_NEAR(marker.position.x, 75, 1);
  EXPECT_EQ(marker.position.y, 0);
}

TEST_F(StandingsTest, RanksOneSecondInThenEveryTenthKeepingEqualCountersInPlace) {
  begin();
  rk::HeadlessRunner fine{engine, 0.05};
  // Counted from the level time after the first frame, so that frame is not part of the one second
  // before the first ranking.
  const double first = engine.time().timeSinceLevelLoad();
  while (engine.time().timeSinceLevelLoad() < first + 0.95 - 1e-6) fine.frame();
  EXPECT_EQ(playerRider().PositionNumber, 0);
  EXPECT_EQ(opponentRider().PositionNumber, 0);
  // Two frames of 0.05 s make a tenth of a second, enough to pass the ranking due at 1 s and,
  // further down, to meet the next one.
  fine.frames(2);
  EXPECT_EQ(playerRider().PositionNumber, 1) << "both at 0: the player first";
  EXPECT_EQ(opponentRider().PositionNumber, 2);

  enterCheckpoint(opponentRider(), "5");
  enterCheckpoint(playerRider(), "3");
  fine.frames(2);
  EXPECT_EQ(opponentRider().PositionNumber, 1) << "within a tenth of a second";
  enterCheckpoint(playerRider(), "5");
  // A full second holds about ten rankings of a tie at 5; a sort that did not keep equal entries
  // in order could swap the two in any of them.
  fine.runFor(1);
  EXPECT_EQ(opponentRider().PositionNumber, 1) << "equal counters keep their places";
  EXPECT_EQ(playerRider().PositionNumber, 2);
  enterCheckpoint(playerRider(), "6");
  fine.frames(2);
  EXPECT_EQ(playerRider().PositionNumber, 1);
  enterCheckpoint(opponentRider(), "6");
  fine.runFor(1);
  EXPECT_EQ(playerRider().PositionNumber, 1);
}

TEST_F(StandingsTest, TheComparerOrdersByDescendingCounter) {
  // Riders without a scene object are enough, as the test sets nothing but their counters. A
  // result of 1 puts the first argument after the second.
  ShowPosition a, b;
  const auto compare = ShowPosition::sortPositionDescending();
  a.PositionCounter = 2, b.PositionCounter = 5;
  EXPECT_EQ(compare(a, b), 1);
  EXPECT_EQ(compare(b, a), -1);
  b.PositionCounter = 2;
  EXPECT_EQ(compare(a, b), 0);
}

TEST_F(StandingsTest, NamesEveryDescendantByItsIndexOnceOnTheFirstFrame) {
  begin();
  EXPECT_EQ(checkpoint(1).name(), "1");
  EXPECT_EQ(checkpoint(kCheckpoints).name(), std::to_string(kCheckpoints));
  EXPECT_EQ(engine.findByPath("checkpoints")->name(), "checkpoints") << "the parent keeps its name";

  rk::SceneObject& chain = engine.createObject("chain");
  rk::SceneObject& a = engine.createObject("a", &chain);
  engine.createObject("a1", &a);
  engine.createObject("a2", &a);
  engine.createObject("b", &chain);
  auto& naming = chain.addComponent<rickshaw::RenameChildSp>();
  // Cleared so that only what these three frames write is counted.
  engine.log().clear();
  runner.frames(3);
  ASSERT_EQ(naming.childs.size(), 5u);
  std::vector<std::string> names;
  for (const auto& o : naming.childs) names.push_back(o->name());
  // The list starts with the parent at index 0, which keeps its name, so the first descendant
  // becomes "1".
  EXPECT_EQ(names, (std::vector<std::string>{"chain", "1", "2", "3", "4"}));
  // Going level by level instead would have named b "2" and this object "4".
  EXPECT_EQ(a.child(1)->name(), "3") << "hierarchy order: a child, then its descendants";
  int logged = 0;
  for (const auto& l : engine.log().lines()) logged += l.text == "run run run";
  EXPECT_EQ(logged, 1);
}

TEST_F(StandingsTest, AChainSetUpWithItsListFilledIsNotRenamed) {
  begin();
  rk::SceneObject& chain = engine.createObject("chain");
  rk::SceneObject& a = engine.createObject("a", &chain);
  auto& naming = chain.addComponent<rickshaw::RenameChildSp>();
  // One entry is enough: a list that is not empty stops both the renaming and the log line.
  naming.childs = {a};
  engine.log().clear();
  runner.frames(3);
  EXPECT_EQ(a.name(), "a");
  EXPECT_FALSE(engine.log().contains("run run run"));
}

}  // namespace
}  // namespace rktest
