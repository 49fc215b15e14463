/*
 * Chooses between two panels by the stored once flag: either loading begins straight away, or the
 * privacy panel waits for accept. Both ways end in the same timed step, loadMainMenu, kMenuDelay
 * seconds of game time later.
 */
#include "menu/splash.h"

#include "platform/Engine.h"
#include "services/AdsManager.h"
#include "state/links.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/settingKeys.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(splash, t) {
  t.step("accept", &splash::accept)
      .step("policy", &splash::policy)
      .step("loadMainMenu", &splash::loadMainMenu);
  t.field("privacyPanel", &splash::privacyPanel);
  t.field("loadingPanel", &splash::loadingPanel);
}

void splash::onStart() {
  rk::KeyValueStore& store = engine().store();
  if (store.getInt(key::once) != 0) {
    loadingPanel->setActive(true);
    privacyPanel->setActive(false);
    invoke("loadMainMenu", kMenuDelay);
    return;
  }
  loadingPanel->setActive(false);
  // Nothing is scheduled on this path, so the scene stays here until accept runs.
  privacyPanel->setActive(true);
  // Granted at every start until the player accepts.
  addCash(store, kStartingCash);
}

void splash::accept() {
  privacyPanel->setActive(false);
  loadingPanel->setActive(true);
  invoke("loadMainMenu", kMenuDelay);
  // From the next start on, this sends onStart down its early return, which ends the cash grants.
  engine().store().setInt(key::once, 1);
  if (auto ads = AdsManager::Instance) ads->ShowInterstitialLoading();
}

void splash::policy() {
  openLink(engine(), setting::privacyPage, "privacy policy");
}

void splash::loadMainMenu() {
  engine().loadScene(scene::mainmenu);
}

}  // namespace rickshaw
