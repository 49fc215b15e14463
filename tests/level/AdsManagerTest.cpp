// The advertising bridge over the simulated network, and its analytics journal.
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "platform/AnalyticsService.h"
#include "state/sceneNames.h"
#include "state/settingKeys.h"
#include "state/storedKeys.h"
#include "tests/level/LevelFixture.h"

namespace rktest {
namespace {

using rk::adFormat;
namespace key = rickshaw::key;

// Plays the network's part in the life of an advertisement: the bridge requests, the simulated
// network loads after a delay on the runner's clock, the bridge shows, and the test ends the
// showing through the network. A test that needs something to show must therefore run the clock
// before asking for it. Outcomes are read from the bridge's flags, the stored cash and the event
// list; the last tests write to the journal directly and read it back or count its warnings.
class AdsManagerTest : public LevelTest {
 protected:
  rk::adNetwork& network() { return *bridge().network(); }
  bool messageShown() { return shown(bridge().skippedMessage()->object()); }
  // In the main menu a rewarded video pays cash.
  void inMenuWithVideoLoaded() {
    play(rickshaw::scene::mainmenu);
    runner.runFor(1);
    ASSERT_TRUE(bridge().isRewardedVideoAdLoaded);
  }
};

TEST_F(AdsManagerTest, AVideoAskedForBeforeItLoadedShowsNothingAndPaysNothing) {
  play(rickshaw::scene::mainmenu);
  bridge().ShowRewardedVideoAd();
  EXPECT_FALSE(network().isShown(rk::adFormat::rewardedVideo));
  // Long enough for a load and a whole 15-second video, so a show that was merely put off until
  // the load would be caught by the cash and the events.
  runner.runFor(20);
  EXPECT_EQ(store.getInt(key::cash), 0);
  EXPECT_TRUE(bridge().isRewardedVideoAdLoaded);  // the request went out; the next ask shows it
  EXPECT_TRUE(events().empty());
}

enum class VideoEnd { runsItsTime, finishedEarly, skipped };

class RewardedVideoTest : public AdsManagerTest, public ::testing::WithParamInterface<VideoEnd> {};

TEST_P(RewardedVideoTest, PaysOnlyAWatchedVideoAndAsksForTheNext) {
  const VideoEnd end = GetParam();
  // Starts above zero to show that the reward is added to the stored cash and does not replace it:
  // 120 + 500 = 620.
  store.setInt(key::cash, 120);
  inMenuWithVideoLoaded();
  bridge().ShowRewardedVideoAd();
  ASSERT_TRUE(network().isShown(rk::adFormat::rewardedVideo));
  EXPECT_EQ(events(), std::vector<std::string>{"rewarded_showed"});
  if (end == VideoEnd::runsItsTime) {
    // Brackets the video's length: still up at 14.75 s, over at 14.75 + 0.25 = 15 s.
    runner.runFor(14.75);
    EXPECT_TRUE(network().isShown(rk::adFormat::rewardedVideo));
    runner.runFor(0.25);
  } else if (end == VideoEnd::finishedEarly) {
    network().finishVideo();
  } else {
    network().skipVideo();
  }
  const bool paid = end != VideoEnd::skipped;
  EXPECT_FALSE(network().isShown(rk::adFormat::rewardedVideo));
  EXPECT_EQ(store.getInt(key::cash), paid ? 620 : 120);
  EXPECT_EQ(bridge().isVideoCompleted, paid);
  EXPECT_EQ(messageShown(), !paid);
  // The loaded video is used up whichever way it ended. The test makes no new request, so the one
  // that loads in the next second is the bridge's own.
  EXPECT_FALSE(bridge().isRewardedVideoAdLoaded);
  runner.runFor(1);
  EXPECT_TRUE(bridge().isRewardedVideoAdLoaded);
}

INSTANTIATE_TEST_SUITE_P(Endings, RewardedVideoTest,
                         ::testing::Values(VideoEnd::runsItsTime, VideoEnd::finishedEarly,
                                           VideoEnd::skipped));

// The message goes after a moment of real time, paused game or not.
TEST_F(AdsManagerTest, TheSkippedMessageShowsForAMomentEvenWhilePaused) {
  inMenuWithVideoLoaded();
  engine.time().setTimeScale(0);
  bridge().ShowRewardedVideoAd();
  network().skipVideo();
  EXPECT_EQ(bridge().skippedMessage()->label->text, "On Rewarded Video Skipped");
  // With a time scale of 0 a timer on game time would stand still and the message would stay. It
  // is up at 1.75 s and gone at 2 s.
  runner.runFor(1.75);
  EXPECT_TRUE(messageShown());
  runner.runFor(0.25);
  EXPECT_FALSE(messageShown());
}

TEST_F(AdsManagerTest, AFailedRequestLeavesNothingToShow) {
  play(rickshaw::scene::mainmenu);
  network().setFailing(rk::adFormat::interstitialMediation, true);
  bridge().ShowDebugLogs = true;
  bridge().RequestInterstitialMediation();
  runner.runFor(2);
  bridge().ShowInterstitialMediation();
  EXPECT_FALSE(network().isShown(rk::adFormat::interstitialMediation));
  EXPECT_TRUE(engine.log().contains("mediated interstitial failed to load"));
  // The switch goes back only after the show above has asked again, and that request still loads.
  // Failure is thus decided when a load ends, not when it is requested.
  network().setFailing(rk::adFormat::interstitialMediation, false);
  runner.runFor(1);  // the failed show asked again
  bridge().ShowInterstitialMediation();
  EXPECT_TRUE(network().isShown(rk::adFormat::interstitialMediation));
  EXPECT_EQ(events(), std::vector<std::string>{"interstitial_showed"});
}

// The developer screen lists what the network tells its watcher, as it happens.
TEST_F(AdsManagerTest, TheWatcherHearsEachRequestLoadFailureShowAndClose) {
  play(rickshaw::scene::mainmenu);
  runner.runFor(2);  // the bridge's first requests have loaded
  std::vector<std::string> heard;
  // Set only after the first loads, so the list holds nothing but what the calls below cause. The
  // lambda writes to a local by reference and must not be called once this test has returned.
  network().setWatcher([&](adFormat f, const char* what) {
    heard.push_back(std::to_string(static_cast<int>(f)) + " " + what);
  });
  network().setFailing(adFormat::interstitialMediation, true);
  bridge().RequestInterstitialMediation();
  bridge().ShowRewardedVideoAd();
  runner.runFor(2);
  network().skipVideo();
  bridge().HideBannerAd();  // not shown: nothing to tell
  // The number is the value of adFormat: 2 for the mediated interstitial, 4 for the rewarded
  // video. The failure arrives while the video is still up, and a skipped video reports its close
  // before the bridge's next request.
  EXPECT_EQ(heard, (std::vector<std::string>{"2 requested", "4 shown", "2 failed to load",
                                             "4 closed", "4 requested"}));
  // The request that followed the skip is still loading here, so its "4 loaded" opens the second
  // list. A finished video then reports "rewarded and closed" where the skipped one reported
  // "closed".
  heard.clear();
  runner.runFor(2);
  bridge().ShowRewardedVideoAd();
  network().finishVideo();
  EXPECT_EQ(heard, (std::vector<std::string>{"4 loaded", "4 shown", "4 rewarded and closed",
                                             "4 requested"}));
}

TEST_F(AdsManagerTest, AClosedInterstitialAsksForTheNextOne) {
  play(rickshaw::scene::mainmenu);
  runner.runFor(1);
  bridge().ShowInterstitialLoading();
  ASSERT_TRUE(network().isShown(rk::adFormat::interstitialLoading));
  network().closeInterstitial(rk::adFormat::interstitialLoading);
  // Closing uses the interstitial up at once; the one found loaded a second later comes from a
  // request the test did not make.
  EXPECT_FALSE(network().isLoaded(rk::adFormat::interstitialLoading));
  runner.runFor(1);
  EXPECT_TRUE(network().isLoaded(rk::adFormat::interstitialLoading));
}

TEST_F(AdsManagerTest, BannersShowOnlyOnceLoadedAndHideOnRequest) {
  play(rickshaw::scene::mainmenu);
  bridge().ShowRectBannerAd();  // not loaded yet: nothing
  bridge().ShowBannerAd();
  runner.runFor(1);
  // Both banners were asked for too early, yet they differ: the plain one appears by itself once
  // loaded, while the rectangular one has to be asked for again.
  EXPECT_FALSE(network().isShown(rk::adFormat::rectBanner));
  EXPECT_TRUE(network().isShown(rk::adFormat::banner));
  bridge().ShowRectBannerAd();
  EXPECT_TRUE(network().isShown(rk::adFormat::rectBanner));
  bridge().HideBannerAd();
  bridge().HideRectBannerAd();
  EXPECT_FALSE(network().isShown(rk::adFormat::banner));
  EXPECT_FALSE(network().isShown(rk::adFormat::rectBanner));
}

struct DelayCase {
  const char* seconds;
  double loadedAfter;  // real seconds from the request
};

class LoadDelayTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(LoadDelayTest, ARequestLoadsAfterTheSetDelay) {
  const DelayCase c = GetParam();
  rk::MemoryStore store;
  rickshaw::host::GameHost host{store, {.physics = false}};  // its journal in a folder of its own
  rk::Engine& engine = host.engine();
  rk::HeadlessRunner runner{engine, 0.25};
  // Must precede boot, which sends the request being timed. This is why the test builds a host of
  // its own.
  engine.settings().set(rickshaw::setting::adLoadSeconds, c.seconds);
  rickshaw::host::addBootScene(engine);
  ASSERT_TRUE(host.boot(runner));  // asks for the rewarded video
  const double asked = engine.time().realTime();
  // The limit of 5 s lies above the longest row, 2.5 s, so running into it means the load did not
  // come.
  ASSERT_TRUE(
      runner.runUntil([] { return rickshaw::AdsManager::Instance->isRewardedVideoAdLoaded; }, 5));
  EXPECT_DOUBLE_EQ(engine.time().realTime() - asked, c.loadedAfter);
}

// The runner steps by 0.25 s, so a delay of 0 is seen one frame after the request. The other rows
// are whole numbers of frames, 4 and 10, and quarters add up exactly in a double, which lets the
// test compare without a tolerance.
INSTANTIATE_TEST_SUITE_P(Settings, LoadDelayTest,
                         ::testing::Values(DelayCase{"0", 0.25}, DelayCase{"1", 1},
                                           DelayCase{"2.5", 2.5}));

// A scene that brings a bridge of its own does not replace the one already running.
TEST_F(AdsManagerTest, ASecondBridgeLeavesExactlyOneAlive) {
  const rk::Ref<rickshaw::AdsManager> first = rickshaw::AdsManager::Instance;
  engine.scenes().add("withBridge", [](rk::Engine& e) {
    e.createObject("AdsManager").addComponent<rickshaw::AdsManager>();
  });
  play("withBridge");
  runner.frame();
  // Counting through all the roots finds a second bridge even if Instance does not point to it.
  // The checks after the count settle that the survivor is the first one.
  int alive = 0;
  for (const auto& root : engine.roots())
    alive += static_cast<int>(root->getComponentsInChildren<rickshaw::AdsManager>().size());
  EXPECT_EQ(alive, 1);
  EXPECT_TRUE(first);
  EXPECT_EQ(rickshaw::AdsManager::Instance, first);
}

// ---- analytics journal

TEST_F(AdsManagerTest, EventsAreAppendedWithTheirTimeAcrossRuns) {
  bridge().LogEvent("scene1_mainmenu");
  // A second service on the same file stands for a later run: if opening it emptied the file, only
  // one line would be left.
  rk::analyticsService laterRun(eventsFile().string(), engine.log());
  // The quotes, backslash and line break must be escaped, since the reader below parses one JSON
  // value per line and a raw break would split the record.
  laterRun.logEvent("odd \"name\"\\\n");
  std::ifstream in(eventsFile());
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "scene1_mainmenu");
  EXPECT_EQ(lines[1]["event"], "odd \"name\"\\\n");
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l["time"].get<std::string>(), iso));
}

TEST_F(AdsManagerTest, AnUnwritableJournalWarnsOnceAndTheGameGoesOn) {
  std::filesystem::create_directories(folder);
  // A plain file stands where the journal's folder would have to be, so no events file can be
  // created beneath it, whatever rights the test runs with.
  std::ofstream(folder / "plainFile") << "x";
  rk::analyticsService journal((folder / "plainFile" / "events.jsonl").string(), engine.log());
  journal.logEvent("a");
  journal.logEvent("b");
  int warnings = 0;
  for (const auto& line : engine.log().lines())
    warnings += line.text.find("event journal") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace rktest
