#pragma once
// The push-notification service the game registers with. It simulates one: it records what the
// game passes (the application identifier, the opened handler, the initialisation settings, the
// foreground display mode) and answers the permission prompt as told, granted unless set up to
// deny. Calls out of order, or a prompt before initialisation has ended, are refused: the service
// reports them to the log as errors and changes nothing.

#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace rickshaw {

class pushService {
 public:
  // What the service hands the opened handler when the player opens a notification.
  struct openedResult {
    std::string notificationId;
    std::string launchUrl;
  };
  using openedHandler = std::function<void(const openedResult&)>;
  enum class displayMode { none, inAppAlert, notification };

  pushService(rk::Log& log, bool grantPermission) : log_(log), grant_(grantPermission) {}

  // Initialisation, in this order: begin, the opened handler, the settings, end.
  bool startInit(const std::string& appId, const std::string& senderId);
  bool handleNotificationOpened(openedHandler handler);
  bool settings(bool autoPrompt, bool inAppLaunchUrl);
  bool endInit();
  // After initialisation.
  bool setInFocusDisplaying(displayMode mode);
  bool promptForPushNotifications(const std::function<void(bool accepted)>& answer);

  // What was registered, for tests and the headless run.
  bool initialised() const { return stage_ == stage::ready; }
  const std::string& appId() const { return appId_; }
  const std::string& senderId() const { return senderId_; }
  bool hasOpenedHandler() const { return static_cast<bool>(opened_); }
  bool autoPrompt() const { return autoPrompt_; }
  bool inAppLaunchUrl() const { return inAppLaunchUrl_; }
  displayMode inFocusDisplaying() const { return display_; }
  // The calls that were taken, by name, in order.
  const std::vector<std::string>& calls() const { return calls_; }
  // The player opens a notification: the registered handler runs.
  void openNotification(const openedResult& result) const;

 private:
  enum class stage { none, begun, handled, configured, ready };
  bool expect(stage want, stage next, const char* call);

  rk::Log& log_;
  bool grant_;
  stage stage_ = stage::none;
  std::string appId_, senderId_;
  openedHandler opened_;
  bool autoPrompt_ = true;
  bool inAppLaunchUrl_ = true;
  displayMode display_ = displayMode::inAppAlert;
  std::vector<std::string> calls_;
};

}  // namespace rickshaw
