// The level outcome: victory and completion with unlocking, failure, next and menu.
#include "level/levelRules.h"
#include "state/menuManager.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"
#include "tests/level/LevelFixture.h"

namespace rktest {
namespace {

using rickshaw::menuManager;
namespace scene = rickshaw::scene;
namespace key = rickshaw::key;

// Chooses a level of a scene, or that scene's free mode, as the menu would.
void choose(const std::string& s, int levelIndex, bool freeMode) {
  // Each scene keeps its own index, and the comma operator holds both assignments under one if.
  // Offroad and the race have no free-mode flag, so freeMode has no effect there.
  if (s == scene::city) menuManager::levelNum = levelIndex, menuManager::freeMode = freeMode;
  if (s == scene::highway)
    menuManager::highwayLevelNum = levelIndex, menuManager::highwayFreeMode = freeMode;
  if (s == scene::offroad) menuManager::offroadLevelNum = levelIndex;
  if (s == scene::multiPlayer) menuManager::multiPlayerLevelNum = levelIndex;
}

// storedBefore and storedAfter are values of the unlock counter under key, which holds the highest
// open level index; they are equal where nothing is unlocked.
struct UnlockCase {
  const char* scene;
  int levelIndex;
  bool freeMode;
  const char* key;
  int storedBefore;
  int storedAfter;
  const char* event;  // the completion event; nullptr for none
};

class CompletionTest : public LevelTest, public ::testing::WithParamInterface<UnlockCase> {};

// Follows one victory through its two stages: the display appears at once, while the completion
// panel, the unlocking and the event come together between 4.25 s and 4.5 s later.
TEST_P(CompletionTest, UnlocksTheNextLevelWithinItsCapAndReportsIt) {
  const UnlockCase c = GetParam();
  choose(c.scene, c.levelIndex, c.freeMode);
  store.setInt(c.key, c.storedBefore);
  play(c.scene);
  runner.frame();
  level().showVictory();
  EXPECT_TRUE(shown(level().victory));
  EXPECT_FALSE(shown(level().gamePlayPanel));
  // Indices count from 0 and shown numbers from 1: index 2 is displayed as "3" and reported as
  // complete_city_level3.
  EXPECT_EQ(level().victoryLevelTxt->text, std::to_string(c.levelIndex + 1));
  runner.runFor(4.25);
  EXPECT_FALSE(shown(level().completePanel));
  // The counter must still be untouched here, because unlocking belongs to the completion and not
  // to the victory display.
  EXPECT_EQ(store.getInt(c.key), c.storedBefore);
  runner.runFor(0.25);
  EXPECT_TRUE(shown(level().completePanel));
  EXPECT_TRUE(shown(level().completeCam));
  EXPECT_FALSE(shown(level().victory));
  EXPECT_FALSE(shown(level().musicObj));
  EXPECT_EQ(level().myCanvas->mode, rk::Canvas::Mode::Camera);
  EXPECT_EQ(store.getInt(c.key), c.storedAfter);
  const std::vector<std::string> all = events();
  ASSERT_FALSE(all.empty());
  // The null check comes first, so std::find never compares a string with nullptr.
  const bool reported = c.event && std::find(all.begin(), all.end(), c.event) != all.end();
  EXPECT_EQ(reported, c.event != nullptr);
  // rfind with position 0 matches only at the start of the name, which makes it a prefix test.
  // Counting by prefix also catches a completion event with a wrong scene or level.
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const std::string& e) { return e.rfind("complete_", 0) == 0; }),
            c.event ? 1 : 0);
}

// The counter rises only when the level played is the highest open one: index 2 with 2 stored
// gives 3, but index 3 with 5 stored stays 5. The caps are 9 for the city and 4 for offroad, so
// finishing the last level changes nothing and is still reported.
INSTANTIATE_TEST_SUITE_P(
    Caps, CompletionTest,
    ::testing::Values(
        UnlockCase{scene::city, 2, false, key::levels, 2, 3, "complete_city_level3"},
        UnlockCase{scene::city, 8, false, key::levels, 8, 9, "complete_city_level9"},
        UnlockCase{scene::city, 9, false, key::levels, 9, 9, "complete_city_level10"},
        UnlockCase{scene::city, 3, false, key::levels, 5, 5, "complete_city_level4"},
        UnlockCase{scene::highway, 8, false, key::highwaylevels, 8, 9, "complete_highway_level9"},
        UnlockCase{scene::offroad, 3, false, key::offroadLevels, 3, 4, "complete_offroad_level4"},
        UnlockCase{scene::offroad, 4, false, key::offroadLevels, 4, 4, "complete_offroad_level5"},
        // Free mode plays outside the career and unlocks nothing.
        UnlockCase{scene::city, 0, true, key::levels, 0, 0, nullptr},
        UnlockCase{scene::highway, 2, true, key::highwaylevels, 2, 2, nullptr},
        // A race raises its own counter elsewhere.
        UnlockCase{scene::multiPlayer, 0, false, key::multiPlayerLevels, 0, 0, nullptr}));

// A second victory's completion cancels the pending one: the next level opens only once.
TEST_F(LevelTest, TwoVictoriesCompleteOnce) {
  menuManager::levelNum = 2;
  store.setInt(key::levels, 2);
  play(scene::city);
  level().showVictory();
  // The completions would fall due about 4.5 s and 5.5 s after the first victory, so the ten
  // seconds below cover both.
  runner.runFor(1);
  level().showVictory();
  runner.runFor(10);
  EXPECT_EQ(store.getInt(key::levels), 3);
  // The counter alone could not reveal a second completion, since replaying index 2 with 3 stored
  // unlocks nothing. The event count can.
  const auto all = events();
  EXPECT_EQ(std::count(all.begin(), all.end(), "complete_city_level3"), 1);
}

// One outcome per level: a failure after the victory (a fail volume behind the victory display)
// changes nothing, and a victory after a failure (the slot reached after a fail volume) neither
// shows nor unlocks.
TEST_F(LevelTest, AWonLevelDoesNotFailAndAFailedLevelIsNotWon) {
  menuManager::levelNum = 2;
  store.setInt(key::levels, 2);
  play(scene::city);
  level().showVictory();
  runner.runFor(1);
  level().failed();
  EXPECT_TRUE(shown(level().victory));
  EXPECT_FALSE(shown(level().failEffect));
  // Ten seconds have passed since the victory by then, enough for the completion and for a fail
  // panel that was wrongly scheduled.
  runner.runFor(9);
  EXPECT_TRUE(shown(level().completePanel));
  EXPECT_FALSE(shown(level().failPanel));
  EXPECT_EQ(store.getInt(key::levels), 3);

  // Loading the scene again brings a new controller without an outcome. The level is still index
  // 2, so the same event names apply to the second half.
  play(scene::city);
  level().failed();
  level().showVictory();
  EXPECT_FALSE(shown(level().victory));
  runner.runFor(10);
  EXPECT_TRUE(shown(level().failPanel));
  EXPECT_FALSE(shown(level().completePanel));
  EXPECT_EQ(store.getInt(key::levels), 3);
  // The journal belongs to the host and outlives the reload, so these counts cover both halves:
  // one completion from the first and one failure from the second.
  const auto all = events();
  EXPECT_EQ(std::count(all.begin(), all.end(), "failed_city_level3"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), "complete_city_level3"), 1);
}

// Draws 3 and 4 share a text, so five draws give four different ones. EXPECT_STREQ compares the
// characters and not the pointers.
TEST(PraiseText, FollowsTheDraw) {
  const char* expected[] = {"GOOD JOB", "FINE JOB", "WELL DONE", "WELL PLAYED", "WELL PLAYED"};
  for (int r = 0; r < 5; ++r) EXPECT_STREQ(rickshaw::praiseText(r), expected[r]) << r;
}

struct FailCase {
  const char* scene;
  int levelIndex;
  bool freeMode;
  bool freeModePanel;  // the free-mode fail panel at once instead of the effect and fail panel
  const char* event;   // nullptr for none
};

class FailureTest : public LevelTest, public ::testing::WithParamInterface<FailCase> {};

// The mute, the hidden driving panel and the level number are checked in the same frame as the
// failure. The ordinary fail panel follows between 4.25 s and 4.5 s later, while the free-mode
// panel is there at once and stays.
TEST_P(FailureTest, ShowsTheEffectThenTheFailPanelOrTheFreeModePanel) {
  const FailCase c = GetParam();
  choose(c.scene, c.levelIndex, c.freeMode);
  play(c.scene);
  runner.frame();
  level().failed();
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, 0);
  EXPECT_FALSE(shown(level().gamePlayPanel));
  EXPECT_EQ(level().failLevelTxt->text, std::to_string(c.levelIndex + 1));
  EXPECT_EQ(shown(level().freeModeFailPanel), c.freeModePanel);
  EXPECT_EQ(shown(level().failEffect), !c.freeModePanel);
  runner.runFor(4.25);
  EXPECT_FALSE(shown(level().failPanel));
  runner.runFor(0.25);
  EXPECT_EQ(shown(level().failPanel), !c.freeModePanel);
  EXPECT_EQ(shown(level().freeModeFailPanel), c.freeModePanel);
  const auto all = events();
  const bool reported = c.event && std::find(all.begin(), all.end(), c.event) != all.end();
  EXPECT_EQ(reported, c.event != nullptr);
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const std::string& e) { return e.rfind("failed_", 0) == 0; }),
            c.event ? 1 : 0);
}

// Only the city's free mode has its own panel; the highway's goes through the usual effect and
// fail panel. Neither reports an event, and nor does the race, although it fails like a career
// level.
INSTANTIATE_TEST_SUITE_P(
    Modes, FailureTest,
    ::testing::Values(FailCase{scene::city, 2, false, false, "failed_city_level3"},
                      FailCase{scene::city, 0, true, true, nullptr},
                      FailCase{scene::highway, 0, true, false, nullptr},
                      FailCase{scene::highway, 6, false, false, "failed_highway_level7"},
                      FailCase{scene::offroad, 0, false, false, "failed_offroad_level1"},
                      FailCase{scene::multiPlayer, 1, false, false, nullptr}));

// levelIndexAfter is the selection once the command is done: one higher when play goes straight
// on, unchanged when it goes to the menu.
struct NextCase {
  const char* scene;
  int levelIndex;
  const char* loads;
  int levelIndexAfter;
};

// Reads back the index that choose() wrote. Names other than the three tested fall through to the
// race's index.
int chosenLevel(const std::string& s) {
  if (s == scene::city) return menuManager::levelNum;
  if (s == scene::highway) return menuManager::highwayLevelNum;
  if (s == scene::offroad) return menuManager::offroadLevelNum;
  return menuManager::multiPlayerLevelNum;
}

class NextTest : public LevelTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextTest, GoesStraightOnFromTheFirstLevelsOnly) {
  const NextCase c = GetParam();
  choose(c.scene, c.levelIndex, false);
  play(c.scene);
  level().onNext();
  EXPECT_TRUE(shown(level().loadingPanel));
  // onNext shows the loading panel at once, but the scene changes only in this frame, so the name
  // and selection are checked after it.
  runner.frame();
  EXPECT_EQ(engine.sceneName(), c.loads);
  EXPECT_EQ(chosenLevel(c.scene), c.levelIndexAfter);
  // isNext must be true exactly when the command led to the main menu; going straight on has to
  // leave it false.
  EXPECT_EQ(menuManager::isNext, std::string(c.loads) == scene::mainmenu);
}

// The city still goes on from index 1 to 2, whereas offroad and the race already return to the
// menu from index 1. In the menu rows the index keeps its value.
INSTANTIATE_TEST_SUITE_P(PerSceneAndIndex, NextTest,
                         ::testing::Values(NextCase{scene::city, 1, scene::city, 2},
                                           NextCase{scene::city, 2, scene::mainmenu, 2},
                                           NextCase{scene::highway, 0, scene::highway, 1},
                                           NextCase{scene::highway, 2, scene::mainmenu, 2},
                                           NextCase{scene::offroad, 0, scene::offroad, 1},
                                           NextCase{scene::offroad, 1, scene::mainmenu, 1},
                                           NextCase{scene::multiPlayer, 0, scene::multiPlayer, 1},
                                           NextCase{scene::multiPlayer, 1, scene::mainmenu, 1}));

TEST_F(LevelTest, MenuReturnsToTheLevelList) {
  play(scene::offroad);
  level().onMenu();
  // onMenu only requests the change, so this frame is needed before the scene name can differ. It
  // leaves the same isNext flag set as onNext does on its way to the menu.
  runner.frame();
  EXPECT_EQ(engine.sceneName(), scene::mainmenu);
  EXPECT_TRUE(menuManager::isNext);
}

}  // namespace
}  // namespace rktest
