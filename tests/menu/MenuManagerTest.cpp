// The main menu: the return to a level list, the back key panel by panel, the scene choice,
// consent, sound and the links, on the shipped menu scene.
#include "platform/Audio.h"
#include "state/settingKeys.h"
#include "state/storedKeys.h"
#include "tests/menu/MenuFixture.h"

namespace rktest {
namespace {

using rickshaw::menuManager;
namespace key = rickshaw::key;

struct Flags {
  bool offroad = false, highway = false, multiPlayer = false, free = false, highwayFree = false;
};

void setFlags(const Flags& f) {
  menuManager::offroadMode = f.offroad;
  menuManager::highwayMode = f.highway;
  menuManager::multiPlayerMode = f.multiPlayer;
  menuManager::freeMode = f.free;
  menuManager::highwayFreeMode = f.highwayFree;
}

struct ReturnCase {
  const char* name;
  Flags flags;
  const char* list;
};

class ReturnTest : public MenuTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnTest, ADriveThatSetsIsNextReopensTheListOfItsFlags) {
  setFlags(GetParam().flags);
  menuManager::isNext = true;
  openMenu();
  EXPECT_EQ(panelOnShow(), GetParam().list);
  EXPECT_FALSE(menuManager::isNext);
  EXPECT_FALSE(menuManager::freeMode);
  EXPECT_FALSE(menuManager::highwayFreeMode);
}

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
  menu().hidePanels();
  at(std::string("Canvas/") + c.from)->setActive(true);
  setFlags(c.flags);
  const int clicks = menu().clickSource->playCount();
  engine.device().pressBackKey();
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
  runner.runFor(menuManager::kLoadDelay - 0.5);
  EXPECT_EQ(engine.sceneName(), "mainmenu");
  runner.runFor(0.75);
  EXPECT_EQ(engine.sceneName(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SceneChoiceTest,
    ::testing::Values(
        SceneCase{"offroad", {.offroad = true, .highway = true, .multiPlayer = true}, "offroad"},
        SceneCase{"highway", {.highway = true, .multiPlayer = true}, "highway"},
        SceneCase{"highwayFreeModeAlone", {.highwayFree = true}, "highway"},
        SceneCase{"race", {.multiPlayer = true}, "multiPlayer"},
        SceneCase{"cityFreeMode", {.free = true}, "city"}, SceneCase{"cityCareer", {}, "city"}),
    [](const auto& tc) { return std::string(tc.param.name); });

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

INSTANTIATE_TEST_SUITE_P(Stored, OnceTest,
                         ::testing::Values(OnceCase{0, true, 0}, OnceCase{1, false, 2},
                                           OnceCase{2, true, 2}),
                         [](const auto& tc) { return "once" + std::to_string(tc.param.stored); });

TEST_F(MenuTest, ConsentInTheMenuShowsLoadingForTwoSecondsThenTheMainPanel) {
  openMenu();
  menu().acceptPrivacy();
  EXPECT_EQ(panelOnShow(), "loadingPanel");
  EXPECT_EQ(store.getInt(key::once), 1);
  runner.runFor(menuManager::kConsentLoading - 0.25);
  EXPECT_EQ(panelOnShow(), "loadingPanel");
  runner.runFor(0.5);
  EXPECT_EQ(panelOnShow(), "mainPanel");
}

TEST_F(MenuTest, SoundOffSilencesTheClicksAndTheMenu) {
  store.setInt(key::sound, 1);
  engine.audio().globalVolume = 1;
  openMenu();
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, 0);
  menu().playClickSnd();
  engine.device().pressBackKey();
  runner.frame();
  EXPECT_EQ(menu().clickSource->playCount(), 0);

  store.setInt(key::sound, 0);
  menu().playClickSnd();
  EXPECT_EQ(menu().clickSource->playCount(), 1);
  EXPECT_EQ(menu().clickSource->lastOneShot(), "click");
  at("menu")->setActive(false);
  at("menu")->setActive(true);
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, 1);
}

TEST_F(MenuTest, EachLinkOpensTheAddressOfItsSettingAndNothingWithoutOne) {
  openMenu();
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
  engine.settings().set(rickshaw::setting::privacyPage, "file:///etc/passwd");
  tap("Canvas/mainPanel/privacyBtn");
  EXPECT_EQ(engine.device().openedUrls(), expected);
}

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
  store.setInt(key::levels, 2);
  openMenu();
  for (const char* b :
       {"Canvas/mainPanel/playBtn", "Canvas/modePanel/careerBtn", "Canvas/envPanel/highwayBtn"})
    tap(b);
  EXPECT_EQ(panelOnShow(), "highwayLevelsPanel");
  EXPECT_TRUE(menuManager::highwayMode);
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
  tap("Canvas/storePanel/backBtn");
  EXPECT_EQ(panelOnShow(), "envPanel2");
  tap("Canvas/envPanel2/cityBtn");
  EXPECT_TRUE(menuManager::freeMode);
  EXPECT_FALSE(menuManager::highwayFreeMode);
  EXPECT_STREQ(menuManager::chosenScene(), "city");
}

}  // namespace
}  // namespace rktest
