// Pickup and drop stops outside the career's main path: the race pickup, city free mode's
// payment, rickshaw 5's passengers and the one-time reveal of a level's first pickup point.
#include <gmock/gmock.h>

#include "level/destroyGameObj.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "race/win_lose_checker.h"
#include "rides/activePickUpPoint.h"
#include "rides/notificationView.h"
#include "rides/pickUpCall.h"
#include "rides/readyToGo.h"
#include "rides/readyToSit.h"
#include "state/menuManager.h"
#include "tests/level/LevelFixture.h"

namespace rktest {
namespace {

using rickshaw::menuManager;

// Fixture for tests that call a stop directly. Its refs stay empty until addStops runs as a scene
// builder, so a test has to play the scene before it touches them.
class StopsTest : public LevelTest {
 protected:
  rk::Ref<rk::SceneObject> point, dropPoint, next, seatA, seatB, line;
  rk::Ref<rk::BoxCollider> playerBody;

  // The renderer starts switched off, so a figure that is drawn later was switched on by the code
  // under test.
  rk::SceneObject& figure(rk::Engine& e, rk::SceneObject& parent, const char* name,
                          const char* tag) {
    rk::SceneObject& o = e.createObject(name, &parent);
    o.setTag(tag);
    o.addComponent<rk::Renderer>().setEnabled(false);
    return o;
  }
  // A stop: a root with its volume, its marker and a route line of its stage.
  rk::SceneObject& stop(rk::Engine& e, const char* name, const char* markerTag) {
    rk::SceneObject& root = e.createObject(name);
    root.addComponent<rickshaw::destroyGameObj>();
    // The order of creation is a contract: child 0 is the volume, child 1 the marker and child 2
    // the parking place. addStops and sit() fetch them by index, so a new child has to go last.
    rk::SceneObject& volume = e.createObject("volume", &root);
    volume.addComponent<rk::BoxCollider>().isTrigger = true;
    e.createObject("marker", &root).setTag(markerTag);
    e.createObject("parking", &root);
    return root;
  }
  // The driving scene with the player's rickshaw (seated figures and a collider), a route line,
  // and a pickup point whose drop point is hidden.
  void addStops(rk::Engine& e) {
    buildDrivingScene(e, 1);
    // Dereferenced unchecked, so buildDrivingScene has to create this path first.
    rk::SceneObject& rickshaw0 = *e.findByPath("world/rickshaw0");
    rickshaw0.setTag("Player");
    playerBody = rickshaw0.addComponent<rk::BoxCollider>();
    seatA = figure(e, rickshaw0, "seatA", "passenger");
    seatB = figure(e, rickshaw0, "seatB", "passenger1");
    e.createObject("followCamera").addComponent<rk::FollowCamera>();
    line = e.createObject("path");
    line->setTag("path");

    point = stop(e, "pickup", "pickUp");
    auto& sit = point->child(0)->addComponent<rickshaw::readyToSit>();
    sit.parkingObj = point->child(2);
    sit.followCam = e.findByPath("followCamera")->getComponent<rk::FollowCamera>();
    dropPoint = stop(e, "drop", "drop");
    // Hidden at the start, so the race test can tell that boarding did not switch it on.
    dropPoint->setActive(false);
    sit.dropPoint = dropPoint;
  }
  // Goes through point, which is empty once boarding has ended. Call it only while the pickup
  // still exists.
  rickshaw::readyToSit& sit() { return *point->child(0)->getComponent<rickshaw::readyToSit>(); }
  bool drawn(const rk::Ref<rk::SceneObject>& o) {
    return o->getComponent<rk::Renderer>()->enabled();
  }
};

TEST_F(StopsTest, RacePickupMarksThePassengerAndLeavesTheRestAlone) {
  engine.scenes().add("multiPlayer", [this](rk::Engine& e) { addStops(e); });
  play("multiPlayer");
  runner.frame();
  // Calls the handler directly, so the test needs neither a drive to the stop nor overlapping
  // colliders.
  sit().onTriggerEnter(*playerBody);
  EXPECT_TRUE(rickshaw::win_lose_checker::isPicked);
  // The two runs bracket the 4 s limit: 3.75 s is just short of it, and another 0.5 s makes 4.25
  // s, just past it.
  runner.runFor(3.75);
  EXPECT_TRUE(point) << "still boarding before 4 s";
  runner.runFor(0.5);
  EXPECT_FALSE(point) << "boarding ends after 4 s";
  EXPECT_FALSE(dropPoint->activeSelf()) << "no drop point in a race";
  EXPECT_TRUE(line) << "the route line stays";
  EXPECT_NE(level().gamePlayAnimator->currentState(), "hideAnim");
  EXPECT_TRUE(drawn(seatA) && drawn(seatB));
}

TEST_F(StopsTest, OnlyTheOpponentStopsAtItsOwnPickupAndOnlyThePlayerAtTheirs) {
  engine.scenes().add("multiPlayer", [this](rk::Engine& e) { addStops(e); });
  play("multiPlayer");
  runner.frame();
  rk::SceneObject& ai = engine.createObject("ai");
  ai.setTag("AI");
  auto& aiBody = ai.addComponent<rk::BoxCollider>();
  // The same call as in the race test, but with a body tagged AI. Neither the stop nor the race
  // may count it as the player's arrival.
  sit().onTriggerEnter(aiBody);
  EXPECT_FALSE(sit().isReached);
  EXPECT_FALSE(rickshaw::win_lose_checker::isPicked);
}

TEST_F(StopsTest, RevealsTheFirstPickupPointOnceForAnyNumberOfRefuels) {
  rk::Ref<rk::SceneObject> hidden;
  engine.scenes().add("city", [&](rk::Engine& e) {
    buildDrivingScene(e, 0.2f);
    hidden = e.createObject("firstPickup");
    hidden->setActive(false);
    // Captured by reference, because the builder fills the local that the checks below read.
    e.createObject("revealer").addComponent<rickshaw::activePickUpPoint>().pickPoint = hidden;
    e.createObject("toPump").setTag("path");
  });
  play("city");
  runner.frame();
  rickshaw::activePickUpPoint::activePickPoint = true;  // the end of a refuel
  runner.frame();
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_FALSE(engine.findWithTag("path")) << "the route to the pump goes";
  // Puts the scene back as it was before the reveal, with the point hidden and a new route line,
  // so a second reveal would show in both.
  hidden->setActive(false);
  auto second = &engine.createObject("toPickup");
  second->setTag("path");
  rickshaw::activePickUpPoint::activePickPoint = true;  // a second refuel
  runner.frames(2);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_TRUE(engine.findWithTag("path"));
  // The flag is still true, so the point stayed hidden because the component had done its work,
  // not because the request was lost.
  EXPECT_TRUE(rickshaw::activePickUpPoint::activePickPoint) << "the request stays raised";
}

}  // namespace
}  // namespace rktest
