// Pedestrians that fall and get up or wait, traffic stop volumes with their shared flag and
// real-time holds, wheel spin and the walker, driven through the behaviours' own hooks.
#include <cstring>
#include <string>
#include <vector>

#include "app/host/ClassWideSlots.h"
#include "platform/Animation.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"
#include "tests/engine/EngineFixture.h"
#include "world/civiliansScript.h"
#include "world/civiliansStopScript.h"
#include "world/navmesMover.h"
#include "world/trigger.h"
#include "world/wheelrotate.h"

namespace rktest {
namespace {

using rickshaw::trigger;

// A body of the given tag with a collider, and optionally a path mover, clip animation and a
// wheel.
struct Body {
  rk::Ref<rk::SceneObject> object;
  rk::Ref<rk::BoxCollider> box;
  rk::Ref<rk::PathMover> mover;
  rk::Ref<rk::ClipAnimation> clips;
  rk::Ref<rickshaw::wheelrotate> wheel;
};

Body makeBody(rk::Engine& e, const std::string& name, const std::string& tag, bool moving) {
  Body b;
  auto& o = e.createObject(name);
  o.setTag(tag);
  b.object = rk::Ref(&o);
  b.box = o.addComponent<rk::BoxCollider>();
  if (!moving) return b;
  b.mover = o.addComponent<rk::PathMover>();
  b.clips = o.addComponent<rk::ClipAnimation>();
  auto& w = e.createObject("wheel", &o).addComponent<rickshaw::wheelrotate>();
  w.Xaxis = true;
  w.speed = 90;
  b.wheel = rk::Ref(&w);
  return b;
}

class PedestrianTest : public EngineTest {
 protected:
  Body walker, car;
  rk::Ref<rickshaw::civiliansScript> falls;
  void SetUp() override {
    startScene([&](rk::Engine& e) {
      walker = makeBody(e, "walker", "People", true);
      falls = walker.object->addComponent<rickshaw::civiliansScript>();
      car = makeBody(e, "car", "", false);
    });
    runner.frame();
  }
  // Clip changes are counted, so replays of the same clip show.
  struct Clip {
    std::string name;
    int plays;
  };
  Clip clip() { return {walker.clips->current(), walker.clips->playCount()}; }
};

TEST_F(PedestrianTest, EachExitRunsAFullGetUpSequenceThatIsNeverCancelled) {
  falls->onTriggerEnter(*car.box);
  EXPECT_EQ(walker.clips->current(), "fall");
  EXPECT_FLOAT_EQ(walker.clips->lastFade(), 0.3f);
  EXPECT_TRUE(walker.mover->paused);
  falls->onTriggerExit(*car.box);  // exit at 0
  runner.runFor(1);
  falls->onTriggerEnter(*car.box);
  falls->onTriggerExit(*car.box);  // exit at 1: falls again, gets up on its own schedule
  // {seconds after the first exit, clip, plays so far, mover paused}
  struct Step {
    double at;
    const char* clip;
    int plays;
    bool paused;
  };
  const std::vector<Step> timeline = {{1.75, "fall", 2, true}, {2.0, "stand", 3, true},
                                      {3.0, "stand", 4, true}, {4.75, "stand", 4, true},
                                      {5.0, "walk", 5, false}, {6.0, "walk", 6, false},
                                      {9.0, "walk", 6, false}};
  const double exit = engine.time().gameTime() - 1;
  for (const Step& s : timeline) {
    while (engine.time().gameTime() < exit + s.at - 1e-9) runner.frame();
    EXPECT_EQ(walker.clips->current(), s.clip) << "at " << s.at << " s";
    EXPECT_EQ(walker.clips->playCount(), s.plays) << "at " << s.at << " s";
    EXPECT_EQ(walker.mover->paused, s.paused) << "at " << s.at << " s";
  }
}

TEST_F(PedestrianTest, AWalkerWaitsWhileSomethingStaysInItsVolumeOnAChild) {
  auto& volume = engine.createObject("ahead", &*walker.object);
  auto& waits = volume.addComponent<rickshaw::civiliansStopScript>();
  waits.onTriggerStay(*car.box);
  EXPECT_EQ(walker.clips->current(), "idle");
  EXPECT_TRUE(walker.mover->paused);
  waits.onTriggerExit(*car.box);
  runner.runFor(1.75);
  EXPECT_TRUE(walker.mover->paused);
  runner.runFor(0.25);
  EXPECT_FALSE(walker.mover->paused);
  EXPECT_EQ(walker.clips->current(), "walk");
  EXPECT_FLOAT_EQ(walker.clips->lastFade(), 0.2f);
}

// The volume's own clips and mover, when it has them, come before its walker's, as in
// getComponentInParent.
TEST_F(PedestrianTest, AVolumeWithClipsAndAMoverOfItsOwnStopsThoseFirst) {
  auto& volume = engine.createObject("ahead", &*walker.object);
  auto& ownClips = volume.addComponent<rk::ClipAnimation>();
  auto& waits = volume.addComponent<rickshaw::civiliansStopScript>();
  auto& ownMover = volume.addComponent<rk::PathMover>();
  const int walkerPlays = walker.clips->playCount();
  waits.onTriggerStay(*car.box);
  EXPECT_EQ(ownClips.current(), "idle");
  EXPECT_TRUE(ownMover.paused);
  EXPECT_EQ(walker.clips->playCount(), walkerPlays);
  EXPECT_FALSE(walker.mover->paused);
}

class TrafficTest : public EngineTest {
 protected:
  Body player, bus, taxi, walker, kerb;
  rk::Ref<trigger> busStop, kerbStop;
  void SetUp() override {
    rickshaw::host::resetClassWideSlots();
    startScene([&](rk::Engine& e) {
      player = makeBody(e, "player", "Player", false);
      bus = makeBody(e, "bus", "stoptrafic", true);
      bus.box->isTrigger = true;
      busStop = bus.object->addComponent<trigger>();
      taxi = makeBody(e, "taxi", "stoptrafic", true);
      walker = makeBody(e, "walker", "People", true);
      kerb = makeBody(e, "kerb", "", false);  // a stop volume with no path mover of its own
      kerb.box->isTrigger = true;
      auto& w = e.createObject("wheel", &*kerb.object).addComponent<rickshaw::wheelrotate>();
      w.Xaxis = true;
      kerb.wheel = rk::Ref(&w);
      kerbStop = kerb.object->addComponent<trigger>();
    });
    runner.frame();
  }
  void TearDown() override { rickshaw::host::resetClassWideSlots(); }
};

TEST_F(TrafficTest, ThePlayerIntoAVolumeWithNoPathMoverOnlySetsTheFlagAndStopsTheWheels) {
  kerbStop->onTriggerEnter(*player.box);
  EXPECT_TRUE(trigger::stopPlz);
  EXPECT_FALSE(kerb.wheel->enabled());
  EXPECT_TRUE(kerb.box->enabled());
  EXPECT_FALSE(kerbStop->isInvoking("hideCollider"));
}

// The flag is one for every volume, and clears 3 to 5 s of real time after the player has left,
// also while the game is paused.
TEST_F(TrafficTest, StopPlzIsSharedAcrossVolumesAndHeldThreeToFiveRealSeconds) {
  kerbStop->onTriggerEnter(*player.box);
  busStop->onTriggerEnter(*taxi.box);
  EXPECT_TRUE(taxi.mover->paused);
  EXPECT_FALSE(taxi.wheel->enabled());
  EXPECT_FALSE(busStop->isInvoking("hideCollider")) << "the player is in a stop volume";
  kerbStop->onTriggerExit(*player.box);
  engine.time().setTimeScale(0);
  runner.runFor(2.75);
  EXPECT_TRUE(trigger::stopPlz);
  runner.runFor(2.5);
  EXPECT_FALSE(trigger::stopPlz);
  EXPECT_TRUE(kerb.wheel->enabled());
  busStop->onTriggerEnter(*taxi.box);
  EXPECT_TRUE(busStop->isInvoking("hideCollider"));
}

TEST_F(TrafficTest, HeldTrafficGoesThreeToFiveRealSecondsAfterLeaving) {
  busStop->onTriggerEnter(*player.box);
  EXPECT_TRUE(bus.mover->paused);
  EXPECT_FALSE(bus.wheel->enabled());
  busStop->onTriggerExit(*player.box);
  runner.runFor(2.75);
  EXPECT_TRUE(bus.mover->paused);
  runner.runFor(2.5);
  EXPECT_FALSE(bus.mover->paused);
  EXPECT_TRUE(bus.wheel->enabled());
  EXPECT_FALSE(trigger::stopPlz);
}

// A held vehicle's volume switches off after 1 s, and the volume's own vehicle (it is tagged
// "stoptrafic") resumes 3 to 5 s later; the held one goes 3 to 5 s after it has left.
TEST_F(TrafficTest, TrafficMeetingTrafficHidesTheVolumeAndBothGoAgain) {
  bus.mover->pause();
  busStop->onTriggerEnter(*taxi.box);
  EXPECT_TRUE(taxi.mover->paused);
  runner.runFor(1);
  EXPECT_FALSE(bus.box->enabled());
  runner.runFor(5);
  EXPECT_TRUE(bus.box->enabled());
  EXPECT_FALSE(bus.mover->paused);
  EXPECT_TRUE(taxi.mover->paused);
  busStop->onTriggerExit(*taxi.box);
  runner.runFor(5.25);
  EXPECT_FALSE(taxi.mover->paused);
  EXPECT_TRUE(taxi.wheel->enabled());
}

TEST_F(TrafficTest, PedestriansWaitInAVolumeAndAreLeftWhereTheyWereHit) {
  busStop->onTriggerEnter(*walker.box);
  EXPECT_TRUE(walker.mover->paused);
  EXPECT_EQ(walker.clips->current(), "idle");
  busStop->onTriggerExit(*walker.box);
  EXPECT_FALSE(walker.mover->paused);
  EXPECT_EQ(walker.clips->current(), "walk");

  auto& arm = engine.createObject("arm", &*walker.object).addComponent<rk::BoxCollider>();
  arm.object().setTag("People");
  busStop->onCollisionEnter({.other = rk::Ref<rk::Collider>(&arm)});
  EXPECT_FALSE(walker.clips->enabled());
  EXPECT_FALSE(walker.mover->enabled());
  busStop->onCollisionEnter({.other = rk::Ref<rk::Collider>(&*taxi.box)});
  EXPECT_TRUE(taxi.mover->enabled());
}

class WheelTest : public EngineTest {};

TEST_F(WheelTest, WheelsSpinAboutTheirAxesEachPhysicsStepUnlessInFixedUpdate) {
  rk::Ref<rickshaw::wheelrotate> spinning, held;
  startScene([&](rk::Engine& e) {
    spinning = e.createObject("front").addComponent<rickshaw::wheelrotate>();
    spinning->Xaxis = true;
    spinning->speed = 45;
    held = e.createObject("rear").addComponent<rickshaw::wheelrotate>();
    held->Xaxis = held->Yaxis = true;
    held->speed = 45;
    held->IsInFixedUpdate = true;
  });
  runner.runFor(1);
  EXPECT_NEAR(spinning->transform().localEulerAngles().x, 45, 0.5);
  EXPECT_EQ(held->transform().localRotation(), rk::Quat(1, 0, 0, 0));
}

// A vehicle's wheels start alike and turn alike, so a wheel takes the turn worked out for the one
// before it. Alike, unalike, held and sped up, each ends up as turning it by hand would, to the
// bit.
TEST_F(WheelTest, WheelsSpunAlikeOrNotTurnAsTurningThemByHandWouldToTheBit) {
  struct Wheel {
    rk::Ref<rickshaw::wheelrotate> spun;
    rk::Ref<rk::SceneObject> byHand;
  };
  struct Case {
    bool x, y, z;
    float speed, startYaw;
  };
  const Case cases[] = {{true, false, false, 600, 0},   {true, false, false, 600, 0},
                        {true, false, false, 600, 180}, {true, false, false, 600, 0},
                        {false, true, true, 33.3f, 0},  {true, true, true, -75, 12.5f},
                        {true, false, false, 600, 0}};
  std::vector<Wheel> wheels;
  startScene([&](rk::Engine& e) {
    for (const Case& c : cases) {
      auto& w = e.createObject("wheel").addComponent<rickshaw::wheelrotate>();
      w.Xaxis = c.x;
      w.Yaxis = c.y;
      w.Zaxis = c.z;
      w.speed = c.speed;
      w.transform().setLocalEulerAngles({0, c.startYaw, 0});
      auto& hand = e.createObject("byHand");
      hand.transform().setLocalEulerAngles({0, c.startYaw, 0});
      wheels.push_back({rk::Ref(&w), rk::Ref(&hand)});
    }
  });
  rk::HeadlessRunner oneStep{engine, 0.02};  // a physics step a frame
  for (int step = 0; step < 200; ++step) {
    if (step == 50) wheels[1].spun->IsInFixedUpdate = true;  // held at a stop
    if (step == 90) wheels[1].spun->IsInFixedUpdate = false;
    if (step == 120) wheels[3].spun->speed = 610;
    for (const Wheel& w : wheels) {
      const rickshaw::wheelrotate& spun = *w.spun;
      if (spun.IsInFixedUpdate) continue;
      const float degrees = spun.speed * engine.time().fixedDeltaTime();
      rk::Transform& t = w.byHand->transform();
      if (spun.Xaxis) t.rotateLocal(rk::kRight, degrees);
      if (spun.Yaxis) t.rotateLocal(rk::kWorldUp, degrees);
      if (spun.Zaxis) t.rotateLocal(rk::kForward, degrees);
    }
    oneStep.frame();
    for (std::size_t i = 0; i < wheels.size(); ++i) {
      const rk::Quat got = wheels[i].spun->transform().localRotation(),
                     want = wheels[i].byHand->transform().localRotation();
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "wheel " << i << ", step " << step;
    }
  }
}

TEST_F(WheelTest, AWalkerIsSentToItsDestinationWalking) {
  rk::Ref<rickshaw::navmesMover> walker;
  startScene([&](rk::Engine& e) {
    auto& goal = e.createObject("goal");
    goal.transform().setPosition({12, 0, -3});
    auto& o = e.createObject("walker");
    o.addComponent<rk::NavAgent>();
    walker = o.addComponent<rickshaw::navmesMover>();
    walker->destination = rk::Ref(&goal);
    walker->myAnim = o.addComponent<rk::Animator>();
  });
  runner.frame();
  EXPECT_EQ(walker->object().getComponent<rk::NavAgent>()->destination(), rk::Vec3(12, 0, -3));
  EXPECT_EQ(walker->myAnim->getInteger("state"), 1);
}

}  // namespace
}  // namespace rktest
