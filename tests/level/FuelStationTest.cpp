// The fuel station: the offer by tank level, paying, the short-of-cash path, the free refill,
// the decline, the release and the attendant.
#include "rides/activePickUpPoint.h"
#include "tests/level/FuelStationFixture.h"

namespace rktest {
namespace {

using rickshaw::activePickUpPoint;
using rickshaw::fuelFilling;

// Takes a rickshaw through a visit to the pump: playAtFill builds the station and sets tank and
// cash, driveIn hands the trigger event to both the pump and the attendant, and the level
// controller then pays, declines or asks for a video. The visit ends when isReached drops, after a
// timed refill or at once on a decline. Pump, controller and attendant share the static flags of
// fuelFilling and activePickUpPoint, so the tests check all sides after each step.
struct PumpCase {
  float fill;
  bool offer;  // the panel opens and the rickshaw is parked
  int price;   // of the offer
  const char* priceText;
  double seconds;   // from paying to the release
  bool raisesHand;  // the attendant greets the rickshaw
};

class PumpTableTest : public FuelStationTest, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(PumpTableTest, OfferPriceAndReleaseFollowTheTank) {
  const PumpCase c = GetParam();
  // 1000 covers the highest price, 600, so no row falls into the short-of-cash path.
  playAtFill(c.fill, 1000);
  runner.runFor(1);  // the marker's first check
  EXPECT_EQ(markerDrawn(), c.offer);
  driveIn();

  EXPECT_EQ(fuelFilling::instance.get(), &pump());
  EXPECT_TRUE(level().reachedAtPump);
  EXPECT_EQ(shown(station.attendant->handRiasingMan), c.raisesHand);
  // The attendant has two figures that replace each other: greeting hides the idle one.
  EXPECT_EQ(shown(pump().idleMan), !c.raisesHand);
  EXPECT_EQ(shown(pump().fuelPanel), c.offer);
  EXPECT_EQ(pump().isReached, c.offer);
  // An offer switches the volume, the follow camera and the engine off together. The camera and
  // engine return at the release, the volume only later.
  EXPECT_EQ(station.volume->enabled(), !c.offer);
  EXPECT_EQ(pump().followCam->enabled(), !c.offer);
  EXPECT_EQ(level().myPlayer->engineRunning, !c.offer);
  // Without an offer nothing is paid or released, so the price and seconds of such a row go
  // unused.
  if (!c.offer) return;

  EXPECT_EQ(pump().priceTxt->text, c.priceText);
  const rk::Vec3 parked = rickshaw().transform().position();
  EXPECT_NEAR(rk::distance(parked, station.spot->transform().position()), 0, 1e-5);
  EXPECT_EQ(body()->constraints, 10);
  runner.runFor(0.5);
  EXPECT_FALSE(markerDrawn());

  level().startFuelFilling();
  EXPECT_EQ(cash(), 1000 - c.price);
  EXPECT_TRUE(fuelFilling::startFilling);
  EXPECT_TRUE(shown(pump().fillerMan));
  EXPECT_FALSE(shown(pump().idleMan));
  EXPECT_FALSE(shown(pump().wavingMan));
  EXPECT_EQ(level().gamePlayAnimator->currentState(), "hideAnim");

  // The time belongs to the price step, not to the exact fill, and it covers the refill at a fifth
  // of a tank per second: from 0.1 the missing 0.9 takes 4.5 of 5 s, from 0.2501 about 3.75 of 4
  // s, from 0.5001 about 2.5 of 3 s.
  EXPECT_DOUBLE_EQ(secondsToRelease(), c.seconds);
  EXPECT_FLOAT_EQ(fill(), 1);
  EXPECT_FALSE(fuelFilling::startFilling);
  EXPECT_FALSE(level().reachedAtPump);
  EXPECT_TRUE(activePickUpPoint::activePickPoint);
  EXPECT_EQ(body()->constraints, 0);
  EXPECT_TRUE(level().myPlayer->engineRunning);
  EXPECT_TRUE(pump().followCam->enabled());
  EXPECT_TRUE(shown(pump().idleMan));
  EXPECT_FALSE(shown(pump().fillerMan));
  EXPECT_EQ(level().gamePlayAnimator->currentState(), "showAnim");

  // The volume stays off for 5 s after the release.
  runner.runFor(4.75);
  EXPECT_FALSE(station.volume->enabled());
  runner.frame();
  EXPECT_TRUE(station.volume->enabled());
}

// Each limit belongs to the step below it: 0.25 still costs 600 and 0.2501 costs 400. The greeting
// has a limit of its own, as 0.75 gets an offer but no raised hand.
INSTANTIATE_TEST_SUITE_P(Tank, PumpTableTest,
                         ::testing::Values(PumpCase{0.1f, true, 600, "$600.", 5, true},
                                           PumpCase{0.25f, true, 600, "$600.", 5, true},
                                           PumpCase{0.2501f, true, 400, "$400.", 4, true},
                                           PumpCase{0.5f, true, 400, "$400.", 4, true},
                                           PumpCase{0.5001f, true, 200, "$200.", 3, true},
                                           PumpCase{0.75f, true, 200, "$200.", 3, false},
                                           PumpCase{0.7501f, false, 0, "", 0, false}));

// A fill of 0.4 falls in the 400 step, so cash equal to the price is enough: 400 - 400 = 0.
TEST_F(FuelStationTest, PayingExactlyThePriceLeavesNoCash) {
  playAtFill(0.4f, 400);
  driveIn();
  level().startFuelFilling();
  EXPECT_EQ(cash(), 0);
  EXPECT_TRUE(fuelFilling::startFilling);
  EXPECT_FALSE(shown(pump().notEnoughCash));
}

class ShortOfCashTest : public FuelStationTest {
 protected:
  // Leaves the rickshaw parked one short of the price: 399 against 400 at a fill of 0.4. The
  // figures and the interface change as they do after paying, but no cash is taken and no filling
  // starts, so the caller still has to decline or watch a video.
  void payShort() {
    playAtFill(0.4f, 399);
    driveIn();
    level().startFuelFilling();
    EXPECT_EQ(cash(), 399);
    EXPECT_FALSE(fuelFilling::startFilling);
    EXPECT_TRUE(shown(pump().notEnoughCash));
    EXPECT_TRUE(shown(pump().fillerMan));
    EXPECT_FALSE(shown(pump().idleMan));
    EXPECT_EQ(level().gamePlayAnimator->currentState(), "hideAnim");
  }
};

TEST_F(ShortOfCashTest, TheDeclineReleasesTheRickshawWithTheTankUnchanged) {
  payShort();
  runner.runFor(3);
  EXPECT_TRUE(pump().isReached);
  level().noFuelBtnClick();
  EXPECT_FALSE(pump().isReached);
  EXPECT_FALSE(level().reachedAtPump);
  EXPECT_TRUE(activePickUpPoint::activePickPoint);
  EXPECT_EQ(body()->constraints, 0);
  EXPECT_TRUE(level().myPlayer->engineRunning);
  EXPECT_EQ(level().gamePlayAnimator->currentState(), "showAnim");
  // Longer than the 5 s of a full refill, so filling that started late would show in the tank.
  runner.runFor(6);
  EXPECT_FLOAT_EQ(fill(), 0.4f);
  EXPECT_EQ(cash(), 399);
}

TEST_F(ShortOfCashTest, AWatchedVideoRefillsForFreeAndReleasesAfterFiveSeconds) {
  runner.runFor(1);  // the bridge's rewarded video loads
  payShort();
  level().onWatchVideo();
  runner.runFor(1);
  // Asking for the video starts nothing; the refill waits for the network to report it finished.
  EXPECT_FALSE(fuelFilling::startFilling);
  bridge().network()->finishVideo();
  EXPECT_TRUE(fuelFilling::startFilling);
  EXPECT_FALSE(shown(pump().notEnoughCash));
  EXPECT_FALSE(shown(pump().fuelPanel));
  // Here the video pays with fuel, not with the 500 cash it brings in the main menu.
  EXPECT_EQ(cash(), 399);
  // The free refill takes 5 s even at 0.4, where a paid one is released after 4 s.
  EXPECT_DOUBLE_EQ(secondsToRelease(), 5);
  EXPECT_FLOAT_EQ(fill(), 1);
  EXPECT_TRUE(activePickUpPoint::activePickPoint);
}

TEST_F(FuelStationTest, DrivingThroughWithAFullerTankOnlyMarksThePumpUntilLeaving) {
  playAtFill(0.9f, 1000);
  driveIn();
  EXPECT_TRUE(level().reachedAtPump);
  driveOut();
  EXPECT_FALSE(level().reachedAtPump);
  EXPECT_FALSE(pump().isReached);
  EXPECT_TRUE(station.volume->enabled());
  // A release after paying or declining sets this flag; leaving without an offer does not.
  EXPECT_FALSE(activePickUpPoint::activePickPoint);
}

// While parked the camera glides toward the pump's viewpoint and turns to the rickshaw.
TEST_F(FuelStationTest, TheCameraGlidesToTheViewpointWhileParked) {
  playAtFill(0.4f, 1000);
  rk::Transform& cam = pump().followCam->object().transform();
  cam.setPosition(pump().camPos->transform().position() + rk::Vec3{0, 0, 10});
  driveIn();
  runner.frame();
  // One frame closes 1.25 of the 10 units. At that steady step the remaining 8.75 takes seven more
  // frames, which fit in the two seconds run below.
  EXPECT_NEAR(rk::distance(cam.position(), pump().camPos->transform().position()), 10 - 1.25f,
              1e-4);
  auto look = pump().followCamera->getComponent<rickshaw::lookAtObj>();
  EXPECT_TRUE(look->enabled());
  EXPECT_EQ(look->target.get(), &rickshaw());
  runner.runFor(2);
  EXPECT_NEAR(rk::distance(cam.position(), pump().camPos->transform().position()), 0, 1e-4);
}

TEST_F(FuelStationTest, TheAttendantStopsTurningOnceTheRickshawIsClose) {
  playAtFill(0.5f, 1000);
  rk::SceneObject& man = *station.attendant->handRiasingMan;
  rickshaw().transform().setPosition(man.transform().position() + rk::Vec3{3, 0, 0});
  // Only the attendant gets the event. At a fill of 0.5 the pump would make an offer and park the
  // rickshaw on its spot, undoing the distance set above.
  station.attendant->onTriggerEnter(*rickshawBody);
  auto look = man.getComponent<rickshaw::lookAtObj>();
  EXPECT_EQ(look->target.get(), &rickshaw());
  runner.runFor(0.5);
  EXPECT_TRUE(look->enabled());
  // The limit for turning lies between the two distances tried: at 3 units the figure keeps
  // turning, at 2.4 it stops within a frame.
  rickshaw().transform().setPosition(man.transform().position() + rk::Vec3{2.4f, 0, 0});
  runner.frame();
  EXPECT_FALSE(look->enabled());

  station.attendant->onTriggerExit(*rickshawBody);
  EXPECT_FALSE(shown(station.attendant->handRiasingMan));
  EXPECT_TRUE(shown(pump().idleMan));
  rickshaw().transform().setPosition(man.transform().position() + rk::Vec3{3, 0, 0});
  runner.runFor(1);
  EXPECT_FALSE(look->enabled());  // no more checks after leaving
}

}  // namespace
}  // namespace rktest
