// A small city level of two rides and a parking slot, played in the headless runner by placing
// the rickshaw into each volume in turn, with the whole timeline checked.
#include <fstream>

#include "intro/driverScript.h"
#include "intro/driverSitting.h"
#include "platform/Audio.h"
#include "rides/pickUpCall.h"
#include "tests/rides/RideHarness.h"

namespace rktest {
namespace {

using rickshaw::gameplay;
using rickshaw::menuManager;

class RideCycleTest : public RideHarness {
 protected:
  void SetUp() override {
    levelPath = "levels/level5";
    menuManager::levelNum = 5;
    store.setInt("levels", 5);
    store.setInt("cash", 100);
    startEngine(RK_SOURCE_DIR "/tests/rides/scenes/two_rides.json");
  }
};

TEST_F(RideCycleTest, TwoRidesAndTheParkingSlotFromIntroToTripSlip) {
  loadCity();
  // Intro: the phone rings on its own, the player answers, the call runs its course.
  until([&] { return shown("Canvas/introTexts/screenPhone"); }, "the ring", 20);
  level().answerCall();
  const double answered = now();
  until([&] { return rickshaw::driverScript::start; }, "the end of the intro");
  EXPECT_NEAR(now() - answered, 9, kFrame);
  EXPECT_TRUE(shown("intro/sittingDriver"));

  // The driver walks to the rickshaw; 2.5 s after he arrives the rickshaw is the player's.
  EXPECT_FALSE(level().miniMapCanvas->enabled()) << "no map during the intro";
  until([&] { return rickshaw().activeSelf(); }, "the hand-over");
  EXPECT_FALSE(engine.findByPath("intro/sittingDriver")) << "the seating figure is gone";
  EXPECT_EQ(tip(), rickshaw::driverSitting::kFuelFirst);
  EXPECT_TRUE(level().miniMapCanvas->enabled()) << "the first ride is shown on the map";
  EXPECT_FALSE(shown("Canvas/skipBtn"));
  until([&] { return shown("Canvas/gamePlayPanel"); }, "the driving interface", 5);

  board("1");
  dropOff("1");
  EXPECT_TRUE(shown("levels/level5/pickup2")) << "the next ride's pickup point";
  EXPECT_TRUE(shown("Canvas/call/screenPhone")) << "the phone rings";
  EXPECT_FALSE(shown("followCamera"));
  runner.runFor(2.1);
  EXPECT_FALSE(engine.findByPath("levels/level5/drop1"));

  // The call: answered, the second line 3 s later, the driving view 7 s later.
  rickshaw::pickUpCall::instance->pickCall();
  const double picked = now();
  EXPECT_TRUE(shown("Canvas/call/text1"));
  until([&] { return shown("Canvas/call/text2"); }, "the second line", 4);
  EXPECT_NEAR(now() - picked, 3, kFrame);
  until([&] { return shown("followCamera"); }, "the driving view", 5);
  EXPECT_NEAR(now() - picked, 7, kFrame);

  board("2");
  dropOff("2");
  EXPECT_EQ(tip(), rickshaw::readyToGo::kPark);
  EXPECT_TRUE(shown("levels/level5/parkingSlot"));

  // Parking: victory 3 s later, the complete panel 4.5 s after that, the slip lines 0.7 s apart.
  driveInto("levels/level5/parkingSlot/volume");
  const double parkedAt =
      until([&] { return !shown("levels/level5/parkingSlot/marking"); }, "parking", 2);
  until([&] { return shown("Canvas/victory"); }, "the victory display", 4);
  EXPECT_NEAR(now() - parkedAt, 3, kFrame);
  until([&] { return shown("Canvas/completePanel"); }, "the complete panel", 6);
  EXPECT_NEAR(now() - parkedAt, 7.5, kFrame);
  const double slipShown = now();
  const auto label = [&](const char* name) {
    return at(std::string("Canvas/completePanel/slip/") + name).getComponent<rk::Text>()->text;
  };
  // Each line starts typing in the frame after the slip hands it its text.
  until([&] { return !label("distance").empty(); }, "the distance line", 1);
  EXPECT_EQ(label("date").size(), 10u) << "dd-MM-yyyy";
  until([&] { return !label("passengers").empty(); }, "the passengers line", 2);
  EXPECT_NEAR(now() - slipShown, 0.7, 2 * kFrame);
  until([&] { return !label("fare").empty(); }, "the fare line", 2);
  EXPECT_NEAR(now() - slipShown, 1.4, 2 * kFrame);
  until([&] { return !label("time").empty(); }, "the time line", 2);
  EXPECT_NEAR(now() - slipShown, 2.1, 2 * kFrame);
  runner.runFor(5);
  EXPECT_EQ(label("distance"), "0.06Km");
  EXPECT_EQ(label("passengers"), "4");
  ASSERT_EQ(label("fare").size(), 5u);
  const int fare = std::stoi(label("fare").substr(1));
  EXPECT_GE(fare, 1000);
  EXPECT_LT(fare, 1500);
  EXPECT_EQ(store.getInt("cash"), 100 + fare) << "the fare is paid exactly once";
  EXPECT_EQ(store.getInt("levels"), 6);
}

TEST_F(RideCycleTest, RestartedLevelEndsItsIntroBeforeItsFirstFrame) {
  gameplay::isRestart = true;
  loadCity();
  runner.frame();
  EXPECT_TRUE(rickshaw::driverScript::start);
  EXPECT_FALSE(gameplay::isRestart);
  EXPECT_TRUE(shown("intro/seatingCam") && shown("intro/sittingDriver") &&
              shown("intro/fuelPoint"));
  runner.runFor(10);
  EXPECT_FALSE(shown("Canvas/introTexts/screenPhone")) << "the phone never rings";
  EXPECT_FALSE(shown("Canvas/skipBtn"));
}

// The walk clip starts once as a passenger sets off, not again each step of the walk, and gives
// way to climbing in at the seat.
TEST_F(RideCycleTest, AWaitingPassengerStartsItsWalkOnceThenClimbsIn) {
  gameplay::isRestart = true;  // no intro
  loadCity();
  until([&] { return rickshaw().activeSelf(); }, "the hand-over");
  const std::string pickup = levelPath + "/pickup1";
  driveInto(pickup + "/volume");
  until([&] { return firstPassengerIn(pickup); }, "a passenger climbing in", 10);
  const auto passengers = at(pickup).getComponentsInChildren<rickshaw::passengerBehaviour>();
  ASSERT_EQ(passengers.size(), 2u);
  for (const auto& p : passengers) {
    SCOPED_TRACE(p->object().name());
    std::vector<std::string> asked;
    for (const auto& fade : p->myAnim->takeFades()) asked.push_back(fade.clip);
    std::vector<std::string> expected = {"walk"};
    if (p->isOnce) expected.push_back("enteringCar");
    EXPECT_EQ(asked, expected);
  }
}

TEST_F(RideCycleTest, WithTheSoundOffTheRingIsSilentAndTheHandOverKeepsItQuiet) {
  store.setInt("sound", 1);
  loadCity();
  until([&] { return shown("Canvas/introTexts/screenPhone"); }, "the ring", 20);
  EXPECT_FALSE(at("introDriver").getComponent<rk::AudioSource>()->isPlaying());
  EXPECT_TRUE(shown("Canvas/introTexts/hand"));
  level().skip();  // before the call is answered: the intro ends at once
  EXPECT_TRUE(rickshaw::driverScript::start);
  runner.frame();
  EXPECT_FALSE(engine.findByPath("introDriver"));
  until([&] { return rickshaw().activeSelf(); }, "the hand-over");
  EXPECT_FALSE(shown("music"));
  EXPECT_EQ(engine.audio().globalVolume, 0.0f);
}

// A skipped or finished intro leaves none of its screens behind: not the phone with its answer
// button, not the hand; an answer before the phone is out keeps the driver on the call.
class IntroScreensTest : public RideCycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IntroScreensTest, NoPhoneScreenOrHandOutlivesTheIntro) {
  const bool answered = GetParam();
  loadCity();
  until([&] { return shown("Canvas/introTexts/screenPhone"); }, "the ring", 20);
  EXPECT_TRUE(shown("Canvas/introTexts/hand"));
  if (answered) {
    level().answerCall();  // within 0.7 s of the ring, before the phone is out
    runner.runFor(1);
    EXPECT_EQ(at("introDriver").getComponent<rk::Animator>()->getInteger("state"), 5);
    EXPECT_FALSE(shown("Canvas/introTexts/hand"));
    until([&] { return rickshaw::driverScript::start; }, "the end of the intro", 15);
  } else {
    level().skip();
  }
  runner.frame();
  EXPECT_FALSE(shown("Canvas/introTexts/screenPhone"));
  EXPECT_FALSE(shown("Canvas/introTexts/hand"));
  until([&] { return rickshaw().activeSelf(); }, "the hand-over");
  EXPECT_FALSE(shown("Canvas/introTexts/screenPhone"));
  EXPECT_FALSE(shown("Canvas/introTexts/hand"));
}

INSTANTIATE_TEST_SUITE_P(Endings, IntroScreensTest, ::testing::Bool(), [](const auto& param) {
  return param.param ? "AnsweredAtOnce" : "SkippedWhileRinging";
});

TEST_F(RideCycleTest, SkipAfterTheLightGoesOffEndsTheIntroOnce) {
  loadCity();
  until([&] { return shown("Canvas/introTexts/screenPhone"); }, "the ring", 20);
  level().answerCall();
  until([&] { return shown("Canvas/introTexts/text1"); }, "the light-off", 3);
  level().skip();
  EXPECT_FALSE(shown("Canvas/introTexts/text1"));
  runner.runFor(8);  // past the end of the stopped 7-second wait
  EXPECT_FALSE(shown("Canvas/introTexts/text1"));
  EXPECT_FALSE(engine.log().contains("error"));
}

TEST_F(RideCycleTest, HandOverPutsAnySelectedRickshawOnTheFirstParkedSpot) {
  store.setInt("currentPlayer", 5);
  loadCity();
  at("intro/parked/parked5").setActive(true);
  at("intro/parked/parked0").transform().setPosition({2, 0.3f, -3});
  level().skip();
  auto& five = *level().players[5];
  until([&] { return five.activeSelf(); }, "the hand-over");
  EXPECT_NEAR(five.transform().position().x, 2, 1e-3);
  EXPECT_NEAR(five.transform().position().z, -3, 1e-3);
  EXPECT_FALSE(shown("intro/parked/parked5"));
  EXPECT_TRUE(shown("intro/parked/parked0"));
}

TEST_F(RideCycleTest, OnlyThePlayersRickshawParksOrFails) {
  loadCity();
  level().skip();
  until([&] { return rickshaw().activeSelf(); }, "the hand-over");
  at("levels/level5/parkingSlot").setActive(true);
  rk::SceneObject& opponent = engine.createObject("opponent");
  opponent.setTag("AI");
  opponent.addComponent<rk::Rigidbody>().mass = 300;
  opponent.addComponent<rk::BoxCollider>().size = {1.3f, 1.2f, 2.6f};
  opponent.transform().setPosition(at("levels/level5/parkingSlot/volume").transform().position() +
                                   rk::Vec3{0, 0.6f, 0});
  runner.runFor(1);
  EXPECT_TRUE(shown("levels/level5/parkingSlot/marking")) << "the opponent does not park";
  opponent.transform().setPosition(at("levels/level5/ditch").transform().position());
  runner.runFor(1);
  EXPECT_FALSE(shown("Canvas/failEffect")) << "nor does it fail the level";

  // The player's rickshaw fails the level at every entry.
  const auto failures = [&] {
    std::ifstream in(folder / "events.jsonl");
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    int n = 0;
    for (auto at = all.find("failed_city_level6"); at != std::string::npos;
         at = all.find("failed_city_level6", at + 1))
      ++n;
    return n;
  };
  for (int entry = 1; entry <= 2; ++entry) {
    rickshaw().transform().setPosition(at("levels/level5/ditch").transform().position());
    runner.runFor(0.5);
    EXPECT_TRUE(shown("Canvas/failEffect"));
    EXPECT_EQ(failures(), entry);
    rickshaw().transform().setPosition({0, 0.3f, 0});
    runner.runFor(0.5);
  }
}

}  // namespace
}  // namespace rktest
