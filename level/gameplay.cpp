#include "level/gameplay.h"

#include "fuel/fuelFilling.h"
#include "intro/driverScript.h"
#include "level/levelRules.h"
#include "platform/Engine.h"
#include "rides/activePickUpPoint.h"
#include "services/AdsManager.h"
#include "state/links.h"
#include "state/menuManager.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/settingKeys.h"
#include "state/storedKeys.h"

namespace rickshaw {

rk::Ref<gameplay> gameplay::instace;

RK_DESCRIBE(gameplay, t) {
  t.step("activeSkipBtn", &gameplay::activeSkipBtn)
      .step("onComplete", &gameplay::onComplete)
      .step("hidePanels", &gameplay::hidePanels)
      .step("fadeOut", &gameplay::fadeOut)
      .step("engineOff", &gameplay::engineOff)
      .step("hideSkip", &gameplay::hideSkip)
      .step("answerCall", &gameplay::answerCall)
      .step("skip", &gameplay::skip)
      .step("startFuelFilling", &gameplay::startFuelFilling)
      .step("noFuelBtnClick", &gameplay::noFuelBtnClick)
      .step("showVictory", &gameplay::showVictory)
      .step("failed", &gameplay::failed)
      .step("onNext", &gameplay::onNext)
      .step("onMenu", &gameplay::onMenu)
      .step("restart", &gameplay::restart)
      .step("onWatchVideo", &gameplay::onWatchVideo)
      .step("onPause", &gameplay::onPause)
      .step("onResume", &gameplay::onResume)
      .step("changeControl", &gameplay::changeControl)
      .step("changeCameraView", &gameplay::changeCameraView)
      .step("saveCamPos", &gameplay::saveCamPos)
      .step("rateUs", &gameplay::rateUs);
  // What the scene sets up; the rest is run-time state.
  t.field("completePanel", &gameplay::completePanel);
  t.field("failPanel", &gameplay::failPanel);
  t.field("pausePanel", &gameplay::pausePanel);
  t.field("gamePlayPanel", &gameplay::gamePlayPanel);
  t.field("freeModeFailPanel", &gameplay::freeModeFailPanel);
  t.field("continuePanel", &gameplay::continuePanel);
  t.field("noCashPanel", &gameplay::noCashPanel);
  t.field("loadingPanel", &gameplay::loadingPanel);
  t.field("players", &gameplay::players);
  t.field("skipBtn", &gameplay::skipBtn);
  t.field("fadeOutImg", &gameplay::fadeOutImg);
  t.field("fuelImg", &gameplay::fuelImg);
  t.field("freeModeLevel", &gameplay::freeModeLevel);
  t.field("gamePlayAnimator", &gameplay::gamePlayAnimator);
  t.field("levels", &gameplay::levels);
  t.field("directionArrow", &gameplay::directionArrow);
  t.field("completeCam", &gameplay::completeCam);
  t.field("myCanvas", &gameplay::myCanvas);
  t.field("miniMapCanvas", &gameplay::miniMapCanvas);
  t.field("musicObj", &gameplay::musicObj);
  t.field("musicSrc", &gameplay::musicSrc);
  t.field("musicClips", &gameplay::musicClips, rk::AssetKind::AudioClips);
  t.field("fuelWarning", &gameplay::fuelWarning);
  t.field("continueImg", &gameplay::continueImg);
  t.field("victory", &gameplay::victory);
  t.field("victoryLevelTxt", &gameplay::victoryLevelTxt);
  t.field("victoryJobTxt", &gameplay::victoryJobTxt);
  t.field("failEffect", &gameplay::failEffect);
  t.field("failLevelTxt", &gameplay::failLevelTxt);
  t.field("followCam", &gameplay::followCam);
  t.field("followCamLens", &gameplay::followCamLens);
  t.field("horn", &gameplay::horn);
}

// ---------------------------------------------------------------- set-up

void gameplay::onCreate() {
  instace = this;
  activePickUpPoint::activePickPoint = false;
  // A refill cut short by a scene load (a restart or the menu from the pause panel) ends with it.
  fuelFilling::startFilling = false;

  if (const std::string warning = selectedRickshawWarning(engine().store()); !warning.empty())
    engine().log().warning(warning);
  const int c = selectedRickshaw(engine().store());
  rk::SceneObject& rickshaw = *players.at(static_cast<std::size_t>(c));
  rickshaw.setActive(true);
  myPlayer = rickshaw.getComponent<rk::VehicleController>();
  // The intro shows the rickshaw once the driver has sat down.
  if (engine().sceneName() != scene::multiPlayer) rickshaw.setActive(false);
  musicSrc->clip = musicClips.at(static_cast<std::size_t>(c));

  engine().device().setSleepTimeout(-1);
  miniMapCanvas->setEnabled(false);
  myCanvas->mode = rk::Canvas::Mode::ScreenOverlay;
  engine().time().setTimeScale(1);
  if (!isRestart && engine().sceneName() != scene::multiPlayer) invoke("activeSkipBtn", 3);

  setUpLevel();
  if (soundOn(engine().store())) engine().audio().globalVolume = 1;
  AdsManager::Instance->HideRectBannerAd();
}

void gameplay::setUpLevel() {
  const std::string& name = engine().sceneName();
  const int c = selectedRickshaw(engine().store());
  if (isFreeMode(name)) {
    directionArrow.at(static_cast<std::size_t>(c))->setActive(true);
    freeModeLevel->setActive(true);
    fillTank();
  } else {
    const int n = levelIndexOf(name).value_or(menuManager::offroadLevelNum);
    // Later levels keep the tank the scene set up, so they begin with a trip to the pump.
    showCareerLevel(n, name != scene::multiPlayer && n <= 1);
  }
  if (auto event = setUpEvent(name)) AdsManager::Instance->LogEvent(*event);
}

void gameplay::showCareerLevel(int levelIndex, bool fullTank) {
  levels.at(static_cast<std::size_t>(levelIndex))->setActive(true);
  if (fullTank) fillTank();
}

void gameplay::onStart() {
  engine().device().releaseUnusedResources();
  fadeOut();
  AdsManager::Instance->RequestInterstitialMediation();
}

// ---------------------------------------------------------------- each frame

void gameplay::onFrame() {
  checkBackKey();
  movePhoneCam();
  checkContinueRing();
  showFuelWarning();
  burnFuel();
  refill();
  checkEmptyTank();
}

void gameplay::checkBackKey() {
  if (engine().device().backKeyDown() &&
      (noCashPanel->activeInHierarchy() || continuePanel->activeInHierarchy()))
    failed();
}

void gameplay::movePhoneCam() {
  const std::string& name = engine().sceneName();
  if (name != scene::city && name != scene::highway) return;
  if (!phoneCam || !phoneCam->activeInHierarchy()) return;
  rk::Transform& cam = phoneCam->transform();
  const rk::Vec3 target = engine().findWithTag("camPos")->transform().position();
  cam.setPosition(rk::moveTowards(cam.position(), target, 2 * engine().time().deltaTime()));
}

void gameplay::checkContinueRing() {
  if (continueImg->fillAmount <= 0.0003f && !failedBool) {
    failed();
    failedBool = true;
  }
}

void gameplay::showFuelWarning() {
  fuelWarning->setActive(fuelImg->fillAmount <= 0.25f && showWarning);
}

void gameplay::burnFuel() {
  const std::string& name = engine().sceneName();
  if (name == scene::multiPlayer || !myPlayer->engineRunning || !driverScript::start) return;
  const float seconds = tankSeconds(name, myPlayer->controls.throttle);
  fuelImg->fillAmount =
      rk::moveTowards(fuelImg->fillAmount, 0.0f, engine().time().deltaTime() / seconds);
}

void gameplay::refill() {
  if (!fuelFilling::startFilling) return;
  fuelImg->fillAmount = rk::moveTowards(fuelImg->fillAmount, 1.0f, engine().time().deltaTime() / 5);
}

void gameplay::checkEmptyTank() {
  myPlayer->held = fuelImg->fillAmount <= 0;
  if (fuelImg->fillAmount > 0) return;
  myPlayer->engineRunning = false;
  if (reachedAtPump) {
    // Empty at a pump: the refill is on offer, so no continue panel.
    stopRoutine(co);
    isOnce = false;
  } else if (!isOnce && !levelFailed && !levelWon) {
    isOnce = true;
    co = startRoutine(onFail());
  }
}

// ---------------------------------------------------------------- operations

void gameplay::hidePanels() {
  for (auto* panel : {&gamePlayPanel, &pausePanel, &failPanel, &completePanel, &freeModeFailPanel,
                      &continuePanel, &noCashPanel, &victory, &failEffect, &loadingPanel})
    (*panel)->setActive(false);
}

void gameplay::fadeOut() {
  // Showing the image again restarts its fade.
  fadeOutImg->setActive(false);
  fadeOutImg->setActive(true);
}

void gameplay::engineOff() {
  myPlayer->engineRunning = false;
}

void gameplay::hideSkip() {
  skipBtn->setActive(false);
  const bool on = soundOn(engine().store());
  musicObj->setActive(on);
  engine().audio().globalVolume = on ? 1.0f : 0.0f;
}

void gameplay::activeSkipBtn() {
  skipBtn->setActive(true);
}

// An intro or pump whose object is gone takes no more button presses.
void gameplay::answerCall() {
  if (driverScript* intro = driverScript::instance.get()) intro->answerCall();
}

void gameplay::skip() {
  if (driverScript* intro = driverScript::instance.get()) intro->skip();
}

void gameplay::startFuelFilling() {
  if (fuelFilling* pump = fuelFilling::instance.get()) pump->startFillingFuel();
}

void gameplay::noFuelBtnClick() {
  if (fuelFilling* pump = fuelFilling::instance.get()) pump->hideCollider();
}

// ---------------------------------------------------------------- in-level commands

void gameplay::onPause() {
  hidePanels();
  pausePanel->setActive(true);
  engine().time().setTimeScale(0);
  engine().audio().globalVolume = 0;
  showAds();
}

void gameplay::onResume() {
  hidePanels();
  resumeClock();
  gamePlayPanel->setActive(true);
  horn->stop();
}

// The clock, the sound and the banner as a pause left them, given back.
void gameplay::resumeClock() {
  if (soundOn(engine().store())) engine().audio().globalVolume = 1;
  engine().time().setTimeScale(1);
  AdsManager::Instance->HideRectBannerAd();
}

void gameplay::changeControl() {
  using Style = rk::SteeringStyle;
  auto& style = rk::VehicleController::steeringStyle;
  style = style == Style::TouchScreen ? Style::Tilt : Style::TouchScreen;
}

void gameplay::saveCamPos() {
  camDis = followCam->distance;
  camHeight = followCam->height;
}

// Close view (the scene's own), wheel view, far view, back to the saved close view. A scene that
// starts farther than the far view keeps its camera.
void gameplay::changeCameraView() {
  using Mode = rk::FollowCamera::Mode;
  constexpr float far = 8;
  rk::FollowCamera& cam = *followCam;
  if (cam.mode == Mode::ThirdPerson && cam.distance < far) {
    saveCamPos();
    cam.mode = Mode::WheelView;
    followCamLens->lensFlareLayer = false;
  } else if (cam.mode == Mode::WheelView) {
    followCamLens->lensFlareLayer = true;
    cam.mode = Mode::ThirdPerson;
    cam.distance = far;
    cam.height = 3;
  } else if (cam.mode == Mode::ThirdPerson && cam.distance == far) {
    followCamLens->lensFlareLayer = true;
    cam.distance = camDis;
    cam.height = camHeight;
  }
}

void gameplay::rateUs() {
  openLink(engine(), setting::storePage, "rate us");
}

// ---------------------------------------------------------------- outcome

void gameplay::showVictory() {
  if (levelFailed) return;  // a failed level is not won by driving on to its end
  levelWon = true;
  miniMapCanvas->setEnabled(false);
  const int n = levelIndexOf(engine().sceneName()).value_or(menuManager::offroadLevelNum);
  victoryLevelTxt->text = std::to_string(n + 1);
  generateText();
  fadeOut();
  hidePanels();
  // A race's win comes after a wait in real time, so the player may have paused meanwhile. The
  // victory hides the pause panel, and on a paused clock its complete panel would never come.
  if (engine().time().timeScale() == 0) resumeClock();
  victory->setActive(true);
  invoke("onComplete", 4.5);
  AdsManager::Instance->HideBannerAd();
}

void gameplay::generateText() {
  victoryJobTxt->text = praiseText(engine().random().range(0, 5));
}

void gameplay::onComplete() {
  if (levelFailed) return;  // failed during the victory display
  fadeOut();
  cancelInvoke();
  stopAllRoutines();
  hidePanels();
  miniMapCanvas->setEnabled(false);
  myCanvas->mode = rk::Canvas::Mode::Camera;
  musicObj->setActive(false);
  // The trip slip on the panel starts itself when shown and pays the fare.
  completePanel->setActive(true);
  completeCam->setActive(true);
  unlockLevel();
  completeEvents();
  showAds();
  AdsManager::Instance->ShowBannerAd();
}

void gameplay::unlockLevel() {
  const std::string& name = engine().sceneName();
  // Free mode plays outside the career: no level is chosen, so none is unlocked.
  if (isFreeMode(name)) return;
  const auto rule = unlockRuleOf(name);
  const auto n = levelIndexOf(name);
  if (rule && n) unlockNextLevel(engine().store(), rule->key, rule->cap, *n);
}

void gameplay::completeEvents() {
  const std::string& name = engine().sceneName();
  if (auto event = completionEvent(name, levelIndexOf(name).value_or(0)))
    AdsManager::Instance->LogEvent(*event);
}

void gameplay::failEvents() {
  const std::string& name = engine().sceneName();
  if (auto event = failureEvent(name, levelIndexOf(name).value_or(0)))
    AdsManager::Instance->LogEvent(*event);
}

void gameplay::failed() {
  if (levelWon) return;  // driving on behind the victory display or the complete panel
  levelFailed = true;
  // An out-of-fuel wait still running would put the continue panel over the failure.
  stopRoutine(co);
  if (auto n = levelIndexOf(engine().sceneName())) failLevelTxt->text = std::to_string(*n + 1);
  hidePanels();
  if (menuManager::freeMode) {
    freeModeFailPanel->setActive(true);
  } else {
    failEffect->setActive(true);
    startRoutine(showFailedPanel());
    AdsManager::Instance->HideBannerAd();
  }
  engine().audio().globalVolume = 0;
  failEvents();
}

// Real time: the failure may come while the game is paused on the continue panel.
rk::Routine gameplay::showFailedPanel() {
  co_await rk::waitRealSeconds(4.5);
  hidePanels();
  failPanel->setActive(true);
  showAds();
  AdsManager::Instance->ShowBannerAd();
}

rk::Routine gameplay::onFail() {
  co_await rk::waitSeconds(3);
  hidePanels();
  engine().time().setTimeScale(0);
  engine().audio().globalVolume = 0;
  // The ring on the panel runs down in real time; a rewarded video revives the level first.
  continuePanel->setActive(true);
}

void gameplay::onWatchVideo() {
  AdsManager::Instance->ShowRewardedVideoAd();
}

void gameplay::showAds() {
  AdsManager::Instance->ShowRectBannerAd();
  AdsManager::Instance->ShowInterstitialMediation();
}

void gameplay::onNext() {
  hidePanels();
  loadingPanel->setActive(true);
  // Only the first levels lead straight on; the others go back to the level list.
  const std::string name = engine().sceneName();
  auto straightOn = [&](int& levelIndex, int lastStraight) {
    if (levelIndex > lastStraight) return false;
    ++levelIndex;
    engine().loadScene(name);
    return true;
  };
  bool loaded = false;
  if (name == scene::city)
    loaded = straightOn(menuManager::levelNum, 1);
  else if (name == scene::highway)
    loaded = straightOn(menuManager::highwayLevelNum, 1);
  else if (name == scene::offroad)
    loaded = straightOn(menuManager::offroadLevelNum, 0);
  else if (name == scene::multiPlayer)
    loaded = straightOn(menuManager::multiPlayerLevelNum, 0);
  if (loaded) return;
  menuManager::isNext = true;
  engine().loadScene(scene::mainmenu);
}

void gameplay::onMenu() {
  menuManager::isNext = true;
  hidePanels();
  loadingPanel->setActive(true);
  engine().loadScene(scene::mainmenu);
}

void gameplay::restart() {
  hidePanels();
  loadingPanel->setActive(true);
  // Set with the load request, before the reloaded scene's behaviours are created.
  engine().loadScene(engine().sceneIndex());
  isRestart = true;
}

}  // namespace rickshaw
