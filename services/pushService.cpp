/*
 * Runs the service as a small state machine: the stage moves from none through begun, handled and
 * configured to ready, and expect guards the calls that must come in that order. A method stores
 * its arguments only after expect accepts it, so a refused call leaves the earlier values in
 * place.
 */
#include "services/pushService.h"

namespace rickshaw {

// Accepted calls advance the stage and join calls_; refused ones only reach the log. A second
// startInit finds begun instead of none and returns false.
bool pushService::expect(stage want, stage next, const char* call) {
  if (stage_ != want) {
    log_.error(std::string("push service: ") + call + " called out of order");
    return false;
  }
  stage_ = next;
  calls_.emplace_back(call);
  return true;
}

bool pushService::startInit(const std::string& appId, const std::string& senderId) {
  if (!expect(stage::none, stage::begun, "startInit")) return false;
  appId_ = appId;
  senderId_ = senderId;
  return true;
}

bool pushService::handleNotificationOpened(openedHandler handler) {
  if (!expect(stage::begun, stage::handled, "handleNotificationOpened")) return false;
  opened_ = std::move(handler);
  return true;
}

bool pushService::settings(bool autoPrompt, bool inAppLaunchUrl) {
  if (!expect(stage::handled, stage::configured, "settings")) return false;
  autoPrompt_ = autoPrompt;
  inAppLaunchUrl_ = inAppLaunchUrl;
  return true;
}

bool pushService::endInit() {
  return expect(stage::configured, stage::ready, "endInit");
}

bool pushService::setInFocusDisplaying(displayMode mode) {
  // Wanting and keeping ready lets this call be repeated after initialisation.
  if (!expect(stage::ready, stage::ready, "setInFocusDisplaying")) return false;
  display_ = mode;
  return true;
}

bool pushService::promptForPushNotifications(const std::function<void(bool)>& answer) {
  if (!expect(stage::ready, stage::ready, "promptForPushNotifications")) return false;
  // The answer arrives before this method returns; a refused prompt gives none.
  if (answer) answer(grant_);
  return true;
}

void pushService::openNotification(const openedResult& result) const {
  // Calling an empty std::function would throw, so opening without a handler does nothing.
  if (opened_) opened_(result);
}

}  // namespace rickshaw
