/*
 * Turns menu clicks into selection flags, panel changes and finally a scene load. The steps write
 * class-wide flags and level numbers, show swaps the panels, and startGamePlay schedules
 * loadLevel, which asks chosenScene to map the flags to a scene name. When a drive ends with
 * isNext set, onStart uses the same flags to reopen the matching level list. Advert calls go
 * through bridge and are skipped when there is no AdsManager.
 */
#include "state/menuManager.h"

#include "platform/Engine.h"
#include "rides/activePickUpPoint.h"
#include "services/AdsManager.h"
#include "state/links.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/settingKeys.h"
#include "state/storedKeys.h"

namespace rickshaw {

rk::Ref<menuManager> menuManager::instance;

RK_DESCRIBE(menuManager, t) {
  // The names loadLevel and hideLoading are also the strings that startGamePlay and acceptPrivacy
  // pass to invoke, so renaming either means changing both places.
  t.step("selectLevel", &menuManager::selectLevel)
      .step("SelectHighwayLevel", &menuManager::SelectHighwayLevel)
      .step("selectOffroadLevel", &menuManager::selectOffroadLevel)
      .step("selectMultiPlayerLevel", &menuManager::selectMultiPlayerLevel)
      .step("SelectCareerMode", &menuManager::SelectCareerMode)
      .step("selectFreeMode", &menuManager::selectFreeMode)
      .step("SelectHighway_FreeMode", &menuManager::SelectHighway_FreeMode)
      .step("SelectMultiPlayerMode", &menuManager::SelectMultiPlayerMode)
      .step("SelectCityMode", &menuManager::SelectCityMode)
      .step("SelectHighwayMode", &menuManager::SelectHighwayMode)
      .step("selectOffroadMode", &menuManager::selectOffroadMode)
      .step("notHighwayMode", &menuManager::notHighwayMode)
      .step("notOffroad", &menuManager::notOffroad)
      .step("notMultiPlayer", &menuManager::notMultiPlayer)
      .step("notFreeMode", &menuManager::notFreeMode)
      .step("startGamePlay", &menuManager::startGamePlay)
      .step("hidePanels", &menuManager::hidePanels)
      .step("acceptPrivacy", &menuManager::acceptPrivacy)
      .step("showRect", &menuManager::showRect)
      .step("hideRect", &menuManager::hideRect)
      .step("showInterstitial", &menuManager::showInterstitial)
      .step("watchVideo", &menuManager::watchVideo)
      .step("playClickSnd", &menuManager::playClickSnd)
      .step("onExitClick", &menuManager::onExitClick)
      .step("rateUs", &menuManager::rateUs)
      .step("moreGames", &menuManager::moreGames)
      .step("Ad_Link", &menuManager::Ad_Link)
      .step("policy", &menuManager::policy)
      .step("loadLevel", &menuManager::loadLevel)
      .step("hideLoading", &menuManager::hideLoading);
  t.field("clickSound", &menuManager::clickSound, rk::AssetKind::AudioClips);
  t.field("clickSource", &menuManager::clickSource);
  t.field("mainPanel", &menuManager::mainPanel);
  t.field("modePanel", &menuManager::modePanel);
  t.field("envPanel", &menuManager::envPanel);
  t.field("envPanel2", &menuManager::envPanel2);
  t.field("cityLevelsPanel", &menuManager::cityLevelsPanel);
  t.field("highwayLevelsPanel", &menuManager::highwayLevelsPanel);
  t.field("offroadLevelsPanel", &menuManager::offroadLevelsPanel);
  t.field("multiplayerLevelsPanel", &menuManager::multiplayerLevelsPanel);
  t.field("storePanel", &menuManager::storePanel);
  t.field("loadingPanel", &menuManager::loadingPanel);
  t.field("exitPanel", &menuManager::exitPanel);
  t.field("addCashPanel", &menuManager::addCashPanel);
  t.field("mainMenuPopUp", &menuManager::mainMenuPopUp);
  t.field("storePopUp", &menuManager::storePopUp);
  t.field("envPopUp", &menuManager::envPopUp);
  t.field("env2PopUp", &menuManager::env2PopUp);
  t.field("modePopUp", &menuManager::modePopUp);
  t.field("storeCam", &menuManager::storeCam);
  t.field("mainCam", &menuManager::mainCam);
}

namespace {

// Null when no AdsManager is set; callers test the result, so the menu works without adverts.
AdsManager* bridge() {
  return AdsManager::Instance ? AdsManager::Instance.get() : nullptr;
}

void setVolumeBySound(rk::Engine& engine) {
  engine.audio().globalVolume = soundOn(engine.store()) ? 1.0f : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------- hooks

void menuManager::onStart() {
  // Puts the clock back to normal speed, whatever scale the previous scene left.
  engine().time().setTimeScale(1);
  instance = this;
  engine().device().setSleepTimeout(-1);
  // Only the free-mode flags are reset here. The offroad, highway and race flags must keep their
  // values, because reopenLevelList reads them just below.
  freeMode = false;
  highwayFreeMode = false;
  activePickUpPoint::activePickPoint = false;
  if (isNext) {
    reopenLevelList();
    // Used up once, so a later start of the menu doesn't jump to a level list again.
    isNext = false;
  }
  rk::KeyValueStore& store = engine().store();
  if (soundOn(store)) engine().audio().globalVolume = 1;
  // acceptPrivacy writes 1 during one visit; the next start reads that 1, hides the pop-up and
  // writes 2, so starts after that skip this block.
  if (store.getInt(key::once) == 1) {
    if (mainMenuPopUp) mainMenuPopUp->setActive(false);
    store.setInt(key::once, 2);
  }
  if (auto* ads = bridge()) {
    ads->ShowBannerAd();
    ads->LogEvent("scene1_mainmenu");
  }
  hideRect();
}

void menuManager::reopenLevelList() {
  // Offroad is tested first, then highway, then the races. City has no flag of its own and is what
  // remains when none of these is set; chosenScene relies on the same fallback.
  if (offroadMode)
    show(offroadLevelsPanel);
  else if (highwayMode)
    show(highwayLevelsPanel);
  else if (multiPlayerMode)
    show(multiplayerLevelsPanel);
  else
    show(cityLevelsPanel);
}

void menuManager::onShow() {
  // Writes the volume both ways, so showing the menu also silences it when sound is off.
  setVolumeBySound(engine());
}

void menuManager::onFrame() {
  if (engine().device().backKeyDown()) onBackKey();
}

// The first rule that matches the panel on screen.
void menuManager::onBackKey() {
  playClickSnd();
  // The else-if chain limits a press to one move. With separate tests, opening the exit panel here
  // would at once match the next rule and close it again.
  if (shown(mainPanel)) {
    show(exitPanel);
    showInterstitial();
    showRect();
  } else if (shown(exitPanel)) {
    show(mainPanel);
    // The rectangle banner goes up with the exit panel, so it has to come down on the way back.
    hideRect();
  } else if (shown(modePanel)) {
    hidePanels();
    // hidePanels doesn't cover pop-ups, so this one would stay on screen over the main panel.
    if (modePopUp) modePopUp->setActive(false);
    mainPanel->setActive(true);
  } else if (shown(envPanel)) {
    hidePanels();
    if (envPopUp) envPopUp->setActive(false);
    modePanel->setActive(true);
  } else if (shown(envPanel2)) {
    hidePanels();
    if (env2PopUp) env2PopUp->setActive(false);
    modePanel->setActive(true);
  } else if (shown(storePanel)) {
    // notFreeMode works out which panel lies behind the store and shows it.
    notFreeMode();
    if (storePopUp) storePopUp->setActive(false);
  } else if (shown(offroadLevelsPanel) || shown(cityLevelsPanel) || shown(highwayLevelsPanel)) {
    hidePanels();
    // Returning to the environment choice drops the old pick; otherwise chosenScene would go on
    // answering offroad or highway.
    offroadMode = false;
    highwayMode = false;
    envPanel->setActive(true);
  } else if (shown(addCashPanel)) {
    show(mainPanel);
  }
  // The race list and the loading panel have no rule.
}

// ---------------------------------------------------------------- selection

void menuManager::selectLevel(int num) {
  levelNum = num;
}

void menuManager::SelectHighwayLevel(int num) {
  highwayLevelNum = num;
}

void menuManager::selectOffroadLevel(int num) {
  offroadLevelNum = num;
}

void menuManager::selectMultiPlayerLevel(int num) {
  multiPlayerLevelNum = num;
}

void menuManager::SelectCareerMode() {
  if (auto* ads = bridge()) ads->LogEvent("career_mode_selected");
}

void menuManager::selectFreeMode() {
  freeMode = true;
  // chosenScene never reads freeMode: city free mode gets its scene by the fallback, so a leftover
  // flag here would load another scene.
  offroadMode = highwayMode = highwayFreeMode = multiPlayerMode = false;
  if (auto* ads = bridge()) ads->LogEvent("free_mode_selected");
}

void menuManager::SelectHighway_FreeMode() {
  freeMode = false;
  highwayFreeMode = true;
}

void menuManager::SelectMultiPlayerMode() {
  multiPlayerMode = true;
  freeMode = offroadMode = highwayMode = highwayFreeMode = false;
  if (auto* ads = bridge()) ads->LogEvent("multiplayer_selected");
}

void menuManager::SelectCityMode() {
  highwayFreeMode = offroadMode = highwayMode = freeMode = false;
}

void menuManager::SelectHighwayMode() {
  highwayMode = true;
  // The two environments exclude each other. chosenScene tests offroad first, so a stale
  // offroadMode would win over the highway just picked.
  offroadMode = false;
}

void menuManager::selectOffroadMode() {
  offroadMode = true;
  highwayMode = false;
}

void menuManager::notHighwayMode() {
  highwayMode = false;
}

void menuManager::notOffroad() {
  offroadMode = false;
}

void menuManager::notMultiPlayer() {
  multiPlayerMode = false;
}

// Back out of the store to the panel it was entered from.
void menuManager::notFreeMode() {
  // Leaving a free mode cancels it, since the player returns to the panel where it was picked. The
  // career and race flags stay set because their level list is still the current choice: with
  // highwayMode set, the highway list opens and the flag remains true.
  rk::Ref<rk::SceneObject> back;
  if (freeMode) {
    freeMode = false;
    back = envPanel2;
  } else if (highwayFreeMode) {
    highwayFreeMode = false;
    back = envPanel2;
  } else if (offroadMode) {
    back = offroadLevelsPanel;
  } else if (highwayMode) {
    back = highwayLevelsPanel;
  } else if (multiPlayerMode) {
    back = multiplayerLevelsPanel;
  } else {
    back = cityLevelsPanel;
  }
  show(back);
}

// ---------------------------------------------------------------- panels and loading

void menuManager::hidePanels() {
  // Goes through pointers to the members, which avoids copying the references. Each one is
  // dereferenced without a test, so all twelve panels must be assigned in the scene.
  for (auto* panel : {&mainPanel, &modePanel, &envPanel, &envPanel2, &offroadLevelsPanel,
                      &cityLevelsPanel, &multiplayerLevelsPanel, &storePanel, &loadingPanel,
                      &exitPanel, &addCashPanel, &highwayLevelsPanel})
    (*panel)->setActive(false);
}

void menuManager::show(const rk::Ref<rk::SceneObject>& panel) {
  // Hiding must come first, because the panel to show is normally one of the twelve that
  // hidePanels switches off.
  hidePanels();
  panel->setActive(true);
}

void menuManager::startGamePlay() {
  // The flags are read when loadLevel runs, not now, so a selection changed during the delay
  // decides which scene loads.
  invoke("loadLevel", kLoadDelay);
}

const char* menuManager::chosenScene() {
  if (offroadMode) return scene::offroad;
  // Career and free mode on the highway share one scene; this function tells them apart no
  // further.
  if (highwayMode || highwayFreeMode) return scene::highway;
  if (multiPlayerMode) return scene::multiPlayer;
  return scene::city;
}

void menuManager::loadLevel() {
  const char* name = chosenScene();
  if (engine().loadScene(name)) return;
  // A scene this build does not have yet: say so and leave the player in the store.
  engine().log().warning(std::string("the scene \"") + name +
                         "\" is not in this build; the menu stays open");
  show(storePanel);
}

void menuManager::acceptPrivacy() {
  show(loadingPanel);
  // The loading panel gives way to the main panel after 2 seconds, when hideLoading runs.
  invoke("hideLoading", kConsentLoading);
  // Stored at once, but acted on only at the next start of the menu, where onStart turns it into
  // 2.
  engine().store().setInt(key::once, 1);
  if (auto* ads = bridge()) {
    ads->ShowBannerAd();
    ads->ShowInterstitialLoading();
  }
}

void menuManager::hideLoading() {
  show(mainPanel);
  hideRect();
}

// ---------------------------------------------------------------- adverts, sound, links

void menuManager::showRect() {
  if (auto* ads = bridge()) ads->ShowRectBannerAd();
}

void menuManager::hideRect() {
  if (auto* ads = bridge()) ads->HideRectBannerAd();
}

void menuManager::showInterstitial() {
  if (auto* ads = bridge()) ads->ShowInterstitialLoading();
}

void menuManager::watchVideo() {
  if (auto* ads = bridge()) ads->ShowRewardedVideoAd();
}

void menuManager::playClickSnd() {
  if (soundOn(engine().store()) && clickSource) clickSource->playOneShot(clickSound);
}

void menuManager::onExitClick() {
  engine().device().quit();
}

void menuManager::rateUs() {
  // The result can be ignored here and in the other link steps, as openLink logs its own warning
  // when nothing opens.
  openLink(engine(), setting::storePage, "rate us");
}

void menuManager::moreGames() {
  openLink(engine(), setting::developerPage, "more games");
}

void menuManager::Ad_Link() {
  openLink(engine(), setting::otherGamePage, "the other game's page");
}

void menuManager::policy() {
  openLink(engine(), setting::privacyPage, "privacy policy");
}

}  // namespace rickshaw
