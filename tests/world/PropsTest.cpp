// Gates, the balloon, scrolling textures, the waterfall switch, the speed zone, the random and
// player-matched choices, and the water drops on the lens.
#include <string>
#include <vector>

#include "level/gameplay.h"
#include "platform/Animation.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Vehicle.h"
#include "state/storedKeys.h"
#include "tests/engine/EngineFixture.h"
#include "world/ChangeOffset.h"
#include "world/GateScript.h"
#include "world/Increase_Speed.h"
#include "world/balloon.h"
#include "world/changePosition.h"
#include "world/dropEffect.h"
#include "world/dropsActivator.h"
#include "world/extraAuto.h"
#include "world/handleWaterFall.h"
#include "world/openGate.h"
#include "world/takeStartPosition.h"

namespace rktest {
namespace {

// Holds the two bodies the trigger tests use. The tests pass these colliders straight to the
// trigger handlers, so nothing has to overlap in the scene. Only the rickshaw carries the tag
// "Player"; the untagged cart stands for everything else. addBodies must run inside the scene
// builder, because both references are empty until it does.
class PropsTest : public EngineTest {
 protected:
  rk::Ref<rk::BoxCollider> player, cart;
  void addBodies(rk::Engine& e) {
    auto& p = e.createObject("rickshaw");
    p.setTag("Player");
    player = p.addComponent<rk::BoxCollider>();
    cart = e.createObject("cart").addComponent<rk::BoxCollider>();
  }
};

// The two kinds of gate differ in whom they let in: the barrier ignores the cart, while the other
// gate opens for it too. The barrier is checked through its animator's integer, the other through
// the name of the current state.
TEST_F(PropsTest, GatesOpenForThePlayerOrForAnythingAndCloseThreeSecondsAfterEachExit) {
  rk::Ref<rickshaw::GateScript> barrier;
  rk::Ref<rickshaw::openGate> gate;
  rk::Ref<rk::SceneObject> closed;
  startScene([&](rk::Engine& e) {
    addBodies(e);
    barrier = e.createObject("barrier").addComponent<rickshaw::GateScript>();
    // GateScript uses anim without looking it up or testing it, so the builder has to wire it
    // before any trigger is sent.
    barrier->anim = barrier->object().addComponent<rk::Animator>();
    closed = rk::Ref(&e.createObject("closedGate"));
    gate = e.createObject("gate").addComponent<rickshaw::openGate>();
    gate->gateAnim = gate->object().addComponent<rk::Animator>();
    gate->otherGate = closed;
  });
  runner.frame();
  EXPECT_EQ(gate->gateAnim->currentState(), "idle");

  barrier->onTriggerEnter(*cart);
  EXPECT_EQ(barrier->anim->getInteger("state"), 0) << "only the player opens the barrier";
  barrier->onTriggerEnter(*player);
  EXPECT_EQ(barrier->anim->getInteger("state"), 1);
  barrier->onTriggerExit(*player);
  EXPECT_EQ(barrier->anim->getInteger("state"), 2);

  gate->onTriggerEnter(*cart);
  EXPECT_EQ(gate->gateAnim->currentState(), "gateAnimation");
  EXPECT_FALSE(closed->activeSelf());
  gate->onTriggerExit(*cart);
  // Two seconds here and one after the player's entry make the three seconds counted from the
  // cart's exit. The entry in between must neither cancel nor delay the closing.
  runner.runFor(2);
  gate->onTriggerEnter(*player);  // comes in before the closing: the closing still runs
  runner.runFor(1);
  EXPECT_EQ(gate->gateAnim->currentState(), "closeGate");
  EXPECT_TRUE(closed->activeSelf());
}

// Each zone records the top speed it found; leaving either restores that record, also while the
// rickshaw is still inside the other.
TEST_F(PropsTest, TwoOverlappingSpeedZonesEachRestoreTheirRecordedDefault) {
  rk::Ref<rickshaw::Increase_Speed> first, second;
  rk::Ref<rk::VehicleController> vehicle;
  startScene([&](rk::Engine& e) {
    addBodies(e);
    vehicle = player->object().addComponent<rk::VehicleController>();
    vehicle->maxSpeed = 40;
    auto& controller = e.createObject("gameplay");
    controller.setActive(false);  // its own set-up never runs: only its slots are used
    // The zones reach the vehicle through this static slot, so it has to be filled before the
    // first frame, when they record the top speed.
    rickshaw::gameplay::instace = controller.addComponent<rickshaw::gameplay>();
    rickshaw::gameplay::instace->myPlayer = vehicle;
    first = e.createObject("zone1").addComponent<rickshaw::Increase_Speed>();
    second = e.createObject("zone2").addComponent<rickshaw::Increase_Speed>();
  });
  // Runs onStart of both zones while the top speed is still 40. Had the first zone been entered
  // before this frame, the second would have recorded 55 as its default.
  runner.frame();
  first->onTriggerEnter(*cart);
  EXPECT_EQ(vehicle->maxSpeed, 40);
  first->onTriggerEnter(*player);
  second->onTriggerEnter(*player);
  EXPECT_EQ(vehicle->maxSpeed, 55);
  first->onTriggerExit(*player);
  EXPECT_EQ(vehicle->maxSpeed, 40) << "restored although still inside the second zone";
  second->onTriggerExit(*player);
  EXPECT_EQ(vehicle->maxSpeed, 40);
}

// Each case lists heights at chosen times after the checks begin. Together they cover a balloon
// that arrives between two checks, one that never arrives and one that is there from the outset.
TEST_F(PropsTest, TheBalloonRisesToItsTopAndJumpsBackAtTheNextFiveSecondCheck) {
  struct Case {
    const char* what;
    float speed, startAt;
    std::vector<std::pair<double, float>> heights;  // {real seconds, height}
  };
  // In the first case the balloon climbs from 10 at 2 m/s, so it is at 14 after 2 s and reaches 15
  // after 2.5 s. It waits there until the check at 5 s puts it back to 10, and 2 s later it is at
  // 14 again. At speed 0 it never equals the top, so no check moves it.
  const std::vector<Case> cases = {
      {"rising at 2 m/s", 2, 10, {{2, 14}, {4.75f, 15}, {5, 10}, {7, 14}}},
      {"at speed 0", 0, 10, {{4.75f, 10}, {5, 10}, {30, 10}}},
      {"starting at its top", 2, 15, {{4.75f, 15}, {5, 10}, {6, 12}}}};
  for (const Case& c : cases) {
    // Every case gets its own store, engine and runner instead of the fixture's, so that clock and
    // checks start afresh.
    rk::MemoryStore s;
    rk::Engine e{{.seed = 7, .store = &s}};
    rk::HeadlessRunner r{e, 0.25};
    rk::Ref<rickshaw::balloon> b;
    e.scenes().add("park", [&](rk::Engine& en) {
      b = en.createObject("balloon").addComponent<rickshaw::balloon>();
      b->speed = c.speed;
      b->startPosY = 10;
      b->endPosY = 15;
      b->transform().setPosition({3, c.startAt, 4});
    });
    ASSERT_TRUE(e.start("park"));
    r.frame();  // the first frame starts the checks
    // Times count from the end of the first frame, because the 5-second wait begins in that frame.
    const double t0 = e.time().realTime();
    // The first frame may already have moved the balloon, so it is put back to match t0.
    b->transform().setPosition({3, c.startAt, 4});
    // The times in a case must rise, since the loop can only step forward. The margin of 1e-9
    // keeps rounding in the summed clock from costing one frame too many.
    for (const auto& [at, height] : c.heights) {
      while (e.time().realTime() < t0 + at - 1e-9) r.frame();
      EXPECT_FLOAT_EQ(b->transform().position().y, height) << c.what << " at " << at << " s";
    }
    EXPECT_EQ(b->transform().position().x, 3) << c.what;
  }
}

TEST_F(PropsTest, ChoicesAmongPreparedObjects) {
  // Stored before the scene is built, so the choice made at start already sees it; index 2 is the
  // one auto expected to show.
  store.setInt(rickshaw::key::currentPlayer, 2);
  std::vector<rk::Ref<rk::SceneObject>> starts, autos;
  rk::Ref<rk::SceneObject> start, follower;
  startScene([&](rk::Engine& e) {
    // With one candidate a random pick has a single possible result, which makes it testable
    // without knowing the seed.
    auto& only = e.createObject("onlyStart");
    only.setActive(false);
    starts.push_back(rk::Ref(&only));
    e.createObject("pick").addComponent<rickshaw::takeStartPosition>().startingPos = starts;
    for (int i = 0; i < 6; ++i) {
      auto& a = e.createObject("auto" + std::to_string(i));
      a.setActive(false);
      autos.push_back(rk::Ref(&a));
    }
    e.createObject("extra").addComponent<rickshaw::extraAuto>().extraAutos = autos;
    auto& s = e.createObject("spawn");
    s.setTag("start");
    // The camera has no parent, so the world yaw of 90 copied into its local angles reads back as
    // 90.
    s.transform().setEulerAngles({0, 90, 0});
    start = rk::Ref(&s);
    auto& f = e.createObject("camera");
    f.addComponent<rickshaw::changePosition>();
    follower = rk::Ref(&f);
  });
  runner.frame();
  EXPECT_TRUE(starts[0]->activeSelf()) << "a single element is always the one shown";
  for (int i = 0; i < 6; ++i) EXPECT_EQ(autos[i]->activeSelf(), i == 2) << "auto " << i;
  EXPECT_EQ(follower->getComponent<rickshaw::changePosition>()->position, start);
  EXPECT_NEAR(follower->transform().localEulerAngles().y, 90, 1e-3);
}

TEST_F(PropsTest, ScrollingTexturesAndTheWaterfallSwitch) {
  auto water = std::make_shared<rk::Material>();
  rk::Ref<rickshaw::handleWaterFall> waterfalls;
  std::vector<rk::Ref<rk::SceneObject>> falls;
  startScene([&](rk::Engine& e) {
    addBodies(e);
    auto& scroll = e.createObject("canal").addComponent<rickshaw::ChangeOffset>();
    scroll._mat = water;
    scroll.isX = scroll.isY = true;
    scroll.speed = 2;
    for (const char* n : {"a", "both", "b"}) falls.push_back(rk::Ref(&e.createObject(n)));
    // "a" starts hidden and the other two visible, so each expected end state of "a", "both" and
    // "b" differs from its starting state.
    falls[0]->setActive(false);
    waterfalls = e.createObject("switch").addComponent<rickshaw::handleWaterFall>();
    waterfalls->waterfall_to_Active = {falls[0], falls[1]};
    waterfalls->waterfall_to_deActive = {falls[1], falls[2]};
  });
  runner.runFor(1);  // four frames of 0.25 s at speed 2: 0.05 per frame
  EXPECT_NEAR(water->mainTextureOffset.x, 0.2, 1e-5);
  // The y offset runs the opposite way to x, hence the minus sign for the same distance.
  EXPECT_NEAR(water->mainTextureOffset.y, -0.2, 1e-5);
  waterfalls->onTriggerEnter(*cart);
  EXPECT_FALSE(falls[0]->activeSelf());
  waterfalls->onTriggerEnter(*player);
  EXPECT_TRUE(falls[0]->activeSelf());
  EXPECT_FALSE(falls[1]->activeSelf()) << "an object on both lists ends hidden";
  EXPECT_FALSE(falls[2]->activeSelf());
}

// Adds a camera with a lens filter, a hidden group holding one drop, and the trigger that shows
// them. The tests vary only the delay before the drop falls.
class LensDropsTest : public PropsTest {
 protected:
  rk::Ref<rickshaw::dropsActivator> splash;
  rk::Ref<rickshaw::dropEffect> drop;
  rk::Ref<rk::LensFilter> filter;
  void build(float fallTime) {
    // fallTime is copied because it is a parameter of build and would be gone if the builder ran
    // after build returned.
    startScene([&, fallTime](rk::Engine& e) {
      addBodies(e);
      auto& cam = e.createObject("followCamera");
      filter = cam.addComponent<rk::LensFilter>();
      filter->setEnabled(false);
      auto& drops = e.createObject("drops", &cam);
      // The group starts hidden so that the splash is what shows the drop; dropEffect records its
      // start position and starts its fall timer on being shown.
      drops.setActive(false);
      auto& d = e.createObject("drop", &drops);
      d.transform().setLocalPosition({0, 1, 0});
      // Zero matches the default startSize, so the drop grows from nothing and returns to the same
      // size after its fall.
      d.transform().setLocalScale({0, 0, 0});
      drop = d.addComponent<rickshaw::dropEffect>();
      drop->fall_time = fallTime;
      drop->fall_speed = 1;
      drop->finalPosition = {0, -1, 0};
      drop->finalSize = {0.2f, 0.2f, 0.2f};
      drop->sizeUpTime = 0.4f;
      splash = e.createObject("canalSplash").addComponent<rickshaw::dropsActivator>();
      splash->drops = rk::Ref(&drops);
      splash->followCam = rk::Ref(&cam);
    });
    runner.frame();
  }
};

TEST_F(LensDropsTest, OnlyThePlayerSplashesTheLensAndTheSplashFadesAndEnds) {
  build(1);
  splash->onTriggerEnter(*cart);
  EXPECT_FALSE(filter->enabled());
  EXPECT_FALSE(splash->drops->activeSelf());
  // Nothing may be left scheduled either, or the cart would still cause a change four seconds
  // later.
  EXPECT_FALSE(splash->isInvoking("hideDrops"));
  splash->onTriggerEnter(*player);
  EXPECT_TRUE(filter->enabled());
  EXPECT_EQ(filter->dropSizeX, 1);
  EXPECT_EQ(filter->dropSizeY, 0.5f);
  EXPECT_TRUE(splash->drops->activeSelf());
  // At two seconds hideEffect only weakens the filter; it stays enabled until hideDrops runs at
  // four.
  runner.runFor(2);
  EXPECT_FLOAT_EQ(filter->speed, 0.2f);
  EXPECT_FLOAT_EQ(filter->dropSizeX, 0.2f);
  EXPECT_TRUE(filter->enabled());
  runner.runFor(2);
  EXPECT_FALSE(filter->enabled());
  EXPECT_FALSE(splash->drops->activeSelf());
}

TEST_F(LensDropsTest, ADropSwellsFallsAfterItsTimeAndIsPutBackAtItsStart) {
  build(1);
  splash->onTriggerEnter(*player);
  runner.runFor(0.5);
  // The scale moves along the diagonal, so its length grows by 0.4 × 0.5 = 0.2. The full size has
  // length 0.2 × √3, about 0.35, and is not reached yet.
  EXPECT_NEAR(glm::length(drop->transform().localScale()), 0.2, 1e-5) << "0.4 a second";
  EXPECT_FALSE(drop->fall);
  runner.runFor(0.75);
  EXPECT_TRUE(drop->fall);
  // One falling frame is enough to see this: a quarter of the way from 1 to -1 gives 0.5.
  EXPECT_LT(drop->transform().localPosition().y, 1);
  // This ends 3.25 s after the splash, before the group is hidden at 4 s, so the reset seen here
  // comes from the drop's own timer.
  runner.runFor(2);
  EXPECT_FALSE(drop->fall);
  EXPECT_EQ(drop->transform().localPosition(), rk::Vec3(0, 1, 0));
}

TEST_F(LensDropsTest, DropsThatWouldFallAfterFourSecondsAreHiddenFirst) {
  // The delay is half a second longer than the four seconds after which hideDrops runs.
  build(4.5f);
  splash->onTriggerEnter(*player);
  runner.runFor(4);
  EXPECT_FALSE(splash->drops->activeSelf());
  EXPECT_EQ(drop->transform().localPosition(), rk::Vec3(0, 1, 0)) << "it never fell";
}

}  // namespace
}  // namespace rktest
