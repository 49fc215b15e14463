#pragma once
// Registers the device with the push-notification service when its scene starts and asks the
// player for permission to show notifications. The game sends none itself and does nothing when
// one is opened.

#include <memory>
#include <string>

#include "platform/Component.h"
#include "services/pushService.h"

namespace rickshaw {

class Push_Notification : public rk::Behaviour {
  RK_COMPONENT(Push_Notification)
 public:
  // The application identifier under which the service knows the game; the setting "push.appId"
  // overrides what the scene sets up.
  std::string AppID;

  void onStart() override;

  static void HandleNotificationOpened(const pushService::openedResult& result);

  // The service behind the set-up (tests read what it was given).
  const pushService* service() const { return service_.get(); }

 private:
  std::unique_ptr<pushService> service_;
};

}  // namespace rickshaw
