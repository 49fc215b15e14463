// The highway and the offroad tracks as the game registers them: every career level follows the
// level rules and its route lines keep to the roads; highway free mode pays nothing at a drop and
// ends at a parking slot; a finished last level goes back to the menu's level list; a minute of
// driving burns the scene's share of the tank; and the rickshaw takes the offroad tracks'
// steepest slope and sharpest camber.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/host/GameScenes.h"
#include "app/play/CareerSelection.h"
#include "level/completeScript.h"
#include "level/levelFail.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "rides/activePickUpPoint.h"
#include "rides/drawPath.h"
#include "state/sceneNames.h"
#include "tests/rides/RideHarness.h"
#include "tests/rides/SceneQueries.h"

namespace rktest {
namespace {

using rickshaw::gameplay;
using rickshaw::menuManager;
namespace scene = rickshaw::scene;

class TracksTest : public RideHarness {
 protected:
  bool physics = true;
  std::string name;  // the scene played
  void SetUp() override {
    store.setInt("cash", 1000);
    store.setInt("currentPlayer", 0);
    startEngine(
        "",
        [](rk::Engine& e) {
          rickshaw::app::addGameScenes(e);
          e.scenes().add(scene::mainmenu, [](rk::Engine&) {});
        },
        physics);
  }
  // As the menu leaves the selection for a career level, unlocked in the store.
  void select(const std::string& sceneName, int levelIndex) {
    name = sceneName;
    levelPath = "levels/level" + std::to_string(levelIndex);
    rickshaw::play::selectCareerLevel(name, levelIndex);
    store.setInt(rickshaw::play::unlockKeyOf(name), levelIndex);
  }
  void load() { loadScene(name); }
  // The drivable rickshaw takes the parked copy's place.
  void handOver() {
    level().skip();
    until([&] { return rickshaw().activeSelf(); }, "the hand-over");
    until([&] { return shown("Canvas/gamePlayPanel"); }, "the driving interface", 5);
  }
  void press(const std::string& path) {
    for (const auto& c : at(path).components())
      if (auto* b = dynamic_cast<rk::Button*>(c.get())) {
        EXPECT_TRUE(b->press()) << path;
      }
  }
  void answerCall() {
    until([&] { return shown("Canvas/call/screenPhone"); }, "the phone call", 1);
    press("Canvas/call/screenPhone");
    until([&] { return shown("followCamera"); }, "the driving view", 8);
  }
  // Every ride of the shown level (or free mode), then its parking slot when it has one.
  void playThrough() {
    const auto drops = componentsUnder<rickshaw::readyToGo>(at(levelPath));
    for (std::size_t k = 1; k <= drops.size(); ++k) {
      if (k > 1) answerCall();
      board(std::to_string(k));
      dropOff(std::to_string(k));
    }
    if (engine.findByPath(levelPath + "/parkingSlot")) {
      EXPECT_EQ(tip(), rickshaw::readyToGo::kPark);
      driveInto(levelPath + "/parkingSlot/volume");
    }
    until([&] { return shown("Canvas/victory"); }, "the victory display", 4);
    until([&] { return shown("Canvas/completePanel"); }, "the complete panel", 6);
  }
};

// The scenes' set-up and data, read without the physics layer.
class TracksDataTest : public TracksTest {
 protected:
  TracksDataTest() { physics = false; }
};

// What a career's levels are made of.
struct Career {
  const char* scene;
  std::vector<int> rides;           // per level index
  int parkFrom;                     // the first level won at a parking slot
  const char* roads;                // its children are the roads, drawn as scaled boxes
  float shortestRide, longestRide;  // metres of a ride along its line
};

const Career kHighway{
    scene::highway, {1, 1, 1, 1, 2, 2, 2, 2, 2, 2}, 5, "highway/roads", 500, 2000};
const Career kOffroad{scene::offroad, {1, 1, 2, 2, 2}, 2, "offroad/tracks", 250, 450};

std::string nameOf(const ::testing::TestParamInfo<Career>& p) {
  return p.param.scene;
}
void PrintTo(const Career& c, std::ostream* os) {
  *os << c.scene;
}

class CareerDataTest : public TracksDataTest, public ::testing::WithParamInterface<Career> {};

TEST_P(CareerDataTest, EveryLevelFollowsTheLevelRules) {
  const Career& c = GetParam();
  const int count = static_cast<int>(c.rides.size());
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("level index " + std::to_string(i));
    select(c.scene, i);
    load();
    runner.frame();
    ASSERT_EQ(level().levels.size(), c.rides.size());
    for (int j = 0; j < count; ++j)
      EXPECT_EQ(shown("levels/level" + std::to_string(j)), i == j) << "level object " << j;
    rk::SceneObject& lvl = at(levelPath);
    const auto pickups = componentsUnder<rickshaw::readyToSit>(lvl);
    const auto drops = componentsUnder<rickshaw::readyToGo>(lvl);
    const auto slots = componentsUnder<rickshaw::completeScript>(lvl);
    ASSERT_EQ(pickups.size(), static_cast<std::size_t>(c.rides[i]));
    ASSERT_EQ(drops.size(), pickups.size());
    EXPECT_EQ(slots.size(), i >= c.parkFrom ? 1u : 0u) << "the later levels end at a slot";
    // The chain: pickup k shows drop k, drop k shows pickup k + 1, the last the slot or nothing.
    for (std::size_t k = 0; k < drops.size(); ++k) {
      EXPECT_EQ(pickups[k]->dropPoint.get(), drops[k]->object().parent().get());
      EXPECT_EQ(drops[k]->isLast, k + 1 == drops.size());
      if (k + 1 < drops.size()) {
        EXPECT_EQ(drops[k]->completePoint.get(), pickups[k + 1]->object().parent().get());
      } else if (!slots.empty()) {
        EXPECT_EQ(drops[k]->completePoint.get(), slots[0]->object().parent().get());
      }
    }
    const bool refuelFirst = i >= 2;
    EXPECT_EQ(shown(levelPath + "/pickup1"), !refuelFirst) << "the first pickup waits for a refuel";
    const auto reveal = componentsUnder<rickshaw::activePickUpPoint>(lvl);
    ASSERT_EQ(reveal.size(), refuelFirst ? 1u : 0u);
    if (refuelFirst) {
      EXPECT_EQ(reveal[0]->pickPoint.get(), pickups[0]->object().parent().get());
      EXPECT_LE(level().fuelImg->fillAmount, 0.75f) << "the pump opens its offer";
    } else {
      EXPECT_EQ(level().fuelImg->fillAmount, 1.0f);
    }
    EXPECT_EQ(engine.findAllWithTag("target").size(), 1u) << "one target for the arrow";
    EXPECT_EQ(engine.findAllWithTag("path").size(), 1u) << "one route line";
    // A railing is down exactly where one of the level's fail volumes lies behind it.
    std::vector<Box> hazards;
    for (auto* h : componentsUnder<rickshaw::levelFail>(lvl))
      hazards.emplace_back(*h->object().getComponent<rk::BoxCollider>());
    for (const Box& wall : solids(engine)) {
      if (!wall.owner->name().ends_with("Railing")) continue;
      const rk::Vec3 middle = wall.owner->transform().position();
      const bool behind = std::any_of(hazards.begin(), hazards.end(),
                                      [&](const Box& h) { return h.containsFlat(middle, 12); });
      EXPECT_EQ(wall.owner->activeInHierarchy(), !behind) << wall.owner->path();
    }
  }
}

// Every stage's line starts where the stage before it ended (or at the pump that revealed its
// pickup) and ends at its own stop; each point along it lies on a road, clear of every solid and
// of the level's fail volumes. Rides are as long as the career says, and a level's rides add up
// to more than the level's before. Prints the length of each stage.
TEST_P(CareerDataTest, RouteLinesKeepToTheRoads) {
  const Career& c = GetParam();
  select(c.scene, 0);
  load();
  std::vector<Box> roads;
  for (const auto& road : at(c.roads).children()) roads.emplace_back(*road);
  ASSERT_FALSE(roads.empty());
  std::vector<std::string> owners;
  for (std::size_t i = 0; i < c.rides.size(); ++i)
    owners.push_back("levels/level" + std::to_string(i));
  if (engine.findByPath("freeModeLevel")) owners.push_back("freeModeLevel");
  std::printf("%-14s %-12s %8s\n", "level", "stage", "metres");
  float ridesBefore = 0;
  for (const std::string& owner : owners) {
    SCOPED_TRACE(owner);
    rk::SceneObject& lvl = at(owner);
    std::vector<Box> walls = solids(engine);
    for (auto* h : componentsUnder<rickshaw::levelFail>(lvl))
      walls.emplace_back(*h->object().getComponent<rk::BoxCollider>());
    const rk::SceneObject* previousEnd = engine.findByPath("intro/parked/parked0").get();
    float rides = 0;
    for (auto* route : componentsUnder<rickshaw::drawPath>(lvl)) {
      const std::string stage = route->object().name();
      SCOPED_TRACE(stage);
      ASSERT_GE(route->checkpoints.size(), 2u);
      const rk::SceneObject* first = route->checkpoints.front().get();
      if (first != previousEnd) {
        EXPECT_EQ(first->parent().get(), engine.findByPath("fuelStations").get());
      }
      const rk::Vec3 end = route->checkpoints.back()->transform().position();
      EXPECT_LT(glm::distance(end, route->object().transform().position()), 0.5f)
          << "the line ends at its own stop";
      float metres = 0;
      for (std::size_t k = 1; k < route->checkpoints.size(); ++k) {
        const rk::Vec3 a = route->checkpoints[k - 1]->transform().position();
        const rk::Vec3 b = route->checkpoints[k]->transform().position();
        const float length = glm::length(rk::Vec2(b.x - a.x, b.z - a.z));
        metres += length;
        for (float s = 0; s <= length; s += 1) {
          const rk::Vec3 p = a + (b - a) * (length > 0 ? s / length : 0.0f);
          EXPECT_TRUE(std::any_of(roads.begin(), roads.end(),
                                  [&](const Box& r) { return r.containsFlat(p); }))
              << "point (" << p.x << ", " << p.z << ") is off the road";
          for (const Box& w : walls)
            EXPECT_FALSE(w.containsFlat(p, 2))
                << "point (" << p.x << ", " << p.z << ") is at " << w.owner->path();
        }
      }
      if (stage.starts_with("drop")) {
        EXPECT_GE(metres, c.shortestRide);
        EXPECT_LE(metres, c.longestRide);
        rides += metres;
      }
      std::printf("%-14s %-12s %8.0f\n", owner.c_str(), stage.c_str(), metres);
      previousEnd = &route->object();
    }
    if (owner != "freeModeLevel") {
      EXPECT_GT(rides, ridesBefore) << "a level's rides are longer than the level's before";
      ridesBefore = rides;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tracks, CareerDataTest, ::testing::Values(kHighway, kOffroad), nameOf);

// Highway free mode: every ride along the whole highway, nothing paid at a drop, and the ride
// marked last sends the rickshaw to its parking slot.
TEST_F(TracksTest, HighwayFreeModePaysNothingAndEndsAtTheParkingSlot) {
  select(scene::highway, 0);
  menuManager::highwayFreeMode = true;
  menuManager::highwayMode = false;
  levelPath = "freeModeLevel";
  load();
  EXPECT_FALSE(shown("levels/level0"));
  handOver();
  EXPECT_TRUE(shown("rickshaws/rickshaw0/arrow"));
  const std::size_t rides = componentsUnder<rickshaw::readyToGo>(at(levelPath)).size();
  EXPECT_EQ(rides, 5u);
  board("1");
  dropOff("1");
  EXPECT_EQ(store.getInt("cash"), 1000) << "highway free mode pays nothing at a drop";
  EXPECT_TRUE(shown("freeModeLevel/pickup2"));
  for (std::size_t k = 2; k <= rides; ++k) {
    answerCall();
    board(std::to_string(k));
    dropOff(std::to_string(k));
  }
  EXPECT_EQ(store.getInt("cash"), 1000);
  EXPECT_EQ(tip(), rickshaw::readyToGo::kPark);
  EXPECT_TRUE(shown("freeModeLevel/parkingSlot"));
}

struct Next {
  const char* scene;
  int levelIndex;
  const char* loads;
};

void PrintTo(const Next& n, std::ostream* os) {
  *os << n.scene << " level index " << n.levelIndex;
}

class CareerEndTest : public TracksTest, public ::testing::WithParamInterface<Next> {};

// The last level of a career unlocks nothing more and "next" opens the menu's level list; the
// first levels go straight on.
TEST_P(CareerEndTest, NextAfterTheLevel) {
  const Next& n = GetParam();
  select(n.scene, n.levelIndex);
  load();
  handOver();
  if (n.levelIndex >= 2) {
    const auto* toPump = componentsUnder<rickshaw::drawPath>(at(levelPath + "/toPump")).front();
    driveInto(toPump->checkpoints.back()->path() + "/pumpVolume");
    until([&] { return shown("Canvas/fuelPanel"); }, "the fuel offer", 2);
    press("Canvas/fuelPanel/payBtn");
    until([&] { return shown(levelPath + "/pickup1"); }, "the pickup point after the refuel", 8);
  }
  playThrough();
  runner.runFor(3);
  const char* key = rickshaw::play::unlockKeyOf(n.scene);
  const int last = static_cast<int>(level().levels.size()) - 1;
  EXPECT_EQ(store.getInt(key), std::min(n.levelIndex + 1, last));
  press("Canvas/completePanel/nextBtn");
  runner.frame();
  EXPECT_EQ(engine.sceneName(), n.loads);
  EXPECT_EQ(menuManager::isNext, std::string(n.loads) == scene::mainmenu);
}

INSTANTIATE_TEST_SUITE_P(Tracks, CareerEndTest,
                         ::testing::Values(Next{scene::highway, 1, scene::highway},
                                           Next{scene::highway, 9, scene::mainmenu},
                                           Next{scene::offroad, 0, scene::offroad},
                                           Next{scene::offroad, 4, scene::mainmenu}),
                         [](const auto& p) {
                           return std::string(p.param.scene) + std::to_string(p.param.levelIndex);
                         });

struct Burn {
  const char* scene;
  float tankSeconds;  // of driving
};

void PrintTo(const Burn& b, std::ostream* os) {
  *os << b.scene;
}

class BurnTest : public TracksTest, public ::testing::WithParamInterface<Burn> {};

// A minute at full throttle from the stand, after the intro has handed the rickshaw over.
TEST_P(BurnTest, AMinuteOfDrivingBurnsTheScenesShareOfTheTank) {
  const Burn& b = GetParam();
  select(b.scene, 0);
  load();
  handOver();
  const float before = level().fuelImg->fillAmount;
  const rk::Vec3 start = rickshaw().transform().position();
  rk::VehicleController& vehicle = *level().myPlayer;
  vehicle.engineRunning = true;  // the player starts the engine
  vehicle.controls = {.throttle = 1, .steering = 0, .handbrake = 0};
  runner.runFor(60);
  EXPECT_TRUE(vehicle.engineRunning);
  EXPECT_GT(glm::distance(start, rickshaw().transform().position()), 100) << "it drove off";
  EXPECT_NEAR(before - level().fuelImg->fillAmount, 60 / b.tankSeconds, 0.002f);
}

INSTANTIATE_TEST_SUITE_P(PerScene, BurnTest,
                         ::testing::Values(Burn{scene::city, 200}, Burn{scene::highway, 300},
                                           Burn{scene::offroad, 250}),
                         [](const auto& p) { return std::string(p.param.scene); });

// Where along the offroad tracks the ground is steepest, along the way or across it.
struct Steepest {
  rk::Vec3 at{0, 0, 0};
  rk::Vec3 along{0, 0, 1};  // the track's way there, uphill for the slope
  float degrees = 0;
};

class OffroadTest : public TracksTest {
 protected:
  const rk::TerrainCollider* terrain = nullptr;
  Steepest slope, camber;

  float groundAt(float x, float z) const {
    const rk::Vec3 o = terrain->transform().position();
    return o.y + terrain->heightAt(x - o.x, z - o.z).value_or(0);
  }
  // Every metre of every track between its junctions ("a-b"), a few metres in from each end.
  void survey() {
    terrain = at("offroad/terrain").getComponent<rk::TerrainCollider>().get();
    ASSERT_NE(terrain, nullptr);
    for (const auto& track : at("offroad/tracks").children()) {
      const std::string ends = track->name();
      const auto dash = ends.find('-');
      if (dash == std::string::npos) continue;  // a lay-by
      const rk::Vec3 a = at("junctions/" + ends.substr(0, dash)).transform().position();
      const rk::Vec3 b = at("junctions/" + ends.substr(dash + 1)).transform().position();
      const rk::Vec3 u = glm::normalize(rk::Vec3(b.x - a.x, 0, b.z - a.z));
      const rk::Vec3 side{-u.z, 0, u.x};
      const float length = glm::length(rk::Vec2(b.x - a.x, b.z - a.z));
      for (float s = 4; s < length - 4; s += 1) {
        const rk::Vec3 p = a + u * s;
        const float rise = (groundAt(p.x + u.x, p.z + u.z) - groundAt(p.x - u.x, p.z - u.z)) / 2;
        const float lean =
            (groundAt(p.x + side.x, p.z + side.z) - groundAt(p.x - side.x, p.z - side.z)) / 2;
        const float up = glm::degrees(std::atan(std::abs(rise)));
        if (up > slope.degrees) slope = {p, rise >= 0 ? u : -u, up};
        const float across = glm::degrees(std::atan(std::abs(lean)));
        if (across > camber.degrees) camber = {p, u, across};
      }
    }
  }
  // The rickshaw standing still on the track `back` metres before `s.at`, facing its way there.
  rk::VehicleController& placeBefore(const Steepest& s, float back) {
    rk::VehicleController& v = *level().myPlayer;
    const rk::Vec3 p = s.at - s.along * back;
    rickshaw().transform().setPosition({p.x, groundAt(p.x, p.z) + 0.4f, p.z});
    rickshaw().transform().setRotation(rk::lookRotation(s.along));
    v.body()->setVelocity({0, 0, 0});
    v.engineRunning = true;
    v.controls = {.throttle = 0, .steering = 0, .handbrake = 1};
    runner.runFor(1);  // settle on the springs
    return v;
  }
  float passed(const Steepest& s) {
    return glm::dot(rickshaw().transform().position() - s.at, s.along);
  }
  // From `back` metres before the place at full throttle until `beyond` metres past it, within
  // 20 s; `look` is called at every frame on the way.
  bool driveThrough(const Steepest& s, float back, float beyond,
                    const std::function<void(rk::VehicleController&)>& look) {
    rk::VehicleController& v = placeBefore(s, back);
    v.controls = {.throttle = 1, .steering = 0, .handbrake = 0};
    return runner.runUntil(
        [&] {
          look(v);
          return passed(s) > beyond;
        },
        20);
  }
};

// The roughest ground the career drives: its steepest climb, taken from a standstill, and its
// sharpest camber, taken at full throttle, on three wheels all the way.
TEST_F(OffroadTest, TheRickshawClimbsTheSteepestSlopeAndStaysUpOnTheSharpestCamber) {
  select(scene::offroad, 0);
  load();
  handOver();
  survey();
  std::printf("steepest slope %.1f degrees at (%.0f, %.0f); sharpest camber %.1f at (%.0f, %.0f)\n",
              slope.degrees, slope.at.x, slope.at.z, camber.degrees, camber.at.x, camber.at.z);
  EXPECT_GT(slope.degrees, 8) << "the tracks climb";
  EXPECT_GT(camber.degrees, 6) << "and lean";
  // A rickshaw tips once its body leans past this (its rear track against its height).
  constexpr float kRollOver = 25;
  const auto lean = [&] {
    return glm::degrees(std::acos(std::clamp(rickshaw().transform().up().y, -1.0f, 1.0f)));
  };
  {
    SCOPED_TRACE("the steepest slope");
    float slowest = 1e9f;
    EXPECT_TRUE(driveThrough(slope, 12, 8, [&](rk::VehicleController& v) {
      if (passed(slope) > -2) slowest = std::min(slowest, v.speed());
    })) << "it never got over the top";
    EXPECT_GT(slowest, 10) << "km/h on the steepest metres";
    std::printf("over the steepest metres at %.0f km/h or more\n", slowest);
  }
  {
    SCOPED_TRACE("the sharpest camber");
    float most = 0;
    EXPECT_TRUE(driveThrough(camber, 25, 5,
                             [&](rk::VehicleController&) { most = std::max(most, lean()); }));
    const rk::VehicleController& v = *level().myPlayer;
    EXPECT_LT(most, kRollOver) << "degrees of lean";
    std::printf("along the sharpest camber at %.0f km/h, leaning %.1f degrees at most\n", v.speed(),
                most);
    EXPECT_GT(v.speed(), 20) << "it was taken at speed";
    EXPECT_GT(rickshaw().transform().up().y, 0.9f) << "and it is still on its wheels";
  }
}

// The highway's east stretch lets the rickshaw go faster, and only there.
// Every driving scene draws its rickshaws as the career's, the race's opponent among them: the
// body with its canopy, seat and tyres, not a box on bare cylinders.
TEST_F(TracksTest, EveryDrivingSceneDrawsItsRickshawsAlike) {
  for (const char* s : {scene::city, scene::highway, scene::offroad, scene::multiPlayer}) {
    select(s, 0);
    load();
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) paths.push_back("rickshaws/rickshaw" + std::to_string(i));
    if (std::string(s) == scene::multiPlayer) paths.push_back("opponent");
    for (const auto& path : paths) {
      EXPECT_EQ(at(path).getComponent<rk::Renderer>()->mesh, "rickshawBody") << s << " " << path;
      for (const char* part : {"canopy", "seat", "frontWheel/tyre", "rearLeftWheel/tyre"})
        EXPECT_TRUE(engine.findByPath(path + "/" + part)) << s << " " << path << " " << part;
    }
  }
}

TEST_F(TracksTest, TheHighwaysEastStretchIsASpeedZone) {
  select(scene::highway, 0);
  load();
  handOver();
  rk::VehicleController& v = *level().myPlayer;
  const float usual = v.maxSpeed;
  driveInto("highway/speedZone");
  runner.runFor(0.1);
  EXPECT_GT(v.maxSpeed, usual);
  rickshaw().transform().setPosition({320, 0.3f, 220});
  runner.runFor(0.1);
  EXPECT_EQ(v.maxSpeed, usual);
}

// The fords splash water over the lens, and the waterfall's volume turns the fall on.
TEST_F(TracksTest, TheOffroadFordsSplashTheLensAndTheWaterfallComesOn) {
  select(scene::offroad, 1);
  load();
  handOver();
  const auto filter = at("followCamera").getComponent<rk::LensFilter>();
  ASSERT_TRUE(filter);
  EXPECT_FALSE(filter->enabled());
  for (const char* ford : {"offroad/fords/lFordM", "offroad/fords/dFordE"}) {
    SCOPED_TRACE(ford);
    driveInto(ford);
    until([&] { return filter->enabled(); }, "drops on the lens", 1);
    EXPECT_TRUE(shown("followCamera/drops"));
    until([&] { return !shown("followCamera/drops"); }, "the lens drying", 15);
  }
  EXPECT_FALSE(shown("offroad/waterfall/fall"));
  driveInto("offroad/waterfall/view");
  until([&] { return shown("offroad/waterfall/fall"); }, "the waterfall", 1);
  EXPECT_FALSE(shown("offroad/waterfall/trickle"));
}

}  // namespace
}  // namespace rktest
