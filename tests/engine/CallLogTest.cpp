// The platform's records of the calls the game makes outside it: the advertising network's and
// the device's, in order, and bounded over a long run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AdNetwork.h"
#include "platform/CallLog.h"
#include "platform/Device.h"

namespace {

std::vector<std::string> calls(const rk::CallLog& log) {
  return {log.calls().begin(), log.calls().end()};
}

TEST(CallLogTest, TheNetworkRecordsEveryAskInOrderShownOrNot) {
  double now = 0;
  rk::adNetwork network([&] { return now; }, {});
  network.initialise("app");
  network.request(rk::adFormat::rewardedVideo);
  network.show(rk::adFormat::rewardedVideo);     // not loaded yet: nothing shows, the ask is kept
  network.request(rk::adFormat::rewardedVideo);  // already loading: the ask is kept too
  now = 2;
  network.update();
  network.show(rk::adFormat::rewardedVideo);
  network.hide(rk::adFormat::banner);
  EXPECT_EQ(
      calls(network.calls()),
      (std::vector<std::string>{"initialise", "request rewardedVideo", "show rewardedVideo",
                                "request rewardedVideo", "show rewardedVideo", "hide banner"}));
}

TEST(CallLogTest, TheDeviceRecordsTheLinksItHandedOnAndTheQuit) {
  rk::Device device;
  device.openUrl("https://example.org/store");
  device.openUrl("file:///etc/passwd");  // refused: never opened, never recorded
  device.quit();
  EXPECT_EQ(calls(device.calls()),
            (std::vector<std::string>{"openUrl https://example.org/store", "quit"}));
}

TEST(CallLogTest, ALongRunKeepsTheNewestCalls) {
  rk::CallLog log;
  for (std::size_t i = 0; i < rk::CallLog::kMax + 3; ++i) log.record(std::to_string(i));
  ASSERT_EQ(log.calls().size(), rk::CallLog::kMax);
  EXPECT_EQ(log.calls().front(), "3");
  EXPECT_EQ(log.calls().back(), std::to_string(rk::CallLog::kMax + 2));
}

}  // namespace
