// The push set-up: what the service is given, in order, and its refusal of calls out of order.
#include "platform/Log.h"
#include "services/Push_Notification.h"
#include "state/settingKeys.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using rickshaw::pushService;

class PushTest : public EngineTest {
 protected:
  rk::Ref<rickshaw::Push_Notification> push;
  // Settings have to be in place before this is called, because the component registers while the
  // scene starts and runs its first frame.
  void startPush() {
    startScene([&](rk::Engine& e) {
      auto& p = e.createObject("push").addComponent<rickshaw::Push_Notification>();
      // Differs from the identifier the first test puts in the settings, so the tests can tell
      // which of the two was used.
      p.AppID = "scene-app-id";
      push = p;
    });
    runner.frame();
  }
};

TEST_F(PushTest, RegistersInOrderAndLogsThePermissionAnswer) {
  engine.settings().set(rickshaw::setting::pushAppId, "1234-abcd");
  startPush();
  const pushService& s = *push->service();
  // The whole list is compared, so an extra, missing or reordered call fails the test.
  EXPECT_EQ(s.calls(), (std::vector<std::string>{"startInit", "handleNotificationOpened",
                                                 "settings", "endInit", "setInFocusDisplaying",
                                                 "promptForPushNotifications"}));
  // The setting wins over the identifier written in the scene.
  EXPECT_EQ(s.appId(), "1234-abcd");
  EXPECT_EQ(s.senderId(), "");
  EXPECT_TRUE(s.hasOpenedHandler());
  EXPECT_FALSE(s.autoPrompt());
  EXPECT_FALSE(s.inAppLaunchUrl());
  EXPECT_EQ(s.inFocusDisplaying(), pushService::displayMode::notification);
  // No permission was set here, so the answer defaults to granted; the next test sets "denied" and
  // expects false.
  EXPECT_TRUE(engine.log().contains("push notification permission: true"));
  s.openNotification({"n1", "https://example.org"});  // does nothing
}

TEST_F(PushTest, TheSceneIdentifierStandsWithoutASettingAndADenialIsLogged) {
  engine.settings().set(rickshaw::setting::pushPermission, "denied");
  startPush();
  EXPECT_EQ(push->service()->appId(), "scene-app-id");
  EXPECT_TRUE(engine.log().contains("push notification permission: false"));
}

TEST(PushService, RefusesCallsOutOfOrderAndAPromptBeforeInitialisation) {
  rk::Log log;
  // Limits what is echoed, not what is kept: the refusal is still found in the log below.
  log.setEchoLevel(rk::LogLevel::Error);
  pushService s(log, true);
  bool asked = false;
  // A refused prompt returns false and must not run its callback, or the caller would take the
  // refusal for the user's answer.
  EXPECT_FALSE(s.promptForPushNotifications([&](bool) { asked = true; }));
  EXPECT_FALSE(asked);
  EXPECT_TRUE(log.contains("promptForPushNotifications called out of order"));
  EXPECT_FALSE(s.endInit());
  EXPECT_TRUE(s.startInit("id", ""));
  EXPECT_FALSE(s.settings(false, false)) << "the opened handler comes first";
  // A second start is refused as well, and the first identifier stays.
  EXPECT_FALSE(s.startInit("again", ""));
  EXPECT_EQ(s.appId(), "id");
  // Refused calls leave no entry, so the list holds just the one that succeeded.
  EXPECT_EQ(s.calls(), std::vector<std::string>{"startInit"});
  EXPECT_FALSE(s.initialised());
}

}  // namespace
}  // namespace rktest
