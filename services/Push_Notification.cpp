/*
 * Sets up push notifications once, when the component starts. The service is built with the
 * permission answer from the settings, configured between startInit and endInit, and then asked to
 * prompt, with the answer going to the log.
 */
#include "services/Push_Notification.h"

#include "platform/Engine.h"
#include "state/settingKeys.h"

namespace rickshaw {

RK_DESCRIBE(Push_Notification, t) {
  t.field("AppID", &Push_Notification::AppID);
}

namespace {

// The player's answer to the permission prompt, from the settings: granted unless "denied".
bool permissionGranted(rk::Engine& engine) {
  // An absent setting counts as granted. Any other unknown word is granted too, but leaves a
  // warning.
  const std::string answer = engine.settings().get(setting::pushPermission, "granted");
  if (answer == "granted") return true;
  if (answer == "denied") return false;
  engine.log().warning(std::string("the setting ") + setting::pushPermission + " is \"" + answer +
                       "\", not \"granted\" or \"denied\"; the prompt is granted");
  return true;
}

}  // namespace

// Opening a notification triggers nothing in the game; the empty handler just gives the service
// something to call.
void Push_Notification::HandleNotificationOpened(const pushService::openedResult&) {}

void Push_Notification::onStart() {
  rk::Engine& e = engine();
  // A stored setting overrides the scene's AppID, which otherwise stands.
  AppID = e.settings().get(setting::pushAppId, AppID);
  service_ = std::make_unique<pushService>(e.log(), permissionGranted(e));
  service_->startInit(AppID, "");
  service_->handleNotificationOpened(&Push_Notification::HandleNotificationOpened);
  service_->settings(/*autoPrompt=*/false, /*inAppLaunchUrl=*/false);
  service_->endInit();
  service_->setInFocusDisplaying(pushService::displayMode::notification);
  rk::Log& log = e.log();
  // The callback captures the engine's log rather than this component, so it does not depend on
  // the component still existing.
  service_->promptForPushNotifications([&log](bool accepted) {
    log.info(std::string("push notification permission: ") + (accepted ? "true" : "false"));
  });
}

}  // namespace rickshaw
