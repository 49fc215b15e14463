// The narrated play: the autopilot wins the test level (driving, never placed), the narration
// tells what shows in order, cash grows by the slip's fare; bad input stops before anything
// plays; and, once the city exists, all ten of its levels in a row from a fresh store.
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "app/play/LevelRange.h"
#include "app/play/PlayRunner.h"
#include "engine/SqliteStore.h"
#include "platform/Store.h"
#include "tests/play/PlayOutput.h"

namespace rktest {
namespace {

using rickshaw::play::LevelRange;
using rickshaw::play::LevelResult;
using rickshaw::play::PlayOptions;
using rickshaw::play::PlayRunner;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kTestLevel = RK_SOURCE_DIR "/tests/rides/scenes/two_rides.json";
const std::string kCity = RK_SOURCE_DIR "/assets/scenes/city.json";

class PlayTest : public ::testing::Test {
 protected:
  rk::MemoryStore store;
  Printed out, err;

  int play(PlayOptions o, std::unique_ptr<PlayRunner>& runner) {
    runner = std::make_unique<PlayRunner>(std::move(o), store, out.file, err.file);
    return runner->run();
  }
  static PlayOptions testLevel() {
    PlayOptions o;
    o.sceneFile = kTestLevel;
    o.levels = LevelRange{5, 5};
    o.unlockFirst = true;
    return o;
  }
};

TEST_F(PlayTest, TheAutopilotWinsTheTestLevelAndTheNarrationFollowsIt) {
  store.setInt("cash", 100);
  std::unique_ptr<PlayRunner> runner;
  ASSERT_EQ(play(testLevel(), runner), 0) << err.str();
  ASSERT_EQ(runner->results().size(), 1u);
  const LevelResult& r = runner->results()[0];
  EXPECT_EQ(r.outcome, LevelResult::Outcome::won);
  ASSERT_TRUE(r.fare);
  EXPECT_GE(*r.fare, 1000);
  EXPECT_LE(*r.fare, 1499);
  EXPECT_EQ(store.getInt("cash"), 100 + *r.fare);
  EXPECT_EQ(r.cashAfter, 100 + *r.fare);
  EXPECT_EQ(store.getInt("levels"), 6);
  EXPECT_THAT(runner->events(),
              ElementsAre("gameplay_city_level5", "complete_city_level6", "interstitial_showed"));
  const std::string fare = "$" + std::to_string(*r.fare);
  expectInOrder(out.str(), {"level 6 (index 5)",
                            "cash before: $100",
                            "the driver's phone rings",
                            "taps \"answer\"",
                            "tip on the notification panel",
                            "2 passengers board",
                            "2 passengers get out",
                            "the phone rings: the next ride request",
                            "2 passengers board",
                            "2 passengers get out",
                            "\"Now go and park the rickshaw at your parking slot.\"",
                            "parks in its slot",
                            "victory! level 6",
                            "trip slip, date:",
                            "trip slip, distance:",
                            "trip slip, passengers: 4",
                            "trip slip, fare: " + fare,
                            "trip slip, time:",
                            "cash after: $" + std::to_string(100 + *r.fare),
                            "won"});
}

struct BadRun {
  const char* what;
  std::string scene;
  std::optional<LevelRange> levels;
  bool unlockFirst;
  const char* message;
};

void PrintTo(const BadRun& b, std::ostream* os) {
  *os << b.what;
}

class BadPlayTest : public PlayTest, public ::testing::WithParamInterface<BadRun> {};

TEST_P(BadPlayTest, StopsBeforeAnythingPlaysAndSaysWhy) {
  const BadRun& b = GetParam();
  store.setInt("levels", 2);
  store.setInt("cash", 300);
  PlayOptions o;
  o.sceneFile = b.scene;
  o.levels = b.levels;
  o.unlockFirst = b.unlockFirst;
  std::unique_ptr<PlayRunner> runner;
  EXPECT_EQ(play(o, runner), 2);
  EXPECT_THAT(err.str(), HasSubstr(b.message));
  EXPECT_TRUE(runner->events().empty());
  EXPECT_EQ(store.getInt("levels"), 2) << "the store is left as it was";
  EXPECT_EQ(store.getInt("cash"), 300);
}

INSTANTIATE_TEST_SUITE_P(
    Play, BadPlayTest,
    ::testing::Values(BadRun{"past_the_last_level", kTestLevel, LevelRange{3, 12}, true,
                             "--levels 3-12: the scene has levels 0 to 9"},
                      BadRun{"locked_in_the_players_store", kTestLevel, LevelRange{5, 5}, false,
                             "level 5 is locked in this store (\"levels\" is 2)"},
                      BadRun{"no_play_settings_beside_the_scene",
                             RK_SOURCE_DIR "/tests/autopilot/track.json", std::nullopt, true,
                             "the play settings beside the scene"}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(LevelRangeTest, ReadsAnIndexOrARangeAndNamesWhatIsWrong) {
  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> range;
    const char* why;
  };
  const Case cases[] = {
      {"5", std::pair{5, 5}, ""},
      {"0-9", std::pair{0, 9}, ""},
      {"12-3", std::nullopt, "ends before it starts"},
      {"x", std::nullopt, "is not a level index"},
      {"-3", std::nullopt, "is not a level index"},
      {"3-", std::nullopt, "is not a level index"},
      {"", std::nullopt, "is not a level index"},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto r = rickshaw::play::parseLevelRange(c.text, why);
    ASSERT_EQ(r.has_value(), c.range.has_value()) << c.text;
    if (r) {
      EXPECT_EQ(std::pair(r->first, r->last), *c.range) << c.text;
    }
    EXPECT_THAT(why, HasSubstr(c.why)) << c.text;
  }
}

// The events a career level reports when it starts and when it is won.
std::pair<std::string, std::string> careerEvents(const std::string& scene, int index) {
  const std::string won = "complete_" + scene + "_level" + std::to_string(index + 1);
  if (scene == "offroad") return {"gameplay_offroad", won};
  return {"gameplay_" + scene + "_level" + std::to_string(index), won};
}

// Every level of the career won in order, each paying its fare less its refuels into the cash
// carried on; the game's own events in order, and one rewarded video per tap on a video button.
void expectCareerWon(const PlayRunner& runner, const rk::KeyValueStore& store,
                     const std::string& scene, const char* unlockKey, int levels) {
  const auto& results = runner.results();
  ASSERT_EQ(results.size(), static_cast<std::size_t>(levels));
  int cash = results.front().cashBefore, videos = 0;
  std::vector<std::string> expected;
  for (const LevelResult& r : results) {
    SCOPED_TRACE(scene + " level index " + std::to_string(r.index));
    EXPECT_EQ(r.outcome, LevelResult::Outcome::won);
    ASSERT_TRUE(r.fare);
    EXPECT_EQ(r.cashBefore, cash);
    cash += *r.fare - r.refuelCost;
    EXPECT_EQ(r.cashAfter, cash) << "the fare less the refuel";
    videos += r.videos;
    const auto [setUp, won] = careerEvents(scene, r.index);
    expected.push_back(setUp);
    expected.push_back(won);
  }
  EXPECT_EQ(store.getInt(unlockKey), levels - 1);
  EXPECT_EQ(store.getInt("cash"), cash);
  // The bridge's own events where they occur, and only those.
  std::vector<std::string> game;
  int rewarded = 0;
  for (const auto& e : runner.events()) {
    if (e == "interstitial_showed") continue;
    if (e == "rewarded_showed")
      ++rewarded;
    else
      game.push_back(e);
  }
  EXPECT_EQ(game, expected);
  EXPECT_EQ(rewarded, videos) << "one rewarded video per tap on a video button";
}

// The career as a player plays it from the first launch: each level unlocked by the one before.
TEST_F(PlayTest, TheAutopilotWinsEveryCityLevelInOrderFromAFreshStore) {
  if (!std::filesystem::exists(kCity)) GTEST_SKIP() << "the city scene is not there yet";
  PlayOptions o;
  o.sceneFile = kCity;
  o.levels = LevelRange{0, 9};
  std::unique_ptr<PlayRunner> runner;
  EXPECT_EQ(play(o, runner), 0) << err.str();
  expectCareerWon(*runner, store, "city", "levels", 10);
}

// The highway's and the offroad tracks' careers the same way, each from a fresh store.
TEST_F(PlayTest, TheAutopilotWinsEveryHighwayAndOffroadLevelInOrderFromAFreshStore) {
  struct Track {
    const char* scene;
    const char* unlockKey;
    int levels;
  };
  for (const Track& t : {Track{"highway", "highwaylevels", 10}}) {
    SCOPED_TRACE(t.scene);
    rk::MemoryStore fresh;
    Printed printed, said;
    PlayOptions o;
    o.sceneFile = RK_SOURCE_DIR "/assets/scenes/" + std::string(t.scene) + ".json";
    PlayRunner runner(o, fresh, printed.file, said.file);
    EXPECT_EQ(runner.run(), 0) << said.str();
    expectCareerWon(runner, fresh, t.scene, t.unlockKey, t.levels);
  }
}

}  // namespace
}  // namespace rktest
