#pragma once
// The in-level notification panel: tips and ride instructions with a time stamp in whole minutes.

#include "platform/Component.h"
#include "platform/Ui.h"

namespace rickshaw {

class notificationView : public rk::Behaviour {
  RK_COMPONENT(notificationView)
 public:
  static rk::Ref<notificationView> instance;

  rk::Ref<rk::Text> description;  // callers write its text right after viewNotification()
  rk::Ref<rk::SceneObject> notification;
  rk::Ref<rk::Text> time;
  int t = 0;  // minutes counted by the stamp

  void onStart() override;
  void increaseTime();
  void showNotification();
  void viewNotification();
  void showUI();

 private:
  void play(const char* state);
  void countMinutesFromNow();
};

}  // namespace rickshaw
