// The narrated play: the autopilot wins the test level (driving, never placed), the narration
// tells what shows in order, cash grows by the slip's fare; bad input stops before anything
// plays; and, once the city exists, all ten of its levels in a row from a fresh store.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "app/play/FromStartRunner.h"
#include "app/play/LevelRange.h"
#include "app/play/PlayRunner.h"
#include "app/play/PlaySettings.h"
#include "engine/SqliteStore.h"
#include "platform/Store.h"
#include "state/menuManager.h"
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
  const std::string fare = fmt::format("${}", *r.fare);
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

// A store whose writes fail from the start, as on a full disk.
class FullStore : public rk::KeyValueStore {
 public:
  rk::MemoryStore kept;
  int getInt(std::string_view key) const override { return kept.getInt(key); }
  void setInt(std::string_view key, int value) override {
    failed_.push_back(fmt::format("\"{}\" = {} not saved", key, value));
  }
  std::optional<int> addInt(std::string_view key, int delta, int) override {
    failed_.push_back(fmt::format("\"{}\" {:+} not saved", key, delta));
    return std::nullopt;
  }
  std::vector<std::string> failures() const override { return failed_; }

 private:
  std::vector<std::string> failed_;
};

TEST_F(PlayTest, AStoreThatFailsToSaveStopsThePlayAndSaysWhatWasLost) {
  FullStore full;
  full.kept.setInt("levels", 5);
  full.kept.setInt("cash", 900);
  PlayOptions o = testLevel();
  o.levels = LevelRange{5, 6};
  PlayRunner runner(o, full, out.file, err.file);
  EXPECT_EQ(runner.run(), 3);
  ASSERT_EQ(runner.results().size(), 1u) << "the next level is not played";
  EXPECT_EQ(runner.results()[0].outcome, LevelResult::Outcome::notSaved);
  const std::string said = out.str();
  EXPECT_THAT(said, HasSubstr("6      not saved"));
  EXPECT_THAT(said, HasSubstr("the progress store failed, so the play stopped: \"levels\" = 6 not "
                              "saved"));
  EXPECT_THAT(said, ::testing::Not(HasSubstr("level 7 (index 6)")));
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

struct Career {
  std::string scene;
  const char* unlockKey;
  int levels;
};

// Every level of each career won in order, each paying its fare less its refuels into the cash
// carried on from one career to the next; the game's own events in order, and one rewarded video
// per tap on a video button.
void expectCareersWon(const PlayRunner& runner, const rk::KeyValueStore& store,
                      const std::vector<Career>& careers) {
  const auto& results = runner.results();
  std::size_t count = 0;
  for (const Career& c : careers) count += static_cast<std::size_t>(c.levels);
  ASSERT_EQ(results.size(), count);
  int cash = results.front().cashBefore, videos = 0;
  std::vector<std::string> expected;
  auto r = results.begin();
  for (const Career& c : careers) {
    for (int i = 0; i < c.levels; ++i, ++r) {
      SCOPED_TRACE(c.scene + " level index " + std::to_string(i));
      EXPECT_EQ(r->scene, c.scene);
      EXPECT_EQ(r->index, i);
      EXPECT_EQ(r->outcome, LevelResult::Outcome::won);
      ASSERT_TRUE(r->fare);
      EXPECT_EQ(r->cashBefore, cash);
      cash += *r->fare - r->refuelCost;
      EXPECT_EQ(r->cashAfter, cash) << "the fare less the refuel";
      EXPECT_EQ(r->knockedDown, 0) << "pedestrians knocked down";
      videos += r->videos;
      const auto [setUp, won] = careerEvents(c.scene, i);
      expected.push_back(setUp);
      expected.push_back(won);
    }
    EXPECT_EQ(store.getInt(c.unlockKey), c.levels - 1);
  }
  EXPECT_EQ(store.getInt("cash"), cash);
  EXPECT_EQ(runner.totals().won, static_cast<int>(count));
  EXPECT_EQ(runner.totals().videos, videos);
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

// The career as a player plays it from the first launch, each level unlocked by the one before,
// in the living city (traffic on the ring road, pedestrians on the pavements): none knocked down.
TEST_F(PlayTest, TheAutopilotWinsEveryCityLevelInOrderFromAFreshStore) {
  if (!std::filesystem::exists(kCity)) GTEST_SKIP() << "the city scene is not there yet";
  PlayOptions o;
  o.sceneFile = kCity;
  o.levels = LevelRange{0, 9};
  std::unique_ptr<PlayRunner> runner;
  EXPECT_EQ(play(o, runner), 0) << err.str();
  expectCareersWon(*runner, store, {{"city", "levels", 10}});
}

// The highway's and then the offroad tracks' careers in one run, as `rickshaw play --all` plays
// its careers one after the other; the summary adds up the fares, refuels and videos.
TEST_F(PlayTest, TheAutopilotWinsEveryHighwayAndThenEveryOffroadLevelFromAFreshStore) {
  PlayOptions o;
  o.sceneFile = RK_SOURCE_DIR "/assets/scenes/highway.json";
  o.nextScenes = {RK_SOURCE_DIR "/assets/scenes/offroad.json"};
  std::unique_ptr<PlayRunner> runner;
  EXPECT_EQ(play(o, runner), 0) << err.str();
  expectCareersWon(*runner, store,
                   {{"highway", "highwaylevels", 10}, {"offroad", "offroadLevels", 5}});
  const auto t = runner->totals();
  EXPECT_THAT(out.str(), HasSubstr(fmt::format(
                             "15 of 15 levels won; fares ${}, refuels ${}, videos watched {}\n",
                             t.fares, t.refuels, t.videos)));
  EXPECT_THAT(out.str(), HasSubstr("offroad  5      won"));
}

}  // namespace
}  // namespace rktest

namespace rktest {
namespace {

using rickshaw::play::FromStartRunner;

// The whole way from a fresh store: the splash and its consent, the menu tapped through, city
// levels won one after the other, back on the list with the next level open each time, and the
// first rickshaw bought as soon as the cash covers it and driven in the next level.
TEST_F(PlayTest, FromTheStartAPlayerGoesThroughTheMenuToEachLevelAndBuysARickshaw) {
  PlayOptions o;
  o.sceneFile = kCity;
  o.levels = LevelRange{0, 2};
  // Left by an earlier run in this process; a new player's start knows nothing of it.
  rickshaw::menuManager::multiPlayerMode = true;
  rickshaw::menuManager::isNext = true;
  FromStartRunner runner(o, store, out.file, err.file);
  ASSERT_EQ(runner.run(), 0) << err.str() << out.str();
  const std::string told = out.str();

  std::vector<std::string> order = {"the consent panel asks to accept",
                                    "taps \"accept\"",
                                    "main menu",
                                    "taps \"play\"",
                                    "taps \"career\"",
                                    "the city level list (levels 1 to 1 open)",
                                    "taps \"level 1\"",
                                    "the store shows rickshaw 1, for sale at $3000 (cash $1000)",
                                    "taps \"storePrev\"",
                                    "taps \"start\"",
                                    "level 1 (index 0)",
                                    "the player drives rickshaw 0",
                                    "victory! level 1",
                                    "taps \"backToMenu\"",
                                    "the city level list (levels 1 to 2 open)",
                                    "taps \"level 2\"",
                                    "level 3 (index 2)",
                                    "the city level list (levels 1 to 4 open)"};
  std::size_t at = 0;
  for (const auto& line : order) {
    const auto found = told.find(line, at);
    ASSERT_NE(found, std::string::npos) << "not told after the earlier lines: " << line << "\n"
                                        << told;
    at = found + line.size();
  }
  EXPECT_EQ(store.getInt("once"), 2);
  EXPECT_EQ(store.getInt("levels"), 3);
  ASSERT_EQ(runner.results().size(), 3u);
  for (const auto& r : runner.results()) EXPECT_EQ(r.outcome, LevelResult::Outcome::won);

  // Bought before the first level whose start the cash covered, then driven.
  EXPECT_EQ(store.getInt("rickshaw1"), 1);
  EXPECT_EQ(store.getInt("currentPlayer"), 1);
  std::size_t bought = 0;
  while (bought < runner.results().size() && runner.rickshaws()[bought] == 0) ++bought;
  ASSERT_LT(bought, runner.results().size());
  EXPECT_GE(runner.results()[bought - 1].cashAfter, 3000);
  for (std::size_t i = 0; i + 1 < bought; ++i) EXPECT_LT(runner.results()[i].cashAfter, 3000) << i;
  EXPECT_THAT(told, HasSubstr(fmt::format("cash ${} -> ${}", runner.results()[bought - 1].cashAfter,
                                          runner.results()[bought - 1].cashAfter - 3000)));
  EXPECT_EQ(runner.results()[bought].cashBefore, runner.results()[bought - 1].cashAfter - 3000);
}

TEST_F(PlayTest, FromTheStartRefusesALockedFirstLevelBeforeAnythingPlays) {
  PlayOptions o;
  o.sceneFile = kCity;
  o.levels = LevelRange{4, 5};
  FromStartRunner runner(o, store, out.file, err.file);
  EXPECT_EQ(runner.run(), 2);
  EXPECT_THAT(err.str(), HasSubstr("level 4 is locked"));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace rktest

namespace rktest {
namespace {

// The menu's play settings: every mistake named with its JSON pointer.
TEST(MenuPlaySettings, NameEachMistakeAndWhere) {
  const std::string roles =
      R"("accept": ["a"], "play": ["p"], "career": ["c"], "environment": ["e"], "levels": ["l0"],
         "storeNext": ["n"], "storePrev": ["v"], "buy": ["b"], "start": ["s"], "backToMenu": ["m"])";
  struct Case {
    std::string text;
    const char* error;  // empty: good
  };
  const std::vector<Case> cases = {
      {R"({"menu": {"buttons": {)" + roles + R"(}, "cash": "c", "price": "p"}})", ""},
      {R"({"menu": {"buttons": {)" + roles + R"(, "shop": ["x"]}, "cash": "c", "price": "p"}})",
       "/menu/buttons/shop: unknown role \"shop\""},
      {R"({"menu": {"buttons": {"accept": ["a"]}, "cash": "c", "price": "p"}})",
       "/menu/buttons: missing role \"play\""},
      {R"({"menu": {"buttons": {)" + roles + R"(, "buy": []}, "price": "p"}})", "missing \"cash\""},
      {R"({"menu": {"buttons": {)" + roles +
           R"(}, "cash": "c", "price": "p", "reactionSeconds": -1}})",
       "/menu/reactionSeconds: expected seconds, 0 or more"},
      {R"({"levels": "0-2"})", "missing \"autopilot\""}};
  const auto file = std::filesystem::temp_directory_path() /
                    ("rickshaw-menu-play-" + std::to_string(::getpid()) + ".play.json");
  for (const auto& c : cases) {
    std::ofstream(file) << c.text;
    const auto read = rickshaw::play::readPlaySettings(file.string());
    std::string all;
    for (const auto& e : read.errors) all += e.toString() + "\n";
    if (*c.error == '\0') {
      EXPECT_EQ(all, "") << c.text;
      ASSERT_TRUE(read.settings.menu);
      EXPECT_EQ(read.settings.menu->role(rickshaw::autopilot::MenuRole::backToMenu),
                std::vector<std::string>{"m"});
    } else {
      EXPECT_THAT(all, HasSubstr(c.error)) << c.text;
    }
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace rktest
