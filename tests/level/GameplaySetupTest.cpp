// The gameplay controller's set-up: the gauge, the shown level, the set-up event, the rickshaw
// and the skip button.
#include <unistd.h>

#include "engine/SqliteStore.h"
#include "intro/driverScript.h"
#include "state/menuManager.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"
#include "tests/level/LevelFixture.h"

namespace rktest {
namespace {

using rickshaw::menuManager;
namespace scene = rickshaw::scene;

// One row ties a selection made before loading to what set-up must leave behind. levelIndex is the
// zero-based index into level().levels; in free mode it names the level that has to stay hidden.
struct SetUpCase {
  const char* scene;
  int levelIndex;
  bool freeMode;      // the free-mode flag of that scene
  float fill;         // the gauge after set-up; the scene sets it up at 0.4
  const char* event;  // the set-up event; nullptr for none
};

// Writes the selection into menuManager's static members, so it has to run before play() builds
// the scene and the controller reads them. Each scene has its own index, and only the city and the
// highway have a free-mode flag, so freeMode is dropped for offroad and the race.
void choose(const SetUpCase& c) {
  const std::string s = c.scene;
  // The comma operator keeps both assignments under the one if; a semicolon in its place would set
  // the flag for every scene.
  if (s == scene::city) menuManager::levelNum = c.levelIndex, menuManager::freeMode = c.freeMode;
  if (s == scene::highway)
    menuManager::highwayLevelNum = c.levelIndex, menuManager::highwayFreeMode = c.freeMode;
  if (s == scene::offroad) menuManager::offroadLevelNum = c.levelIndex;
  if (s == scene::multiPlayer) menuManager::multiPlayerLevelNum = c.levelIndex;
}

class GaugeAtSetUpTest : public LevelTest, public ::testing::WithParamInterface<SetUpCase> {};

// play() returns after the frame that does the set-up, so the gauge is read before any fuel can be
// used and can be compared with the exact starting value.
TEST_P(GaugeAtSetUpTest, FillsTheFirstLevelsShowsTheLevelAndReportsIt) {
  const SetUpCase c = GetParam();
  choose(c);
  play(c.scene);
  EXPECT_FLOAT_EQ(fill(), c.fill);
  // Free mode replaces the numbered level: its own level object and the first arrow show, while
  // the level at the selected index stays hidden even though that index is set.
  if (c.freeMode) {
    EXPECT_TRUE(shown(level().freeModeLevel));
    EXPECT_TRUE(shown(level().directionArrow[0]));
    EXPECT_FALSE(shown(level().levels[static_cast<std::size_t>(c.levelIndex)]));
  } else {
    EXPECT_TRUE(shown(level().levels[static_cast<std::size_t>(c.levelIndex)]));
    EXPECT_FALSE(shown(level().freeModeLevel));
  }
  // The whole journal is compared, so an extra event, or one written while booting, fails the test
  // as much as a missing one. A null event becomes an empty list because a std::string must not be
  // built from nullptr.
  const auto expected = c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{};
  EXPECT_EQ(events(), expected);
}

// Index 1 is the last that gets a full gauge and index 2 the first that keeps 0.4. The free-mode
// rows use 3 and 5, past that bound, so their full gauge can only come from the mode. The race
// keeps 0.4 even at index 0, and the offroad event carries no level number.
INSTANTIATE_TEST_SUITE_P(
    PerSceneAndLevel, GaugeAtSetUpTest,
    ::testing::Values(SetUpCase{scene::city, 0, false, 1, "gameplay_city_level0"},
                      SetUpCase{scene::city, 1, false, 1, "gameplay_city_level1"},
                      SetUpCase{scene::city, 2, false, 0.4f, "gameplay_city_level2"},
                      SetUpCase{scene::city, 4, false, 0.4f, "gameplay_city_level4"},
                      SetUpCase{scene::city, 3, true, 1, "gameplay_city_freemode"},
                      SetUpCase{scene::highway, 1, false, 1, "gameplay_highway_level1"},
                      SetUpCase{scene::highway, 2, false, 0.4f, "gameplay_highway_level2"},
                      SetUpCase{scene::highway, 5, true, 1, "gameplay_highway_freemode"},
                      SetUpCase{scene::offroad, 1, false, 1, "gameplay_offroad"},
                      SetUpCase{scene::offroad, 2, false, 0.4f, "gameplay_offroad"},
                      SetUpCase{scene::multiPlayer, 0, false, 0.4f, nullptr}));

// The selected rickshaw drives; outside a race the intro shows it once the driver sits down.
TEST_F(LevelTest, PreparesTheSelectedRickshawAndItsMusic) {
  store.setInt(rickshaw::key::currentPlayer, 3);
  for (const char* s : {scene::city, scene::multiPlayer}) {
    play(s);
    // The fixture builds no intro for a race, so the rickshaw is already visible after the first
    // frame. In the city it is still hidden at this point, although myPlayer below already refers
    // to it.
    const bool race = std::string(s) == scene::multiPlayer;
    EXPECT_EQ(shown(level().players[3]), race) << s;
    EXPECT_EQ(level().myPlayer.get(),
              level().players[3]->getComponent<rk::VehicleController>().get());
    EXPECT_EQ(level().musicSrc->clip, "music3");
    EXPECT_EQ(engine.device().sleepTimeout(), -1);
  }
}

// A hand-edited store naming no rickshaw: a warning names the key, the value and the store, the
// level plays with rickshaw 0 and the stored value stays as it was.
class StoredRickshawOutOfRangeTest : public LevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoredRickshawOutOfRangeTest, WarnsAndPlaysWithRickshawZero) {
  const int stored = GetParam();
  store.setInt(rickshaw::key::currentPlayer, stored);
  for (const char* s : {scene::city, scene::multiPlayer}) {
    play(s);
    // One second is four frames of 0.25 s, so the level really runs with the replacement rickshaw
    // and not just through its set-up.
    runner.runFor(1);
    EXPECT_EQ(level().myPlayer.get(),
              level().players[0]->getComponent<rk::VehicleController>().get());
    EXPECT_EQ(level().musicSrc->clip, "music0");
    EXPECT_TRUE(engine.log().contains("\"currentPlayer\" is " + std::to_string(stored) +
                                      " in the in-memory store"))
        << s;
  }
  EXPECT_EQ(store.getInt(rickshaw::key::currentPlayer), stored);
}

// 6 is the first value past the six rickshaws 0 to 5, -1 the first one below them, and 1000 lies
// far outside.
INSTANTIATE_TEST_SUITE_P(Values, StoredRickshawOutOfRangeTest, ::testing::Values(6, -1, 1000));

// Works on a real store file without a game host, because the warning text has to contain the
// file's path, where the in-memory store only has a fixed description.
TEST(SelectedRickshawTest, TheWarningNamesTheStoreFile) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("rickshaw-selected-" + std::to_string(::getpid()) + ".db");
  // A file left by an earlier process with the same id would bring its old contents into this
  // test.
  std::filesystem::remove(file);
  {
    // The opened store lives only inside this block, so it is destroyed before the file is deleted
    // below.
    auto opened = rk::SqliteStore::open(file.string());
    ASSERT_TRUE(opened.store) << opened.error;
    // 5 is the highest valid index: it is returned as it is and gives an empty warning. The next
    // value, 6, is read as 0 and gives the full text.
    opened.store->setInt(rickshaw::key::currentPlayer, 5);
    EXPECT_EQ(rickshaw::selectedRickshaw(*opened.store), 5);
    EXPECT_EQ(rickshaw::selectedRickshawWarning(*opened.store), "");
    opened.store->setInt(rickshaw::key::currentPlayer, 6);
    EXPECT_EQ(rickshaw::selectedRickshaw(*opened.store), 0);
    EXPECT_EQ(rickshaw::selectedRickshawWarning(*opened.store),
              "the stored \"currentPlayer\" is 6 in " + file.string() +
                  ", which names no rickshaw (0 to 5); playing with rickshaw 0");
  }
  std::filesystem::remove(file);
}

// shownAt3s is also the state expected five seconds later, since the test checks it twice.
struct SkipCase {
  const char* scene;
  bool restarted;  // reached through the restart command
  bool shownAt3s;
};

class SkipButtonTest : public LevelTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipButtonTest, ShowsThreeSecondsInUnlessRestartedOrARace) {
  const SkipCase c = GetParam();
  play(c.scene);
  if (c.restarted) {
    // The first frame starts the level, restart() then only requests the reload, and the second
    // frame builds the scene again. The times below therefore count from the rebuilt scene.
    runner.frame();  // the restart button exists only once the level runs
    level().restart();
    runner.frame();
    ASSERT_TRUE(rickshaw::gameplay::isRestart);
  }
  // 2.75 s is eleven frames of 0.25 s, so the first check falls one frame before the three-second
  // mark and the next step lands exactly on it. These values have exact binary forms, so no
  // rounding shifts the frame.
  runner.runFor(2.75);
  EXPECT_FALSE(shown(level().skipBtn));
  runner.runFor(0.25);
  EXPECT_EQ(shown(level().skipBtn), c.shownAt3s);
  // Shows that a visible button does not hide again by itself and that a suppressed one does not
  // merely come late.
  runner.runFor(5);
  EXPECT_EQ(shown(level().skipBtn), c.shownAt3s);
}

// The race row is not a restart, so its hidden button is due to the scene alone; the two restarted
// rows use scenes that have an intro.
INSTANTIATE_TEST_SUITE_P(Cases, SkipButtonTest,
                         ::testing::Values(SkipCase{scene::city, false, true},
                                           SkipCase{scene::offroad, false, true},
                                           SkipCase{scene::city, true, false},
                                           SkipCase{scene::highway, true, false},
                                           SkipCase{scene::multiPlayer, false, false}));

// A restart reloads the scene by its place in the list and shows the loading screen first.
TEST_F(LevelTest, RestartReloadsTheSameScene) {
  // This is the city's index, while the highway is the scene being played; the restart must load
  // the highway whatever the value says.
  menuManager::levelNum = 4;
  play(scene::highway);
  // A reference to the old controller, kept across the reload. It reads as false once that
  // controller is destroyed, while the static instace already refers to the new one, which proves
  // a real rebuild.
  const rk::Ref<rickshaw::gameplay> before = rickshaw::gameplay::instace;
  level().restart();
  EXPECT_TRUE(shown(level().loadingPanel));
  runner.frame();
  EXPECT_EQ(engine.sceneName(), scene::highway);
  EXPECT_FALSE(before);
  EXPECT_TRUE(rickshaw::gameplay::instace);
}

}  // namespace
}  // namespace rktest
