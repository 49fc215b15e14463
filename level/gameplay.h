#pragma once
// The gameplay controller of a driving scene: sets the scene up for the chosen level or free mode
// and the selected rickshaw, burns and refills fuel, watches the empty tank and the continue ring,
// and ends the level in victory or failure.

#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/Vehicle.h"

namespace rickshaw {

class gameplay : public rk::Behaviour {
  RK_COMPONENT(gameplay)
 public:
  rk::Ref<rk::SceneObject> completePanel;
  rk::Ref<rk::SceneObject> failPanel;
  rk::Ref<rk::SceneObject> pausePanel;
  rk::Ref<rk::SceneObject> gamePlayPanel;
  rk::Ref<rk::SceneObject> freeModeFailPanel;
  rk::Ref<rk::SceneObject> continuePanel;
  rk::Ref<rk::SceneObject> noCashPanel;  // only the scene's own set-up shows it
  rk::Ref<rk::SceneObject> loadingPanel;
  std::vector<rk::Ref<rk::SceneObject>> players;  // one per rickshaw index 0 to 5
  rk::Ref<rk::SceneObject> skipBtn;
  rk::Ref<rk::SceneObject> fadeOutImg;
  rk::Ref<rk::Image> fuelImg;  // its fill amount is the tank
  rk::Ref<rk::SceneObject> freeModeLevel;
  rk::Ref<rk::Animator> gamePlayAnimator;  // "showAnim" and "hideAnim", played by others
  std::vector<rk::Ref<rk::SceneObject>> levels;
  std::vector<rk::Ref<rk::SceneObject>> directionArrow;  // free mode, one per rickshaw index
  rk::Ref<rk::SceneObject> completeCam;
  rk::Ref<rk::Canvas> myCanvas;
  rk::Ref<rk::Canvas> miniMapCanvas;
  rk::Ref<rk::SceneObject> musicObj;
  rk::Ref<rk::AudioSource> musicSrc;
  std::vector<std::string> musicClips;  // one per rickshaw index
  rk::Ref<rk::VehicleController> myPlayer;
  bool reachedAtPump = false;
  bool isOnce = false;      // the out-of-fuel routine runs for the current empty tank
  bool failedBool = false;  // the continue ring ran out and failed the level
  // The level has failed: from then on nothing completes it, revives it or refills it.
  bool levelFailed = false;
  // The level is won: from then on nothing fails it, an empty tank included.
  bool levelWon = false;
  rk::RoutineHandle co;
  rk::Ref<rk::SceneObject> fuelWarning;
  rk::Ref<rk::Image> continueImg;
  // The scene was reloaded by the restart command, so its intro is skipped.
  static inline bool isRestart = false;
  bool showWarning = true;
  static rk::Ref<gameplay> instace;
  rk::Ref<rk::SceneObject> phone;
  rk::Ref<rk::SceneObject> phoneCam;
  rk::Ref<rk::SceneObject> victory;
  rk::Ref<rk::Text> victoryLevelTxt;
  rk::Ref<rk::Text> victoryJobTxt;
  rk::Ref<rk::SceneObject> failEffect;
  rk::Ref<rk::Text> failLevelTxt;
  rk::Ref<rk::FollowCamera> followCam;
  rk::Ref<rk::Camera> followCamLens;
  float camDis = 0;
  float camHeight = 0;
  rk::Ref<rk::AudioSource> horn;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  void hidePanels();
  void fadeOut();
  void engineOff();
  void hideSkip();
  void activeSkipBtn();
  void answerCall();
  void skip();
  void startFuelFilling();
  void noFuelBtnClick();

  void onPause();
  void onResume();
  void changeControl();
  void changeCameraView();
  void saveCamPos();
  void rateUs();

  void showVictory();
  void onComplete();
  void failed();
  void onNext();
  void onMenu();
  void restart();
  void onWatchVideo();
  void showAds();
  void generateText();
  void completeEvents();
  void failEvents();

  rk::Routine onFail();
  rk::Routine showFailedPanel();

 private:
  void resumeClock();
  void setUpLevel();
  void showCareerLevel(int levelIndex, bool fullTank);
  void fillTank() { fuelImg->fillAmount = 1; }
  void checkBackKey();
  void movePhoneCam();
  void checkContinueRing();
  void showFuelWarning();
  void burnFuel();
  void refill();
  void checkEmptyTank();
  void unlockLevel();
};

}  // namespace rickshaw
