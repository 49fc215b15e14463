// The race scene played by the autopilot: all five races won in a row from a fresh store, each
// narrated in order; a race lost by driving past the passenger; and the scene's checkpoint counts.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>

#include "app/play/LevelRange.h"
#include "app/play/PlayRunner.h"
#include "app/session/HeadlessSession.h"
#include "engine/SqliteStore.h"
#include "platform/Engine.h"
#include "race/ShowPosition.h"
#include "state/menuManager.h"
#include "tests/play/PlayOutput.h"

namespace rktest {
namespace {

using rickshaw::play::LevelRange;
using rickshaw::play::LevelResult;
using rickshaw::play::PlayOptions;
using rickshaw::play::PlayRunner;
using ::testing::HasSubstr;

const std::string kRace = RK_SOURCE_DIR "/assets/scenes/multiPlayer.json";

class RacePlayTest : public ::testing::Test {
 protected:
  rk::MemoryStore store;
  Printed out, err;

  // Overrides any scene the caller set, so a test fills in only the levels and switches. The
  // runner comes back through the reference because the tests read its results and events after
  // the run.
  int play(PlayOptions o, std::unique_ptr<PlayRunner>& runner) {
    o.sceneFile = kRace;
    runner = std::make_unique<PlayRunner>(std::move(o), store, out.file, err.file);
    return runner->run();
  }
};

TEST_F(RacePlayTest, TheAutopilotWinsAllFiveRacesInOrderFromAFreshStore) {
  PlayOptions o;
  o.levels = LevelRange{0, 4};
  std::unique_ptr<PlayRunner> runner;
  ASSERT_EQ(play(o, runner), 0) << err.str() << out.str();
  // A win opens the next race by its index, so the wins at indices 0 to 3 leave 4 here; the win at
  // index 4 has no race after it to open.
  EXPECT_EQ(store.getInt("multiPlayerLevels"), 4);
  // Five wins at 500 each, from a store that starts with no cash: 5 * 500 = 2500.
  EXPECT_EQ(store.getInt("cash"), 2500);
  ASSERT_EQ(runner->results().size(), 5u);
  const std::string said = out.str();
  // Carries the search position from one race to the next. The races print much the same lines, so
  // searching from 0 each time would let race 2 pass on race 1's text.
  std::size_t at = 0;
  for (const LevelResult& r : runner->results()) {
    SCOPED_TRACE("race index " + std::to_string(r.index));
    EXPECT_EQ(r.outcome, LevelResult::Outcome::won);
    EXPECT_EQ(r.cashAfter, r.cashBefore + 500);
    EXPECT_FALSE(r.fare) << "no trip slip in a race";
    const int n = r.index + 1;
    std::vector<std::string> lines = {
        "race level " + std::to_string(n) + " (index " + std::to_string(r.index) + ")",
        "the start panel: choosing the opponent for race " + std::to_string(n),
        "the opponent: ",
        "the engines start: the race is on",
        "the player is first",
        "2 passengers board the rickshaw",
        "the player crosses the finish line",
        "the win panel: \"You won the race!\""};
    if (r.index < 4) lines.push_back("race " + std::to_string(n + 1) + " unlocked");
    lines.push_back("victory! level " + std::to_string(n));
    lines.push_back("the complete panel shows");
    at = expectInOrder(said, lines, at);
  }
  EXPECT_THAT(said, HasSubstr("\nrace     5      won "))
      << "the summary's row names the career as the player knows it, in its column";
  for (const auto& e : runner->events())
    EXPECT_THAT(e, ::testing::Not(::testing::AnyOf(HasSubstr("gameplay_"), HasSubstr("complete_"),
                                                   HasSubstr("failed_"))))
        << "a race reports no level events";
}

TEST_F(RacePlayTest, DrivingPastThePassengerLosesTheRaceHoweverFast) {
  PlayOptions o;
  o.levels = LevelRange{0, 0};
  o.skipRacePickup = true;
  std::unique_ptr<PlayRunner> runner;
  // A lost race ends the run with 1, where a won one gives 0; the store keeps its fresh zeros,
  // with no prize and no further race open.
  EXPECT_EQ(play(o, runner), 1) << err.str();
  ASSERT_EQ(runner->results().size(), 1u);
  EXPECT_EQ(runner->results()[0].outcome, LevelResult::Outcome::failed);
  EXPECT_EQ(store.getInt("cash"), 0);
  EXPECT_EQ(store.getInt("multiPlayerLevels"), 0);
  const std::string said = out.str();
  EXPECT_THAT(said, ::testing::Not(HasSubstr("passengers board")));
  expectInOrder(said, {"the engines start", "the reminder shows: \"Pick up the passenger first!\"",
                       "the player crosses the finish line", "the lose panel",
                       "the level-failed panel shows: \"1\""});
}

// The progress bar ends at the last checkpoint only if each race's count is its own course's.
TEST(RaceSceneTest, EachRacesCheckpointCountIsTheNumberOfItsCheckpoints) {
  rk::MemoryStore store;
  rickshaw::session::HeadlessSession session(store, "race-scene");
  std::vector<std::string> errors;
  ASSERT_TRUE(session.boot(kRace, rickshaw::session::VideoOutcome::finish, errors))
      << ::testing::PrintToString(errors);
  // This number is static and outlives an engine, so a race played earlier in the process could
  // leave another index behind; it is set before the load for that reason.
  rickshaw::menuManager::multiPlayerLevelNum = 0;
  std::string error;
  ASSERT_TRUE(session.loadScene(error)) << error;
  rk::Engine& e = session.engine();
  auto opponent = e.findWithTag("opponent")->getComponent<rickshaw::ShowPosition>();
  ASSERT_TRUE(opponent);
  for (int i = 0; i < 5; ++i) {
    auto chain = e.findByPath("levels/race" + std::to_string(i) + "/checkpoints");
    ASSERT_TRUE(chain);
    int pos = 0;
    // Adds 1 for a child that has the tag and no children of its own. The check below then fails
    // on anything else in the chain: 40 checkpoints plus one group give 40 against a child count
    // of 41.
    for (const auto& c : chain->children()) pos += c->compareTag("pos") && c->childCount() == 0;
    EXPECT_EQ(pos, static_cast<int>(chain->childCount())) << "only checkpoints in the chain";
    // Each of the six rickshaws has its own rider with its own list, indexed by race, so a course
    // that gains a checkpoint needs all six lists and the opponent's changed.
    for (int k = 0; k < 6; ++k) {
      auto rider = e.findByPath("rickshaws/rickshaw" + std::to_string(k) + "/rider");
      ASSERT_TRUE(rider);
      EXPECT_EQ(rider->getComponent<rickshaw::ShowPosition>()->totalCollidersCount.at(
                    static_cast<std::size_t>(i)),
                pos);
    }
    EXPECT_EQ(opponent->totalCollidersCount.at(static_cast<std::size_t>(i)), pos);
    // The course must outlast the threshold by at least 5: with a threshold of 20, it needs 25
    // checkpoints or more.
    EXPECT_GE(pos, rickshaw::ShowPosition::reminderThreshold(i) + 5)
        << "the reminder can show on race " << i + 1;
  }
}

}  // namespace
}  // namespace rktest
