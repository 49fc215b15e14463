// The main menu: the return to a level list, the back key panel by panel, the scene choice,
// consent, sound and the links, on the shipped menu scene.
#include <unistd.h>

#include <filesystem>

#include "app/GameScenes.h"
#include "platform/Audio.h"
#include "platform/Ui.h"
#include "state/settingKeys.h"
#include "state/storedKeys.h"
#include "tests/menu/MenuFixture.h"

namespace rktest {
namespace {

using rickshaw::menuManager;
namespace key = rickshaw::key;

// A copy of the mode flags in menuManager. They default to false, so a case names just the ones it
// sets.
struct Flags {
  bool offroad = false, highway = false, multiPlayer = false, free = false, highwayFree = false;
};

// Writes all five flags each time. They are static and outlive a scene, so a value left by an
// earlier step would otherwise mix with the new case.
void setFlags(const Flags& f) {
  menuManager::offroadMode = f.offroad;
  menuManager::highwayMode = f.highway;
  menuManager::multiPlayerMode = f.multiPlayer;
  menuManager::freeMode = f.free;
  menuManager::highwayFreeMode = f.highwayFree;
}

// The flags a drive leaves behind and the list the menu must open for them.
struct ReturnCase {
  const char* name;
  Flags flags;
  const char* list;
};

class ReturnTest : public MenuTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnTest, ADriveThatSetsIsNextReopensTheListOfItsFlags) {
  setFlags(GetParam().flags);
  // Set before the menu opens, because it picks its first panel while starting. The request works
  // once: isNext is false afterwards, and both free mode flags are cleared with it.
  menuManager::isNext = true;
  openMenu();
  EXPECT_EQ(panelOnShow(), GetParam().list);
  EXPECT_FALSE(menuManager::isNext);
  EXPECT_FALSE(menuManager::freeMode);
  EXPECT_FALSE(menuManager::highwayFreeMode);
}

// Offroad is set together with highway in the first case to fix which one wins. The free modes
// have no level list of their own, so they land on the city list.
INSTANTIATE_TEST_SUITE_P(
    Flags, ReturnTest,
    ::testing::Values(
        ReturnCase{"offroadBeatsHighway", {.offroad = true, .highway = true}, "offroadLevelsPanel"},
        ReturnCase{"highway", {.highway = true}, "highwayLevelsPanel"},
        ReturnCase{"race", {.multiPlayer = true}, "multiplayerLevelsPanel"},
        ReturnCase{"highwayFreeModeLandsOnTheCity", {.highwayFree = true}, "cityLevelsPanel"},
        ReturnCase{"cityFreeMode", {.free = true}, "cityLevelsPanel"},
        ReturnCase{"cityCareer", {}, "cityLevelsPanel"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(MenuTest, WithoutIsNextTheMenuOpensOnTheMainPanel) {
  openMenu();
  EXPECT_EQ(panelOnShow(), "mainPanel");
  EXPECT_EQ(engine.device().sleepTimeout(), -1);
  EXPECT_FLOAT_EQ(engine.time().timeScale(), 1);
  const auto names = events();
  EXPECT_NE(std::find(names.begin(), names.end(), "scene1_mainmenu"), names.end());
}

// One press of the back key: the panel and flags before it, and the panel and flags after it. All
// five flags are compared, so one that is missing from `after` must have been cleared by the move.
struct BackCase {
  const char* name;
  const char* from;
  Flags flags;
  const char* to;
  Flags after;
  const char* popUpHidden = nullptr;  // the pop-up the move hides
};

class BackKeyTest : public MenuTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, TheBackKeyWalksThePanelTree) {
  const BackCase& c = GetParam();
  openMenu();
  // Clears the panel the menu opened with, so the one shown next is the only one and panelOnShow()
  // does not answer "several".
  menu().hidePanels();
  at(std::string("Canvas/") + c.from)->setActive(true);
  setFlags(c.flags);
  // Counted just before the press, so that the check measures this press alone.
  const int clicks = menu().clickSource->playCount();
  engine.device().pressBackKey();
  // The press is handled in the next frame; without this one nothing would have moved yet.
  runner.frame();
  EXPECT_EQ(panelOnShow(), c.to);
  EXPECT_EQ(menuManager::offroadMode, c.after.offroad);
  EXPECT_EQ(menuManager::highwayMode, c.after.highway);
  EXPECT_EQ(menuManager::multiPlayerMode, c.after.multiPlayer);
  EXPECT_EQ(menuManager::freeMode, c.after.free);
  EXPECT_EQ(menuManager::highwayFreeMode, c.after.highwayFree);
  EXPECT_EQ(menu().clickSource->playCount(), clicks + 1) << "the back key clicks";
  if (c.popUpHidden) {
    EXPECT_FALSE(shownAt(c.popUpHidden));
  }
}

// The way out of the store depends on the flags. Free modes return to envPanel2 and drop their
// flag, while offroad, highway and race return to their own list and keep it. Leaving the offroad
// list clears both offroad and highway, whereas the race list stays open and merely clicks.
INSTANTIATE_TEST_SUITE_P(
    Panels, BackKeyTest,
    ::testing::Values(
        BackCase{"main", "mainPanel", {}, "exitPanel", {}},
        BackCase{"exit", "exitPanel", {}, "mainPanel", {}},
        BackCase{"addCash", "addCashPanel", {}, "mainPanel", {}},
        BackCase{"mode", "modePanel", {}, "mainPanel", {}, "Canvas/modePanel/popUp"},
        BackCase{"environment", "envPanel", {}, "modePanel", {}, "Canvas/envPanel/popUp"},
        BackCase{"freeEnvironment", "envPanel2", {}, "modePanel", {}, "Canvas/envPanel2/popUp"},
        BackCase{"cityList", "cityLevelsPanel", {}, "envPanel", {}},
        BackCase{
            "highwayList", "highwayLevelsPanel", {.highway = true}, "envPanel", {.highway = false}},
        BackCase{"offroadList",
                 "offroadLevelsPanel",
                 {.offroad = true, .highway = true},
                 "envPanel",
                 {}},
        BackCase{"raceListOnlyClicks",
                 "multiplayerLevelsPanel",
                 {.multiPlayer = true},
                 "multiplayerLevelsPanel",
                 {.multiPlayer = true}},
        BackCase{"loadingPanelStays", "loadingPanel", {}, "loadingPanel", {}},
        BackCase{"storeInHighwayFreeMode",
                 "storePanel",
                 {.highwayFree = true},
                 "envPanel2",
                 {},
                 "Canvas/storePanel/popUp"},
        BackCase{"storeInCityFreeMode", "storePanel", {.free = true}, "envPanel2", {}},
        BackCase{"storeOffroad",
                 "storePanel",
                 {.offroad = true},
                 "offroadLevelsPanel",
                 {.offroad = true}},
        BackCase{"storeHighway",
                 "storePanel",
                 {.highway = true},
                 "highwayLevelsPanel",
                 {.highway = true}},
        BackCase{"storeRace",
                 "storePanel",
                 {.multiPlayer = true},
                 "multiplayerLevelsPanel",
                 {.multiPlayer = true}},
        BackCase{"storeCity", "storePanel", {}, "cityLevelsPanel", {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A set of flags and the name of the scene that the start button must load for it.
struct SceneCase {
  const char* name;
  Flags flags;
  const char* scene;
};

class SceneChoiceTest : public MenuTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneChoiceTest, TheStartButtonLoadsTheSceneOfTheFlagsFiveSecondsLater) {
  openMenu();
  setFlags(GetParam().flags);
  menu().startGamePlay();
  // Stops half a second before the load is due, when the menu must still be there. The 0.75 s
  // below ends 0.25 s past the delay.
  runner.runFor(menuManager::kLoadDelay - 0.5);
  EXPECT_EQ(engine.sceneName(), "mainmenu");
  runner.runFor(0.75);
  EXPECT_EQ(engine.sceneName(), GetParam().scene);
}

// The cases fix the order of precedence: offroad wins over highway and race, highway wins over
// race, and the city is what remains. With all three set, the scene is offroad.
INSTANTIATE_TEST_SUITE_P(
    Flags, SceneChoiceTest,
    ::testing::Values(
        SceneCase{"offroad", {.offroad = true, .highway = true, .multiPlayer = true}, "offroad"},
        SceneCase{"highway", {.highway = true, .multiPlayer = true}, "highway"},
        SceneCase{"highwayFreeModeAlone", {.highwayFree = true}, "highway"},
        SceneCase{"race", {.multiPlayer = true}, "multiPlayer"},
        SceneCase{"cityFreeMode", {.free = true}, "city"}, SceneCase{"cityCareer", {}, "city"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The stored `once` value before the menu opens, whether the pop-up shows, and the value stored
// afterwards.
struct OnceCase {
  int stored;
  bool popUpShown;
  int after;
};

class OnceTest : public MenuTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(OnceTest, TheFirstMenuAfterConsentHidesThePopUpOnce) {
  store.setInt(key::once, GetParam().stored);
  openMenu();
  EXPECT_EQ(shownAt("Canvas/mainPanel/popUp"), GetParam().popUpShown);
  EXPECT_EQ(store.getInt(key::once), GetParam().after);
}

// Just the value 1 changes anything: it hides the pop-up and becomes 2, so the following menu
// shows the pop-up again. Neither 0 nor 2 is rewritten.
INSTANTIATE_TEST_SUITE_P(Stored, OnceTest,
                         ::testing::Values(OnceCase{0, true, 0}, OnceCase{1, false, 2},
                                           OnceCase{2, true, 2}),
                         [](const auto& tc) { return "once" + std::to_string(tc.param.stored); });

TEST_F(MenuTest, ConsentInTheMenuShowsLoadingForTwoSecondsThenTheMainPanel) {
  openMenu();
  menu().acceptPrivacy();
  EXPECT_EQ(panelOnShow(), "loadingPanel");
  // Consent stores 1, the value with which the next start of the menu hides its pop-up.
  EXPECT_EQ(store.getInt(key::once), 1);
  // Checks 0.25 s before the loading time ends, then 0.25 s after it.
  runner.runFor(menuManager::kConsentLoading - 0.25);
  EXPECT_EQ(panelOnShow(), "loadingPanel");
  runner.runFor(0.5);
  EXPECT_EQ(panelOnShow(), "mainPanel");
}

TEST_F(MenuTest, SoundOffSilencesTheClicksAndTheMenu) {
  store.setInt(key::sound, 1);
  // A stored 1 means sound off. The volume is raised first so that the 0 seen below can only come
  // from the menu starting.
  engine.audio().globalVolume = 1;
  openMenu();
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, 0);
  menu().playClickSnd();
  engine.device().pressBackKey();
  runner.frame();
  EXPECT_EQ(menu().clickSource->playCount(), 0);

  // The click looks at the stored setting on each call, so it sounds again at once.
  store.setInt(key::sound, 0);
  menu().playClickSnd();
  EXPECT_EQ(menu().clickSource->playCount(), 1);
  EXPECT_EQ(menu().clickSource->lastOneShot(), "click");
  // The overall volume follows the setting when the menu object is enabled, hence the switch off
  // and on.
  at("menu")->setActive(false);
  at("menu")->setActive(true);
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, 1);
}

TEST_F(MenuTest, EachLinkOpensTheAddressOfItsSettingAndNothingWithoutOne) {
  openMenu();
  // Each button with the key of the setting that holds its address. The first pass taps them with
  // no address set: the log must name the setting and nothing may open.
  const std::vector<std::pair<const char*, const char*>> links = {
      {"Canvas/mainPanel/rateBtn", rickshaw::setting::storePage},
      {"Canvas/mainPanel/moreGamesBtn", rickshaw::setting::developerPage},
      {"Canvas/mainPanel/adLinkBtn", rickshaw::setting::otherGamePage},
      {"Canvas/mainPanel/privacyBtn", rickshaw::setting::privacyPage}};
  for (const auto& [button, setting] : links) {
    tap(button);
    EXPECT_TRUE(engine.log().contains(setting)) << button;
  }
  EXPECT_TRUE(engine.device().openedUrls().empty());
  std::vector<std::string> expected;
  for (const auto& [button, setting] : links) {
    expected.push_back(std::string("https://example.org/") + setting);
    engine.settings().set(setting, expected.back());
    tap(button);
  }
  // A file address must not be opened: the list compared below still holds just the four https
  // addresses, in the order they were tapped.
  engine.settings().set(rickshaw::setting::privacyPage, "file:///etc/passwd");
  tap("Canvas/mainPanel/privacyBtn");
  EXPECT_EQ(engine.device().openedUrls(), expected);
}

// The exit button shows just the question; the quit request has to wait for the yes button, and
// "no" leaves it unset.
TEST_F(MenuTest, ExitAsksFirstThenQuits) {
  openMenu();
  tap("Canvas/mainPanel/exitBtn");
  EXPECT_EQ(panelOnShow(), "exitPanel");
  tap("Canvas/exitPanel/noBtn");
  EXPECT_EQ(panelOnShow(), "mainPanel");
  EXPECT_FALSE(engine.device().quitRequested());
  tap("Canvas/mainPanel/exitBtn");
  tap("Canvas/exitPanel/yesBtn");
  EXPECT_TRUE(engine.device().quitRequested());
}

// The forward path as the scene wires it, tapped button by button.
TEST_F(MenuTest, TheButtonsCarryEachChoiceToItsScene) {
  // A counter of 2 opens buttons 0 to 2, so level2, tapped further down, is the highest one that
  // responds.
  store.setInt(key::levels, 2);
  openMenu();
  for (const char* b :
       {"Canvas/mainPanel/playBtn", "Canvas/modePanel/careerBtn", "Canvas/envPanel/highwayBtn"})
    tap(b);
  EXPECT_EQ(panelOnShow(), "highwayLevelsPanel");
  EXPECT_TRUE(menuManager::highwayMode);
  // Going back has to drop the highway choice, or the city level picked next would load the
  // highway scene.
  tap("Canvas/highwayLevelsPanel/backBtn");
  EXPECT_FALSE(menuManager::highwayMode);
  tap("Canvas/envPanel/cityBtn");
  runner.frame();  // the list opens its buttons
  tap("Canvas/cityLevelsPanel/scroll/content/level2");
  EXPECT_EQ(menuManager::levelNum, 2);
  EXPECT_EQ(panelOnShow(), "storePanel");
  tap("Canvas/storePanel/startBtn");
  EXPECT_EQ(panelOnShow(), "loadingPanel");
  runner.runFor(menuManager::kLoadDelay + 0.25);
  EXPECT_EQ(engine.sceneName(), "city");
}

TEST_F(MenuTest, FreeCityAfterABackMoveFromHighwayFreeModeIsStillFreeMode) {
  openMenu();
  for (const char* b :
       {"Canvas/mainPanel/playBtn", "Canvas/modePanel/freeModeBtn", "Canvas/envPanel2/highwayBtn"})
    tap(b);
  EXPECT_TRUE(menuManager::highwayFreeMode);
  // Leaving the store must clear highwayFreeMode, since that flag alone leads to the highway
  // scene. The city button then sets freeMode, and the chosen scene is the city.
  tap("Canvas/storePanel/backBtn");
  EXPECT_EQ(panelOnShow(), "envPanel2");
  tap("Canvas/envPanel2/cityBtn");
  EXPECT_TRUE(menuManager::freeMode);
  EXPECT_FALSE(menuManager::highwayFreeMode);
  EXPECT_STREQ(menuManager::chosenScene(), "city");
}

}  // namespace
}  // namespace rktest

namespace rktest {
namespace {

// The scenes as the application registers them, from an assets folder that has only the splash
// and the menu: a driving scene whose file is not there is refused and the menu stays.
TEST(MenuWithoutDrivingScenes, TheStartButtonOfAMissingSceneLeavesThePlayerInTheStore) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const fs::path assets =
      fs::temp_directory_path() / ("rickshaw-menu-assets-" + std::to_string(::getpid()));
  fs::create_directories(assets / "scenes");
  fs::copy_file(RK_ASSETS_DIR "/catalog.json", assets / "catalog.json");
  for (const char* f : {"splash.json", "mainmenu.json"})
    fs::copy_file(fs::path(RK_ASSETS_DIR) / "scenes" / f, assets / "scenes" / f);

  rk::MemoryStore store;
  // With 2 stored, the splash goes on to the menu within the 3 s below, though nobody gives
  // consent in this test.
  store.setInt(rickshaw::key::once, 2);
  rk::Engine engine({.store = &store});
  // Limits what the log prints, not what it keeps: the refusal is still looked up with contains()
  // further down.
  engine.log().setEchoLevel(rk::LogLevel::Error);
  // Sends the recorded events into the temporary folder, which is deleted at the end.
  engine.settings().set("analytics.file", (assets / "events.jsonl").string());
  rickshaw::app::addGameScenes(engine, assets.string());
  // An index of -1 means the scene was not registered, which shows that its missing file was
  // noticed at this point already.
  EXPECT_EQ(engine.scenes().indexOf("city"), -1);
  ASSERT_EQ(engine.scenes().name(0), rickshaw::app::kSplashScene) << "the application's first";
  ASSERT_TRUE(engine.start());
  rk::HeadlessRunner runner(engine, 0.25);
  runner.runFor(3);
  ASSERT_EQ(engine.sceneName(), "mainmenu");

  // These flags are static and may hold values from an earlier test, so the choice of the offroad
  // scene is set up by hand.
  menuManager::highwayMode = false;
  menuManager::offroadMode = true;
  // Valid from here on because the menu scene has started; the assertion above makes sure of it.
  auto& menu = *menuManager::instance;
  menu.hidePanels();
  menu.storePanel->setActive(true);
  rk::tap(*engine.findByPath("Canvas/storePanel/startBtn"));
  // Runs past the load delay, so the refusal has happened by now. The store panel must be the one
  // on show again, not the loading panel.
  runner.runFor(menuManager::kLoadDelay + 0.5);
  EXPECT_EQ(engine.sceneName(), "mainmenu");
  EXPECT_TRUE(engine.log().contains("\"offroad\" is not in this build"));
  EXPECT_TRUE(menu.storePanel->activeInHierarchy());
  // The flag outlives this engine, so it is put back before another test can read it.
  menuManager::offroadMode = false;
  fs::remove_all(assets);
}

}  // namespace
}  // namespace rktest

namespace rktest {
namespace {

// Every button of every panel is on screen and is the one a tap at its centre reaches, at the
// reference size and on a wider phone.
TEST_F(MenuTest, EveryButtonOfEveryPanelIsOnScreenAndReachableByATap) {
  // Button i opens when i is at most the counter. 9 therefore opens all ten buttons of the long
  // lists, and 4 all five of the short ones.
  store.setInt(rickshaw::key::levels, 9);
  store.setInt(rickshaw::key::highwaylevels, 9);
  store.setInt(rickshaw::key::offroadLevels, 4);
  store.setInt(rickshaw::key::multiPlayerLevels, 4);
  openMenu();
  for (const rk::Vec2 screen : {rk::Vec2{1280, 720}, rk::Vec2{2400, 1080}}) {
    for (const char* panel : {"mainPanel", "modePanel", "envPanel", "envPanel2", "cityLevelsPanel",
                              "highwayLevelsPanel", "offroadLevelsPanel", "multiplayerLevelsPanel",
                              "storePanel", "exitPanel", "addCashPanel"}) {
      menu().hidePanels();
      at(std::string("Canvas/") + panel)->setActive(true);
      // Hidden so that the settings box takes no part in the check of the main panel's own
      // buttons.
      if (std::string(panel) == "mainPanel") at("Canvas/mainPanel/settings")->setActive(false);
      // The lists make their open buttons take taps in the first frame after being shown. Without
      // it the test below would skip most of them as not interactable.
      runner.frame();
      int checked = 0;
      for (auto& b : at(std::string("Canvas/") + panel)->getComponentsInChildren<rk::Button>()) {
        if (!b->object().activeInHierarchy() || !b->interactable) continue;
        const auto rect = rk::screenRect(b->object(), screen);
        ASSERT_TRUE(rect) << b->object().path();
        const bool scrolled = b->object().path().find("/scroll/") != std::string::npos;
        // Looks at the horizontal edges alone, because the lists scroll sideways. A button above
        // or below the screen is not excused and fails the full check.
        const bool onScreen = rect->min.x >= 0 && rect->max().x <= screen.x;
        // The scrolled lists keep the highest open level in view; the first ones scroll off.
        if (scrolled && !onScreen && b->object().name() != "level9") continue;
        EXPECT_TRUE(rect->min.x >= 0 && rect->min.y >= 0 && rect->max().x <= screen.x &&
                    rect->max().y <= screen.y)
            << b->object().path() << " is off a " << screen.x << "x" << screen.y << " screen";
        // Asks which button a tap at the centre would reach. Comparing the objects themselves
        // catches another button lying on top, even one with the same name.
        const auto hit = rk::buttonAt(engine, rect->min + rect->size * 0.5f, screen);
        EXPECT_TRUE(hit && &hit->object() == &b->object())
            << b->object().path() << " is covered by "
            << (hit ? hit->object().path() : std::string("nothing"));
        ++checked;
      }
      // Hidden, locked and scrolled-off buttons are skipped, so a panel with none left would pass
      // unnoticed without this count.
      EXPECT_GT(checked, 0) << panel;
    }
  }
}

}  // namespace
}  // namespace rktest
