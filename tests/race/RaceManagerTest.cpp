// The race manager and the finish volume: the start sequence, the opponent's draw, the outcome
// decided at the finish, the reward and the unlock, and the hand-over to the outcome screens.
#include <array>
#include <cmath>

#include "platform/Vehicle.h"
#include "state/storedKeys.h"
#include "tests/race/RaceFixture.h"

namespace rktest {
namespace {

using rickshaw::MultiPlayer_Manager;
using rickshaw::win_lose_checker;
namespace key = rickshaw::key;

// The checks sit one such frame either side of an expected moment, as 22.95 and 23.05 do for a
// payment due at 23, so a longer frame would blur before and after.
constexpr double kFine = 0.05;  // frames of the timeline tests
// Real seconds from the first frame. Before it come the draw, between 1.30 and 1.40, and the start
// panel's exit, between 2.80 and 2.90.
constexpr double kEnginesOn = 6.85;

class RaceTimeline : public RaceTest {
 protected:
  // A second runner on the fixture's own engine: both step the same clock and scene, so only the
  // frame length differs.
  rk::HeadlessRunner fine{engine, kFine};
  double startedAt = 0;

  // Loads the race and runs its first frame; times below count real seconds from that frame.
  void begin(int raceLevel = 0) {
    startRace(raceLevel);
    fine.frame();
    // Read after the first frame, so the real time that the load and that frame used is left out
    // of every later check.
    startedAt = engine.time().realTime();
  }
  // Real time moves on even with the time scale at 0, which is how runTo gets through a paused
  // race; on scaled time its loop would never end. The 1e-6 there keeps a rounding error in the
  // summed frames from costing one frame too many.
  double realSinceStart() const { return engine.time().realTime() - startedAt; }
  // Runs fine frames until `seconds` of real time have passed since the first frame.
  void runTo(double seconds) {
    while (realSinceStart() < seconds - 1e-6) fine.frame();
  }
  // True only with both engines on. A check that neither runs has to negate an "or" of the two,
  // because the negation of this would also pass with one engine still running.
  bool enginesRunning() { return playerVehicle().engineRunning && opponentVehicle().engineRunning; }
};

TEST_F(RaceTimeline, HoldsBothRickshawsOnTheirMarkersAndStartsTheEngines685SecondsIn) {
  begin();
  EXPECT_EQ(MultiPlayer_Manager::instance.get(), &manager());
  EXPECT_FALSE(MultiPlayer_Manager::isOpponent) << "cleared from the last race";
  EXPECT_FALSE(win_lose_checker::isPicked) << "cleared from the last race";
  EXPECT_EQ(manager().opponent.get(), &opponent());
  EXPECT_TRUE(shown(manager().startPanel));
  EXPECT_TRUE(shown(manager().opponentAnim));
  EXPECT_FALSE(playerVehicle().engineRunning || opponentVehicle().engineRunning);
  const rk::Transform& player = playerVehicle().transform();
  EXPECT_NEAR(glm::distance(player.position(), rk::Vec3(5, 0, -20)), 0, 1e-4);
  EXPECT_NEAR(player.eulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(glm::distance(opponent().transform().position(), rk::Vec3(-5, 0, -20)), 0, 1e-4);
  // A half turn can read as 180 or as -180, and both are the same heading, so the sign is dropped.
  EXPECT_NEAR(std::abs(opponent().transform().eulerAngles().y), 180, 1e-3);
  int alternatives = 0;
  // Which alternative shows is random, so the test counts them and leaves the index open.
  for (const auto& a : manager().Ai) alternatives += shown(a);
  EXPECT_EQ(alternatives, 1);

  runTo(1.30);
  EXPECT_TRUE(shown(manager().opponentAnim));
  EXPECT_TRUE(shownCandidates().empty());
  runTo(1.40);
  EXPECT_FALSE(shown(manager().opponentAnim));
  const std::vector<int> drawn = shownCandidates();
  // Fatal on failure, because drawn[0] below would read past the end of an empty list.
  ASSERT_EQ(drawn.size(), 1u);
  // One index has to select the candidate, its picture and the name in both labels. Whichever
  // opponent the draw gives, this ties the four together.
  const auto i = static_cast<std::size_t>(drawn[0]);
  EXPECT_TRUE(manager().gamePlayImg[i]->activeSelf());
  EXPECT_EQ(manager().opponentName->text, MultiPlayer_Manager::kOpponentNames[i]);
  EXPECT_EQ(manager().gamePlayOpponetName->text, MultiPlayer_Manager::kOpponentNames[i]);

  runTo(2.80);
  EXPECT_TRUE(shown(manager().startPanel));
  runTo(2.90);
  EXPECT_FALSE(shown(manager().startPanel));
  runTo(kEnginesOn - 0.05);
  EXPECT_FALSE(playerVehicle().engineRunning || opponentVehicle().engineRunning);
  EXPECT_FALSE(shown(level().gamePlayPanel));
  runTo(kEnginesOn + 0.05);
  EXPECT_TRUE(enginesRunning());
  EXPECT_TRUE(shown(level().gamePlayPanel));
}

// The start's waits run in real time, so a paused game still starts its race on time.
TEST_F(RaceTimeline, TheStartRunsInRealTime) {
  begin();
  // The scale drops to 0 right after the first frame, so no wait up to 6.90 s can lean on scaled
  // time.
  engine.time().setTimeScale(0);
  runTo(kEnginesOn + 0.05);
  EXPECT_TRUE(enginesRunning());
}

// The player crosses at 20 s, which puts the payment and the win panel at 23 and the victory
// display at 26.
TEST_F(RaceTimeline, AWholeWonRacePaysThreeSecondsAfterTheFinishAndShowsVictoryThreeLater) {
  begin();
  runTo(kEnginesOn + 0.05);
  ASSERT_TRUE(enginesRunning());
  const int cash = 700;
  store.setInt(key::cash, cash);
  runTo(12);
  win_lose_checker::isPicked = true;  // the race pickup
  runTo(20);
  playerCrosses();
  EXPECT_TRUE(finish().complete);
  EXPECT_EQ(level().gamePlayAnimator->currentState(), "hideAnim");
  EXPECT_FALSE(playerVehicle().engineRunning);
  EXPECT_EQ(playerVehicle().controls.handbrake, 1);
  EXPECT_EQ(playerVehicle().body()->drag, 1);
  EXPECT_TRUE(engine.log().contains("win"));

  runTo(22.95);
  EXPECT_EQ(store.getInt(key::cash), cash);
  EXPECT_FALSE(shown(manager().winPanel));
  runTo(23.05);
  EXPECT_EQ(store.getInt(key::cash), cash + MultiPlayer_Manager::kReward);
  EXPECT_EQ(store.getInt(key::multiPlayerLevels), 1);
  EXPECT_TRUE(shown(manager().winPanel));
  EXPECT_EQ(engine.time().timeScale(), 1) << "a won race keeps the game running";

  runTo(25.95);
  EXPECT_FALSE(shown(level().victory));
  runTo(26.05);
  EXPECT_TRUE(shown(level().victory));
  EXPECT_FALSE(shown(manager().winPanel));
  EXPECT_EQ(level().victoryLevelTxt->text, "1");
  // The complete panel follows the victory display by 4.5 s, and 26 + 4.5 = 30.5 has just passed.
  runTo(30.6);
  EXPECT_TRUE(shown(level().completePanel));
  // Cash is read again here because completing a city level pays a fare at its end. After a race
  // it must still be 700 + 500 = 1200.
  EXPECT_EQ(store.getInt(key::cash), cash + MultiPlayer_Manager::kReward) << "no fare in a race";
}

TEST_F(RaceTimeline, ALostRacePausesThreeSecondsAfterTheFinishAndFailsThreeRealSecondsLater) {
  begin();
  runTo(kEnginesOn + 0.05);
  playerCrosses();  // without the passenger
  EXPECT_TRUE(engine.log().contains("lose"));
  runTo(kEnginesOn + 2.95);
  EXPECT_EQ(engine.time().timeScale(), 1);
  runTo(kEnginesOn + 3.05);
  EXPECT_EQ(engine.time().timeScale(), 0);
  EXPECT_TRUE(shown(manager().losePanel));
  // Game time stands still by now, so the wait before the failure has to be a real one.
  runTo(kEnginesOn + 5.95);
  EXPECT_FALSE(shown(level().failEffect));
  runTo(kEnginesOn + 6.05);
  EXPECT_TRUE(shown(level().failEffect)) << "failed() while paused";
  EXPECT_FALSE(shown(manager().losePanel));
  EXPECT_EQ(level().failLevelTxt->text, "1");
}

// The four combinations of who came first and whether the passenger is aboard; just one of them
// wins. The label becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct FinishCase {
  const char* label;
  bool opponentFirst;
  bool picked;
  const char* outcome;
};

class FinishTest : public RaceTimeline, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, DecidesWhenThePlayerCrossesFromWhoCameFirstAndThePassenger) {
  const FinishCase c = GetParam();
  begin();
  runTo(kEnginesOn + 0.05);
  // Set after begin(), since the start of a race clears the flag and an earlier value would be
  // lost.
  win_lose_checker::isPicked = c.picked;
  if (c.opponentFirst) {
    opponentCrosses();
    EXPECT_TRUE(MultiPlayer_Manager::isOpponent);
    EXPECT_FALSE(opponentVehicle().engineRunning);
    EXPECT_EQ(opponentVehicle().controls.handbrake, 1);
    EXPECT_EQ(opponentVehicle().body()->drag, 1);
    // The race goes on until the player crosses.
    runTo(30);
    EXPECT_FALSE(finish().complete);
    EXPECT_TRUE(playerVehicle().engineRunning);
    EXPECT_TRUE(shown(level().gamePlayPanel));
    EXPECT_FALSE(shown(manager().winPanel) || shown(manager().losePanel));
  }
  // Taken just before the crossing, so the check measures the change and needs no known starting
  // sum.
  const int cash = store.getInt(key::cash);
  playerCrosses();
  // Long enough for the 3 s wait after the finish, and short enough that the panel has not yet
  // given way to the next screen 3 s later.
  fine.runFor(3.1);
  // The outcome is a plain character pointer; without the std::string the comparison would be of
  // addresses, not of text.
  const bool won = std::string(c.outcome) == "win";
  EXPECT_EQ(shown(manager().winPanel), won);
  EXPECT_EQ(shown(manager().losePanel), !won);
  EXPECT_EQ(store.getInt(key::cash), cash + (won ? MultiPlayer_Manager::kReward : 0));
  EXPECT_EQ(engine.log().contains(won ? "win" : "lose"), true);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FinishTest,
    ::testing::Values(FinishCase{"first_with_passenger", false, true, "win"},
                      FinishCase{"first_without_passenger", false, false, "lose"},
                      FinishCase{"second_with_passenger", true, true, "lose"},
                      FinishCase{"second_without_passenger", true, false, "lose"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(RaceTimeline, ARaceIsDecidedOnceWhateverCrossesTheLineAfterwards) {
  begin();
  runTo(kEnginesOn + 0.05);
  win_lose_checker::isPicked = true;
  store.setInt(key::cash, 100);
  playerCrosses();
  opponentCrosses();
  playerCrosses();  // pushed out of the line and back in
  // Covers the 3 s wait of the first crossing and of a second one, had it counted. Cash would then
  // be 1100 instead of 600.
  fine.runFor(4);
  EXPECT_EQ(store.getInt(key::cash), 100 + MultiPlayer_Manager::kReward);
  EXPECT_EQ(store.getInt(key::multiPlayerLevels), 1);
  EXPECT_FALSE(shown(manager().losePanel));
}

TEST_F(RaceTimeline, TheOpponentAloneNeverEndsTheRace) {
  begin();
  runTo(kEnginesOn + 0.05);
  opponentCrosses();
  opponentCrosses();
  runTo(60);
  EXPECT_FALSE(shown(manager().winPanel) || shown(manager().losePanel) || shown(level().victory) ||
               shown(level().failEffect));
}

// A win raises the stored number by one only if the race driven equals it, and not beyond 4:
// stored 2 and race 2 give 3, stored 3 and race 1 stay at 3, stored 4 and race 4 stay at 4.
struct UnlockCase {
  int storedBefore;
  int raceLevel;
  int storedAfter;
};

class RaceRewardTest : public RaceTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(RaceRewardTest, AWinPays500AndUnlocksOnlyFromTheHighestUnlockedRaceUpTo4) {
  const UnlockCase c = GetParam();
  // The store is filled before the race loads, so it makes no difference when the race reads it.
  store.setInt(key::multiPlayerLevels, c.storedBefore);
  store.setInt(key::cash, 1000);
  startRace(c.raceLevel);
  runner.frame();
  // Calls the manager directly, so the reward is tested without a crossing or a passenger.
  manager().Race_Finished("win");
  runner.runFor(3);
  EXPECT_EQ(store.getInt(key::cash), 1500);
  EXPECT_EQ(store.getInt(key::multiPlayerLevels), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(Unlocks, RaceRewardTest,
                         ::testing::Values(UnlockCase{0, 0, 1}, UnlockCase{2, 2, 3},
                                           UnlockCase{3, 3, 4}, UnlockCase{4, 4, 4},
                                           UnlockCase{3, 1, 3}, UnlockCase{4, 0, 4}));

TEST_F(RaceTest, AnOutcomeOtherThanWinOrLoseDoesNothing) {
  store.setInt(key::cash, 800);
  startRace();
  runner.runFor(8);  // the start is over: no routine runs
  const std::size_t routines = engine.runningRoutines();
  for (const char* other : {"", "Win", "LOSE", "draw", "win "}) manager().Race_Finished(other);
  // An equal count shows that no wait was even begun; the checks after the next 10 s show that
  // nothing came of it.
  EXPECT_EQ(engine.runningRoutines(), routines);
  runner.runFor(10);
  EXPECT_EQ(store.getInt(key::cash), 800);
  EXPECT_EQ(engine.time().timeScale(), 1);
  EXPECT_FALSE(shown(manager().winPanel) || shown(manager().losePanel));
  EXPECT_FALSE(engine.log().contains("win") || engine.log().contains("lose"));
}

TEST_F(RaceTest, EachOfTheFiveOpponentsIsDrawnAboutEquallyOften) {
  constexpr int kRaces = 1000;
  std::array<int, 5> opponents{};
  std::array<int, 3> alternatives{};
  for (int seed = 1; seed <= kRaces; ++seed) {
    // Seeds 1 to 1000 give the same draws on each run, so the bounds below cannot fail now and
    // then by chance.
    engine.random().reseed(static_cast<std::uint64_t>(seed));
    startRace();
    for (std::size_t a = 0; a < manager().Ai.size(); ++a)
      if (manager().Ai[a]->activeSelf()) ++alternatives[a];
    // Two seconds are past the draw, which is over by 1.40.
    runner.runFor(2);
    const std::vector<int> drawn = shownCandidates();
    ASSERT_EQ(drawn.size(), 1u) << "seed " << seed;
    ++opponents[static_cast<std::size_t>(drawn[0])];
  }
  // Five standard deviations either side of a fifth.
  for (int n : opponents) EXPECT_NEAR(n, kRaces / 5, 65);
  // The same five deviations for a third: the square root of 1000 * 1/3 * 2/3 is 14.9, and five
  // times that is about 75. For a fifth it is 12.6, hence 65 above.
  for (int n : alternatives) EXPECT_NEAR(n, kRaces / 3, 75);
}

}  // namespace
}  // namespace rktest
