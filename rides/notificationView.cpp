/*
 * Switches the panel between a short banner, the opened message and its resting state, while a
 * repeating timer ages the time stamp. Opening a message hides the ad banner and schedules the
 * return of the driving controls, which also brings the ad back unless the level has been decided.
 */
#include "rides/notificationView.h"

#include <string>

#include "level/gameplay.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "services/AdsManager.h"

namespace rickshaw {

rk::Ref<notificationView> notificationView::instance;

RK_DESCRIBE(notificationView, t) {
  t.field("description", &notificationView::description);
  t.field("notification", &notificationView::notification);
  t.field("time", &notificationView::time).range(0, rk::kLongestSeconds);
  t.step("increaseTime", &notificationView::increaseTime)
      .step("showNotification", &notificationView::showNotification)
      .step("viewNotification", &notificationView::viewNotification)
      .step("showUI", &notificationView::showUI);
}

void notificationView::play(const char* state) {
  if (auto anim = object().getComponent<rk::Animator>()) anim->play(state);
}

void notificationView::countMinutesFromNow() {
  // Without the cancel, an earlier timer would run on beside the new one and the stamp would gain
  // two minutes per minute.
  cancelInvoke("increaseTime");
  invokeRepeating("increaseTime", 60, 60);
}

void notificationView::onStart() {
  instance = this;
  play("notification3");
  countMinutesFromNow();
}

void notificationView::increaseTime() {
  ++t;
  time->text = std::to_string(t) + "m ago";
}

// A new banner starts the minute count again; viewing one does not.
void notificationView::showNotification() {
  time->text = "Now";
  // Reset together with the timer, so the stamp reads "1m ago" a full minute after this banner,
  // whatever part of a minute had already passed.
  t = 0;
  countMinutesFromNow();
  notification->setActive(true);
  description->object().setActive(false);
  play("notification2");
}

void notificationView::viewNotification() {
  // Only the text changes; with t at 3, the next tick still writes "4m ago".
  time->text = "Now";
  notification->setActive(false);
  description->object().setActive(true);
  play("notification");
  // The message has 4.5 seconds before the panel returns to rest.
  invoke("showUI", 4.5);
  AdsManager::Instance->HideBannerAd();
}

void notificationView::showUI() {
  play("notification3");
  gameplay& level = *gameplay::instace;
  // A level won or failed meanwhile keeps its outcome on screen.
  if (level.levelWon || level.levelFailed) return;
  level.gamePlayPanel->setActive(true);
  level.gamePlayAnimator->play("showAnim");
  AdsManager::Instance->ShowBannerAd();
}

}  // namespace rickshaw
