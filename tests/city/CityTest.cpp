// The city scene as the game registers it: every career level follows the level rules, its
// route lines run along the streets and its stops can be reached, and one level of each kind is
// played through by placing the rickshaw into each volume in turn.
#include <algorithm>
#include <cstdio>
#include <queue>
#include <set>

#include "app/GameScenes.h"
#include "fuel/fuelFilling.h"
#include "intro/driverSitting.h"
#include "level/completeScript.h"
#include "level/levelFail.h"
#include "platform/Navigation.h"
#include "platform/Ui.h"
#include "rides/activePickUpPoint.h"
#include "rides/drawPath.h"
#include "rides/pickUpCall.h"
#include "tests/rides/RideHarness.h"
#include "tests/rides/SceneQueries.h"

namespace rktest {
namespace {

using rickshaw::gameplay;
using rickshaw::menuManager;

// Starts the game's own scenes and checks the city both as data and in play. The data tests run
// without physics and compare the links, lines and visibility of the loaded objects. The play
// tests place the rickshaw into one volume after another and wait, with a time limit, for what
// each should bring about. A test first sets the store and the menu's static fields, then loads
// the city, and takes the wheel with handOver before it drives. The path of the chosen level is
// kept in levelPath, on which the checks build the paths of its stops.
class CityTest : public RideHarness {
 protected:
  // Read in SetUp, so it must be set no later than a derived constructor.
  bool physics = true;
  // These are only starting values: a test may overwrite them before it loads the city. The 1000
  // in cash is the sum that later checks compare against.
  void SetUp() override {
    store.setInt("cash", 1000);
    store.setInt("currentPlayer", 0);
    startEngine(
        "", [](rk::Engine& e) { rickshaw::app::addGameScenes(e); }, physics);
  }
  // Must come before loadCity. The index counts from 0 and goes to both the menu's field and the
  // store; after a win the stored value is one higher.
  void select(int levelIndex) {
    levelPath = "levels/level" + std::to_string(levelIndex);
    menuManager::levelNum = levelIndex;
    store.setInt("levels", levelIndex);
  }
  // The drivable rickshaw takes the parked copy's place.
  void handOver() {
    // Skipping the intro does not hand over at once, so this waits for the rickshaw to become
    // active and then up to 5 s for its panel.
    level().skip();
    until([&] { return rickshaw().activeSelf(); }, "the hand-over");
    until([&] { return shown("Canvas/gamePlayPanel"); }, "the driving interface", 5);
  }
  void press(const std::string& path) {
    // Components are held by their base type, so the cast picks out the button; a press that is
    // refused fails the test.
    for (const auto& c : at(path).components())
      if (auto* b = dynamic_cast<rk::Button*>(c.get())) {
        EXPECT_TRUE(b->press()) << path;
      }
  }
};

// The city's set-up and data, read without the physics layer.
class CityDataTest : public CityTest {
 protected:
  // Assigned in the body because a member of a base class cannot stand in the initializer list.
  // GoogleTest calls SetUp after construction, so the value is there in time.
  CityDataTest() { physics = false; }
};

TEST_F(CityDataTest, EveryCareerLevelFollowsTheLevelRules) {
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("level index " + std::to_string(i));
    select(i);
    loadCity();
    // The scene gets one frame to run before its visibility and fuel are read.
    runner.frame();
    for (int j = 0; j < 10; ++j)
      EXPECT_EQ(shown("levels/level" + std::to_string(j)), i == j) << "level object " << j;
    rk::SceneObject& lvl = at(levelPath);
    const auto pickups = componentsUnder<rickshaw::readyToSit>(lvl);
    const auto drops = componentsUnder<rickshaw::readyToGo>(lvl);
    const auto slots = componentsUnder<rickshaw::completeScript>(lvl);
    // Indices 0 to 3 have one ride and 4 to 9 have two. These counts are asserted because the loop
    // below indexes pickups by the number of drops.
    ASSERT_EQ(pickups.size(), i <= 3 ? 1u : 2u);
    ASSERT_EQ(drops.size(), pickups.size());
    EXPECT_EQ(slots.size(), i >= 5 ? 1u : 0u) << "levels 5 to 9 end at a parking slot";
    // The chain: pickup k shows drop k, drop k shows pickup k + 1, the last the slot or nothing.
    for (std::size_t k = 0; k < drops.size(); ++k) {
      // The components sit on a volume inside the stop while the links name the stop itself, hence
      // the parent. At index 5 the first drop leads to the second pickup and the second drop to
      // the parking slot.
      EXPECT_EQ(pickups[k]->dropPoint.get(), drops[k]->object().parent().get());
      EXPECT_EQ(drops[k]->isLast, k + 1 == drops.size());
      if (k + 1 < drops.size()) {
        EXPECT_EQ(drops[k]->completePoint.get(), pickups[k + 1]->object().parent().get());
      } else if (!slots.empty()) {
        EXPECT_EQ(drops[k]->completePoint.get(), slots[0]->object().parent().get());
      }
    }
    // From index 2 on the first pickup is hidden, and a single component reveals it after the
    // refuel. Such a level must start at three quarters of a tank or less, the others with a full
    // one.
    const bool refuelFirst = i >= 2;
    EXPECT_EQ(shown(levelPath + "/pickup1"), !refuelFirst) << "the first pickup waits for a refuel";
    const auto reveal = componentsUnder<rickshaw::activePickUpPoint>(lvl);
    ASSERT_EQ(reveal.size(), refuelFirst ? 1u : 0u);
    if (refuelFirst) {
      EXPECT_EQ(reveal[0]->pickPoint.get(), pickups[0]->object().parent().get());
      const float fill = level().fuelImg->fillAmount;
      EXPECT_LE(fill, 0.75f) << "the pump opens its offer";
    } else {
      EXPECT_EQ(level().fuelImg->fillAmount, 1.0f);
    }
    EXPECT_EQ(engine.findAllWithTag("target").size(), 1u) << "one target for the arrow";
    // Compares two truths, so it fails both when the railing is down without a canal bank and when
    // it stands in front of one.
    EXPECT_EQ(!shown("city/canalRailing"),
              engine.findByPath(levelPath + "/hazards/canalBank") != nullptr)
        << "the canal railing is down exactly where the canal bank fails the level";
    EXPECT_EQ(engine.findAllWithTag("path").size(), 1u) << "one route line";
  }
}

// Every stage's line starts where the stage before it ended and ends at its own stop; each
// point along it lies on the road, clear of buildings, pavements and fail volumes; and every
// stop can be reached on the road from the stand. Prints the length of each stage.
TEST_F(CityDataTest, RouteLinesRunAlongTheStreetsToStopsOnTheRoad) {
  // One load is enough for all the owners: their objects are in the scene even while inactive.
  select(0);
  loadCity();
  const auto walls = solids(engine);
  const rk::Vec3 stand = at("intro/parked/parked0").transform().position();
  // Road cells reachable from the stand, on a 2 m grid.
  constexpr float kCell = 2, kHalf = 200;
  // 400 m in cells of 2 m makes 200 a side. Cell (x, z) is kept at x * n + z; a point at x = 0
  // falls in column 100.
  const int n = static_cast<int>(2 * kHalf / kCell);
  std::vector<char> free(n * n), reached(n * n);
  const auto cellOf = [&](rk::Vec3 p) {
    return std::pair{static_cast<int>((p.x + kHalf) / kCell),
                     static_cast<int>((p.z + kHalf) / kCell)};
  };
  for (int x = 0; x < n; ++x)
    for (int z = 0; z < n; ++z) {
      // Tests the middle of the cell, so column 0 is probed at x = -199, slightly above the ground
      // and with 0.7 m to spare around each solid.
      const rk::Vec3 p{-kHalf + (x + 0.5f) * kCell, 0.1f, -kHalf + (z + 0.5f) * kCell};
      free[x * n + z] = std::none_of(walls.begin(), walls.end(),
                                     [&](const Box& w) { return w.contains(p, 0.7f); });
    }
  // A breadth-first flood from the stand over the free cells.
  std::queue<std::pair<int, int>> open;
  open.push(cellOf(stand));
  while (!open.empty()) {
    auto [x, z] = open.front();
    open.pop();
    // The bounds come first, because the array reads after them would otherwise go outside. A cell
    // can be queued by several neighbours but is expanded once, which is what ends the loop.
    if (x < 0 || z < 0 || x >= n || z >= n || !free[x * n + z] || reached[x * n + z]) continue;
    reached[x * n + z] = 1;
    // Only the four sides, no diagonals, so the flood cannot slip between two blocked cells that
    // meet at a corner.
    for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) open.push({x + dx, z + dz});
  }
  // The point must lie inside the 400 m square, since the cell is looked up without a bounds
  // check.
  const auto reachable = [&](rk::Vec3 p) {
    auto [x, z] = cellOf(p);
    return reached[x * n + z] != 0;
  };

  std::printf("%-14s %-12s %8s\n", "level", "stage", "metres");
  std::vector<std::string> owners;
  for (int i = 0; i < 10; ++i) owners.push_back("levels/level" + std::to_string(i));
  owners.push_back("freeModeLevel");
  for (const std::string& owner : owners) {
    SCOPED_TRACE(owner);
    rk::SceneObject& lvl = at(owner);
    // Gathered for each owner separately, so a line is held only against the fail volumes of its
    // own level.
    std::vector<Box> hazardBoxes;
    for (auto* h : componentsUnder<rickshaw::levelFail>(lvl))
      hazardBoxes.emplace_back(*h->object().getComponent<rk::BoxCollider>());
    // Starts again at the stand for each owner. The check relies on the routes being listed in the
    // order they are driven.
    const rk::SceneObject* previousEnd = engine.findByPath("intro/parked/parked0").get();
    for (auto* route : componentsUnder<rickshaw::drawPath>(lvl)) {
      const std::string stage = route->object().name();
      SCOPED_TRACE(stage);
      ASSERT_GE(route->checkpoints.size(), 2u);
      // Compares the objects themselves, not positions: a stage has to begin with the very object
      // that ended the one before.
      const rk::SceneObject* first = route->checkpoints.front().get();
      // A line after the refuel starts at the pump that revealed its pickup point.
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
        // Samples every metre from the start of the segment: one of 2.5 m is probed at 0, 1 and 2.
        // A segment of no length is probed once, and the check in the next line keeps it from
        // dividing by zero.
        for (float s = 0; s <= length; s += 1) {
          rk::Vec3 p = a + (b - a) * (length > 0 ? s / length : 0.0f);
          // Brought to the height used for the cells, whatever height the checkpoints have. Solids
          // are then tested without a margin, fail volumes with 3 m.
          p.y = 0.1f;
          for (const Box& w : walls)
            EXPECT_FALSE(w.contains(p))
                << "point (" << p.x << ", " << p.z << ") is inside " << w.owner->path();
          for (const Box& h : hazardBoxes)
            EXPECT_FALSE(h.contains(p, 3))
                << "point (" << p.x << ", " << p.z << ") is in " << h.owner->path();
        }
      }
      const rk::Vec3 stop = route->object().transform().position();
      EXPECT_TRUE(reachable(stop))
          << "stop at (" << stop.x << ", " << stop.z << ") cannot be reached";
      // Only the stages named as drops are rides with a passenger; the ways to a pickup or a pump
      // may have any length.
      if (stage.starts_with("drop")) {
        EXPECT_GE(metres, 300) << "a ride is half a minute or more";
        EXPECT_LE(metres, 900) << "a ride is a minute and a half or less";
      }
      std::printf("%-14s %-12s %8.0f\n", owner.c_str(), stage.c_str(), metres);
      // The route component sits on the stop it leads to, so this object is what the next line has
      // to start from.
      previousEnd = &route->object();
    }
  }
  // Every pump can be reached too.
  for (const char* pump : {"fuelStations/westPump", "fuelStations/eastPump"})
    EXPECT_TRUE(reachable(at(pump).transform().position())) << pump;
}

TEST_F(CityTest, OneRideLevelIsWonAtTheDrop) {
  // Set before the city loads and different from the default 0, so the test shows that the choice
  // is followed.
  store.setInt("currentPlayer", 3);
  select(0);
  loadCity();
  runner.frame();
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(shown("intro/parked/parked" + std::to_string(c)), c == 3)
        << "the selected rickshaw waits";
  handOver();
  EXPECT_EQ(&rickshaw(), level().players[3].get());
  EXPECT_FALSE(shown("intro/parked/parked3"));
  EXPECT_EQ(tip(), "Follow the map and pick the passengers from their location.");
  // The passengers walk over the pavement to the rickshaw; the first to arrive ends the walk.
  driveInto(levelPath + "/pickup1/volume");
  until([&] { return rickshaw::readyToSit::instance->isReached; }, "entry", 2);
  // Waits for the flag to fall after it has risen. Without the wait before it, this one would hold
  // at once, before anyone had started to walk.
  until([&] { return !rickshaw::readyToSit::instance->isReached; }, "a passenger at the rickshaw",
        8.5);
  until([&] { return shown(levelPath + "/drop1"); }, "the end of boarding", 9);
  dropOff("1");
  until([&] { return shown("Canvas/victory"); }, "the victory display", 2);
  until([&] { return shown("Canvas/completePanel"); }, "the complete panel", 6);
  // Gives the win 3 s more before the store is read for the next level and the reward.
  runner.runFor(3);
  EXPECT_EQ(store.getInt("levels"), 1);
  EXPECT_GT(store.getInt("cash"), 1000);
}

// The seating figure walks to the rickshaw in its walking pose and sits down in its sitting one.
TEST_F(CityTest, TheSeatingFigureWalksAndSitsInItsPoses) {
  select(0);
  loadCity();
  level().skip();
  // Half a second after the skip the figure is on its way but has not arrived, so state 1 is the
  // walk; state 3, read after arrival, is the sitting pose.
  runner.runFor(0.5);
  auto figure = at("intro/sittingDriver").getComponent<rickshaw::driverSitting>();
  ASSERT_TRUE(figure->myAnim);
  EXPECT_EQ(figure->myAnim->getInteger("state"), 1);
  until([&] { return figure->isOnce; }, "the figure's arrival", 15);
  EXPECT_EQ(figure->myAnim->getInteger("state"), 3);
}

// Every rickshaw is driven with its driver drawn in it, rickshaw 5 (whose seated driver the
// seating figure draws) included, in a one-ride level and in a parking level.
struct SeatedCase {
  int rickshaw;
  int levelIndex;
};

class SeatedDriverTest : public CityTest, public ::testing::WithParamInterface<SeatedCase> {};

TEST_P(SeatedDriverTest, TheDriverIsDrawnInTheDrivenRickshaw) {
  const SeatedCase c = GetParam();
  store.setInt("currentPlayer", c.rickshaw);
  select(c.levelIndex);
  loadCity();
  handOver();
  EXPECT_EQ(&rickshaw(), level().players[static_cast<std::size_t>(c.rickshaw)].get());
  EXPECT_TRUE(drawn(rickshaw().path() + "/seatedDriver"));
}

// All six rickshaws take the first level; the last is repeated at index 6, which ends at a parking
// slot.
INSTANTIATE_TEST_SUITE_P(Rickshaws, SeatedDriverTest,
                         ::testing::Values(SeatedCase{0, 0}, SeatedCase{1, 0}, SeatedCase{2, 0},
                                           SeatedCase{3, 0}, SeatedCase{4, 0}, SeatedCase{5, 0},
                                           SeatedCase{5, 6}),
                         [](const auto& param) {
                           // Both numbers are needed in the name, since rickshaw 5 appears twice
                           // and test names must be unique.
                           return "rickshaw" + std::to_string(param.param.rickshaw) + "level" +
                                  std::to_string(param.param.levelIndex);
                         });

TEST_F(CityTest, TwoRideLevelRefuelsFirstAndEndsAtTheParkingSlot) {
  // Index 5 is the first level that has a refuel, two rides and a parking slot together.
  select(5);
  loadCity();
  handOver();
  EXPECT_EQ(tip(),
            "First go to fuel pump to fill the fuel then pick the passengers from their location.");
  driveInto("fuelStations/eastPump/pumpVolume");
  until([&] { return shown("Canvas/fuelPanel"); }, "the fuel offer", 2);
  press("Canvas/fuelPanel/payBtn");
  // The press is handled before this frame, after which the panel has to be gone.
  runner.frame();
  EXPECT_FALSE(shown("Canvas/fuelPanel"));
  until([&] { return shown(levelPath + "/pickup1"); }, "the pickup point after the refuel", 8);
  EXPECT_GT(level().fuelImg->fillAmount, 0.99f);
  EXPECT_LT(store.getInt("cash"), 1000);
  // The pickup may appear a frame before the pump's stage is hidden, so one more is run before
  // looking.
  runner.frame();
  EXPECT_FALSE(shown(levelPath + "/toPump")) << "the pump's target goes with its stage";

  board("1");
  dropOff("1");
  // The call comes between the two rides and has to be answered; the second boarding waits until
  // the driving view is back.
  until([&] { return shown("Canvas/call/screenPhone"); }, "the phone call", 1);
  press("Canvas/call/screenPhone");
  runner.frame();
  EXPECT_FALSE(shown("Canvas/call/screenPhone"));
  until([&] { return shown("followCamera"); }, "the driving view", 8);
  board("2");
  dropOff("2");
  // The second drop is the last one, but here it leads on to the slot, so the tip asks for parking
  // and the win comes only there.
  EXPECT_EQ(tip(), rickshaw::readyToGo::kPark);
  driveInto(levelPath + "/parkingSlot/volume");
  until([&] { return shown("Canvas/victory"); }, "the victory display", 4);
  until([&] { return shown("Canvas/completePanel"); }, "the complete panel", 6);
  runner.runFor(3);
  EXPECT_EQ(store.getInt("levels"), 6);
  EXPECT_FALSE(engine.log().contains("error"));
}

TEST_F(CityTest, DrivingIntoTheCanalFailsTheLevel) {
  // One of the levels with a canal bank, which the lowered railing confirms before the rickshaw is
  // put there.
  select(3);
  loadCity();
  handOver();
  EXPECT_FALSE(shown("city/canalRailing"));
  // Placed there directly instead of driven; the half second after it lets the physics report the
  // contact.
  rickshaw().transform().setPosition({182, 0.5f, 10});
  runner.runFor(0.5);
  EXPECT_TRUE(shown("Canvas/failEffect"));
}

TEST_F(CityTest, FreeModePaysAtEveryDropAndChainsItsRides) {
  menuManager::freeMode = true;
  select(0);
  // Comes after select, which has just pointed levelPath at a career level; board and dropOff
  // would otherwise look for their stops there.
  levelPath = "freeModeLevel";
  loadCity();
  EXPECT_FALSE(shown("levels/level0"));
  handOver();
  EXPECT_TRUE(shown("rickshaws/rickshaw0/arrow"));
  const auto drops = componentsUnder<rickshaw::readyToGo>(at("freeModeLevel"));
  EXPECT_GE(drops.size(), 6u);
  board("1");
  dropOff("1");
  // The starting 1000 and 500 for the drop, paid at once and not at the end of a level.
  EXPECT_EQ(store.getInt("cash"), 1500);
  EXPECT_TRUE(shown("freeModeLevel/pickup2"));
}

}  // namespace
}  // namespace rktest
