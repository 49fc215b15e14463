// The living city: traffic lapping the ring road and stopping for the rickshaw, pedestrians that
// fall when run into and strollers that wait for each other, the day-night cycle with rain and the
// headlight, and the splash on the lens by the canal.
#include "app/GameScenes.h"
#include "platform/Animation.h"
#include "platform/Navigation.h"
#include "platform/Render.h"
#include "tests/rides/RideHarness.h"
#include "world/trigger.h"
#include "world/wheelrotate.h"

namespace rktest {
namespace {

using rickshaw::gameplay;
using rickshaw::menuManager;

// Loads the game's city, steps time and checks what traffic, pedestrians, weather and camera do
// when left alone or when the rickshaw is put in their way. SetUp resets the statics that outlive
// a single test before it starts the engine, so each test begins from the same state. Tests that
// need the rickshaw call handOver() first, which waits until it is active, and then place it with
// putRickshaw(). Results are read from positions, the current clip and the paused flag after a set
// stretch of time.
class LivingCityTest : public RideHarness {
 protected:
  void SetUp() override {
    menuManager::freeMode = false;
    gameplay::isRestart = false;
    rickshaw::trigger::stopPlz = false;
    // Stored before the engine starts; the dusk test relies on this choice when it expects the
    // headlight on rickshaw2 and not on rickshaw0.
    store.setInt("currentPlayer", 2);
    menuManager::levelNum = 0;
    startEngine("", [](rk::Engine& e) { rickshaw::app::addGameScenes(e); });
    loadCity();
  }
  void TearDown() override {
    // The flag is static, so a test that stops while a car is held would otherwise pass it on to
    // whatever runs next.
    rickshaw::trigger::stopPlz = false;
    RideHarness::TearDown();
  }
  void handOver() {
    level().skip();
    until([&] { return rickshaw().activeSelf(); }, "the hand-over");
  }
  std::vector<rk::SceneObject*> children(const std::string& path) {
    std::vector<rk::SceneObject*> out;
    for (const auto& c : at(path).children()) out.push_back(c.get());
    return out;
  }
  // Height is left out, so the 0.3 by which the rickshaw is lifted, or a rise in the ground, does
  // not count as distance.
  static float flatDistance(rk::Vec3 a, rk::Vec3 b) {
    return glm::length(rk::Vec2(a.x - b.x, a.z - b.z));
  }
  // Puts the rickshaw somewhere, at rest, as only a test can.
  void putRickshaw(rk::Vec3 at) {
    rickshaw().transform().setPosition(at);
    rickshaw().getComponent<rk::Rigidbody>()->setVelocity({0, 0, 0});
  }
};

TEST_F(LivingCityTest, TrafficLapsTheRingWhileStrollersWaitForEachOtherAndWalkersArrive) {
  std::map<std::string, rk::Vec3> start;
  for (auto* car : children("traffic")) start[car->name()] = car->transform().position();
  std::map<rk::SceneObject*, rk::Vec3> people;
  for (auto& p : engine.findAllWithTag("People")) people[p.get()] = p->transform().position();
  ASSERT_GE(people.size(), 12u);
  std::set<std::string> waited;
  // The condition returns false each time, so the run lasts its full 40 seconds; the lambda is
  // there to note, as time passes, which strollers are seen idle.
  runner.runUntil(
      [&] {
        for (auto* s : children("pedestrians/park"))
          if (auto clips = s->getComponent<rk::ClipAnimation>();
              clips && clips->current() == "idle")
            waited.insert(s->name());
        return false;
      },
      40);
  for (auto* car : children("traffic")) {
    const rk::Vec3 p = car->transform().position();
    // This is the straight line from the start, not the way driven, so a car that had just closed
    // a lap would measure close to 0.
    EXPECT_GT(flatDistance(p, start[car->name()]), 100) << car->name() << " has not driven on";
    // On a square ring around the origin the larger of |x| and |z| is constant along a lane: (157,
    // 20) and (-60, 157) both give 157. The two lanes lie at 157 and 163.
    const float ring = std::max(std::abs(p.x), std::abs(p.z));
    EXPECT_TRUE(std::abs(ring - 157) < 0.1f || std::abs(ring - 163) < 0.1f)
        << car->name() << " left its lane: " << p.x << ", " << p.z;
  }
  EXPECT_FALSE(waited.empty()) << "no stroller ever waited for another";
  for (const auto& [person, from] : people)
    EXPECT_GT(flatDistance(person->transform().position(), from), 10)
        << person->path() << " is stuck";
  for (const char* walker : {"walkerToBench", "walkerToFountain"}) {
    auto& w = at(std::string("pedestrians/park/") + walker);
    const rk::Vec3 goal = w.getComponent<rk::NavAgent>()->destination();
    EXPECT_LT(flatDistance(w.transform().position(), goal), 1.0f) << walker;
  }
}

TEST_F(LivingCityTest, ACarWaitsForTheRickshawInFrontAndGoesThreeToFiveSecondsAfterIt) {
  handOver();
  auto& car = at("traffic/car1");
  auto mover = car.getComponent<rk::PathMover>();
  runner.runFor(0.5);
  // Five units ahead along the car's own heading, so the place is right whichever side of the ring
  // the car has reached.
  putRickshaw(car.transform().position() + car.transform().forward() * 5.0f + rk::Vec3{0, 0.3f, 0});
  runner.runFor(1);
  EXPECT_TRUE(mover->paused);
  EXPECT_TRUE(rickshaw::trigger::stopPlz);
  for (auto& wheel : car.getComponentsInChildren<rickshaw::wheelrotate>())
    EXPECT_FALSE(wheel->enabled());
  const rk::Vec3 held = car.transform().position();
  runner.runFor(3);
  EXPECT_EQ(car.transform().position(), held);
  putRickshaw({-3, 0.3f, -110});  // back on the avenue, out of the way
  // The wait may last from 3 to 5 seconds. At 2.9 s the car must still stand, and at 2.9 + 2.2 =
  // 5.1 s it must be off again, which leaves 0.1 s of slack at both ends.
  runner.runFor(2.9);
  EXPECT_TRUE(mover->paused);
  runner.runFor(2.2);
  EXPECT_FALSE(mover->paused);
  EXPECT_FALSE(rickshaw::trigger::stopPlz);
  runner.runFor(1);
  EXPECT_GT(flatDistance(car.transform().position(), held), 3);
}

TEST_F(LivingCityTest, APedestrianRunIntoFallsGetsUpAndWalksOn) {
  handOver();
  auto& walker = at("pedestrians/courts1");
  auto clips = walker.getComponent<rk::ClipAnimation>();
  putRickshaw(walker.transform().position() + rk::Vec3{0, 0.3f, 0});
  runner.runFor(0.1);
  EXPECT_EQ(clips->current(), "fall");
  EXPECT_TRUE(walker.getComponent<rk::PathMover>()->paused);
  putRickshaw({-3, 0.3f, -110});
  runner.runFor(0.1);
  // Both times below count from here, once the rickshaw is gone: up after 2 seconds and walking
  // after 5, so the walker stands for about 3.
  const double left = now();
  until([&] { return clips->current() == "stand"; }, "getting up", 3);
  EXPECT_NEAR(now() - left, 2, 0.1);
  until([&] { return clips->current() == "walk"; }, "walking on", 4);
  EXPECT_NEAR(now() - left, 5, 0.1);
  EXPECT_FALSE(walker.getComponent<rk::PathMover>()->paused);
}

TEST_F(LivingCityTest, TheLevelOpensAtDuskInTheRainWithTheHeadlightOnAndTheCanalSplashesTheLens) {
  runner.runFor(0.5);
  EXPECT_TRUE(shown("props/rain"));
  EXPECT_TRUE(shown("rickshaws/rickshaw2/headlight") || !shown("rickshaws/rickshaw2"));
  // The line above also accepts a rickshaw that is still hidden before the hand-over; activeSelf
  // ignores the parents and so checks the headlight's own switch in either case.
  EXPECT_TRUE(at("rickshaws/rickshaw2/headlight").activeSelf());
  EXPECT_FALSE(at("rickshaws/rickshaw0/headlight").activeSelf());
  const rk::RenderSettings& lighting = engine.renderSettings();
  EXPECT_NE(lighting.fogColor, (rk::Color{0.85f, 0.8f, 0.7f, 1})) << "still the file's fog";
  ASSERT_TRUE(lighting.skybox);
  // Strictly between 0 and 1 means the sky is part way from one look to the other, as dusk should
  // be.
  EXPECT_GT(lighting.skybox->floats["_Blend"], 0);
  EXPECT_LT(lighting.skybox->floats["_Blend"], 1);

  handOver();
  auto filter = at("followCamera").getComponent<rk::LensFilter>();
  EXPECT_FALSE(filter->enabled());
  putRickshaw({160, 0.3f, -40});
  runner.runFor(0.1);
  EXPECT_TRUE(filter->enabled());
  EXPECT_TRUE(shown("followCamera/drops"));
  // The test leaves the rickshaw where it is, so the splash has to end by itself, at most 4.1
  // seconds after the move.
  runner.runFor(4);
  EXPECT_FALSE(filter->enabled());
  EXPECT_FALSE(shown("followCamera/drops"));
}

}  // namespace
}  // namespace rktest
