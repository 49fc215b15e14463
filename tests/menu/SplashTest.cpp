// The splash scene's consent and starting cash, and the settings' sound switch.
#include "menu/settingScript.h"
#include "menu/splash.h"
#include "state/settingKeys.h"
#include "state/storedKeys.h"
#include "tests/menu/MenuFixture.h"

namespace rktest {
namespace {

namespace key = rickshaw::key;
using rickshaw::splash;

// Each test runs against the store it is handed, so what it writes there before startSplash stands
// for what earlier runs left behind.
class SplashTest : public MenuTest {
 protected:
  // Runs one frame after loading, so the checks that follow see the scene already started. A
  // second call in the same test stands for another launch over the same store.
  void startSplash() {
    play("splash");
    runner.frame();
  }
};

TEST_F(SplashTest, FirstRunAsksForConsentGrantsTheCashAndGoesOnAfterAccepting) {
  store.setInt(key::cash, 40);
  startSplash();
  EXPECT_TRUE(shownAt("Canvas/privacyPanel"));
  EXPECT_FALSE(shownAt("Canvas/loadingPanel"));
  // The grant is added to the 40 already stored instead of replacing it.
  EXPECT_EQ(store.getInt(key::cash), 40 + splash::kStartingCash);
  runner.runFor(10);
  EXPECT_EQ(engine.sceneName(), "splash") << "the scene waits for consent";

  tap("Canvas/privacyPanel/acceptBtn");
  EXPECT_EQ(store.getInt(key::once), 1);
  EXPECT_TRUE(shownAt("Canvas/loadingPanel"));
  // The menu delay counts from the acceptance, as ten seconds have already passed. This stops a
  // quarter second short of it, and the next half second ends a quarter second past it.
  runner.runFor(splash::kMenuDelay - 0.25);
  EXPECT_EQ(engine.sceneName(), "splash");
  runner.runFor(0.5);
  EXPECT_EQ(engine.sceneName(), "mainmenu");
  EXPECT_EQ(store.getInt(key::cash), 40 + splash::kStartingCash);
}

// Neither launch accepts, so the second finds no consent stored and grants again, giving twice the
// starting cash.
TEST_F(SplashTest, ARunThatEndsOnTheConsentPanelGrantsTheCashAgain) {
  startSplash();
  startSplash();
  EXPECT_EQ(store.getInt(key::cash), 2 * splash::kStartingCash);
  EXPECT_TRUE(shownAt("Canvas/privacyPanel"));
}

TEST_F(SplashTest, LaterRunsGoStraightToTheMenuWithoutAGrant) {
  // A 2 here, not the 1 that accepting writes, shows that another non-zero value also counts as
  // consent and is left as it was.
  store.setInt(key::once, 2);
  store.setInt(key::cash, 700);
  startSplash();
  EXPECT_FALSE(shownAt("Canvas/privacyPanel"));
  EXPECT_TRUE(shownAt("Canvas/loadingPanel"));
  runner.runFor(splash::kMenuDelay + 0.25);
  EXPECT_EQ(engine.sceneName(), "mainmenu");
  EXPECT_EQ(store.getInt(key::cash), 700);
  EXPECT_EQ(store.getInt(key::once), 2);
}

TEST_F(SplashTest, ThePolicyLinkOpensThePrivacyPage) {
  engine.settings().set(rickshaw::setting::privacyPage, "https://example.org/privacy");
  startSplash();
  tap("Canvas/privacyPanel/policyBtn");
  // Comparing the whole list also checks that one tap opens the page just once.
  EXPECT_EQ(engine.device().openedUrls(), std::vector<std::string>{"https://example.org/privacy"});
}

// The stored number runs against intuition: 0 is sound on at volume 1, and 1 is sound off at
// volume 0.
struct SoundCase {
  int stored;
  bool onShown;
  float volume;
};

class SoundSwitchTest : public MenuTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundSwitchTest, ShowsTheStoredSoundAndTheSwitchTurnsIt) {
  const SoundCase& c = GetParam();
  store.setInt(key::sound, c.stored);
  openMenu();
  tap("Canvas/mainPanel/settingsBtn");
  const std::string look = "Canvas/mainPanel/settings/soundBtn/";
  EXPECT_EQ(shownAt(look + "soundOn"), c.onShown);
  EXPECT_EQ(shownAt(look + "soundOff"), !c.onShown);
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, c.volume);

  tap("Canvas/mainPanel/settings/soundBtn");
  // onShown is the look before the tap, so a switch that showed on must now have stored 1.
  EXPECT_EQ(store.getInt(key::sound), c.onShown ? 1 : 0);
  EXPECT_EQ(shownAt(look + "soundOn"), !c.onShown);
  EXPECT_EQ(shownAt(look + "soundOff"), c.onShown);
  EXPECT_FLOAT_EQ(engine.audio().globalVolume, 1 - c.volume);
}

INSTANTIATE_TEST_SUITE_P(Stored, SoundSwitchTest,
                         ::testing::Values(SoundCase{0, true, 1}, SoundCase{1, false, 0}),
                         [](const auto& tc) { return "sound" + std::to_string(tc.param.stored); });

}  // namespace
}  // namespace rktest
