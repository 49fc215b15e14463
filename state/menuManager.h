#pragma once
// The main menu's behaviour: it owns the menu's panels, writes the selection state as the player
// picks a mode, an environment and a level, walks the panels back on the back key, brings the
// player back to the right level list after a drive, and loads the chosen driving scene.
//
// Its class-wide slots are the selection state: the player's choice of mode, environment and
// level, carried from the menu into a driving scene and back. They are zero when the process
// starts, survive every scene load and are never stored.

#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class menuManager : public rk::Behaviour {
  RK_COMPONENT(menuManager)
 public:
  // 0-based index of the chosen level of each career and of the races.
  static inline int levelNum = 0;
  static inline int highwayLevelNum = 0;
  static inline int offroadLevelNum = 0;
  static inline int multiPlayerLevelNum = 0;
  // A driving scene went back to the menu, which is to reopen the level list.
  static inline bool isNext = false;
  // City and highway free mode (cleared at every start of the main menu).
  static inline bool freeMode = false;
  static inline bool highwayFreeMode = false;
  // The chosen environment or mode.
  static inline bool offroadMode = false;
  static inline bool highwayMode = false;
  static inline bool multiPlayerMode = false;

  // The menu of the current scene, from its start until the scene is left.
  static rk::Ref<menuManager> instance;

  // Seconds from the start button to the load of the driving scene.
  static constexpr double kLoadDelay = 5;
  // Seconds the loading panel shows after consent given in the menu.
  static constexpr double kConsentLoading = 2;

  std::string clickSound;
  rk::Ref<rk::AudioSource> clickSource;
  // The twelve panels: every move between them hides all twelve and shows one.
  rk::Ref<rk::SceneObject> mainPanel;
  rk::Ref<rk::SceneObject> modePanel;
  rk::Ref<rk::SceneObject> envPanel;   // career environment: city, highway, offroad
  rk::Ref<rk::SceneObject> envPanel2;  // free-mode environment: city, highway
  rk::Ref<rk::SceneObject> cityLevelsPanel;
  rk::Ref<rk::SceneObject> highwayLevelsPanel;
  rk::Ref<rk::SceneObject> offroadLevelsPanel;
  rk::Ref<rk::SceneObject> multiplayerLevelsPanel;
  rk::Ref<rk::SceneObject> storePanel;
  rk::Ref<rk::SceneObject> loadingPanel;
  rk::Ref<rk::SceneObject> exitPanel;
  rk::Ref<rk::SceneObject> addCashPanel;
  // Pop-ups and cameras: never touched by hidePanels.
  rk::Ref<rk::SceneObject> mainMenuPopUp;  // hidden on the first menu visit after consent
  rk::Ref<rk::SceneObject> storePopUp;
  rk::Ref<rk::SceneObject> envPopUp;
  rk::Ref<rk::SceneObject> env2PopUp;
  rk::Ref<rk::SceneObject> modePopUp;
  rk::Ref<rk::SceneObject> storeCam;  // shows the store's rickshaw
  rk::Ref<rk::SceneObject> mainCam;

  void onStart() override;
  void onShow() override;
  void onFrame() override;

  void selectLevel(int num);
  void SelectHighwayLevel(int num);
  void selectOffroadLevel(int num);
  void selectMultiPlayerLevel(int num);
  void SelectCareerMode();
  void selectFreeMode();
  void SelectHighway_FreeMode();
  void SelectMultiPlayerMode();
  void SelectCityMode();
  void SelectHighwayMode();
  void selectOffroadMode();
  void notHighwayMode();
  void notOffroad();
  void notMultiPlayer();
  void notFreeMode();
  void startGamePlay();
  void hidePanels();
  void acceptPrivacy();
  void showRect();
  void hideRect();
  void showInterstitial();
  void watchVideo();
  void playClickSnd();
  void onExitClick();
  void rateUs();
  void moreGames();
  void Ad_Link();
  void policy();

  // Timed steps: the load after the start button, and the end of the consent loading panel.
  void loadLevel();
  void hideLoading();

  // The scene `loadLevel` loads for the mode flags as they stand.
  static const char* chosenScene();

 private:
  void show(const rk::Ref<rk::SceneObject>& panel);
  static bool shown(const rk::Ref<rk::SceneObject>& o) { return o && o->activeInHierarchy(); }
  void reopenLevelList();
  void onBackKey();
};

}  // namespace rickshaw
