// The soak's invariants catch each kind of broken state, and pass a sound one.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/soak/SoakInvariants.h"
#include "engine/SqliteStore.h"
#include "fuel/fuelFilling.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"
#include "state/storedKeys.h"
#include "tests/CaseName.h"
#include "tests/engine/EngineFixture.h"

namespace rickshaw::soak {
namespace {

struct Case {
  const char* name;
  std::map<std::string, int> before;  // stored as the level starts
  std::map<std::string, int> after;   // stored during the frame checked
  bool won = false;
  bool failed = false;
  const char* broken;  // part of the message; empty: nothing broken
};

const Case kCases[] = {
    {"a won level raises its counter by one", {{"levels", 3}}, {{"levels", 4}}, true, false, ""},
    {"a bought rickshaw may be chosen",
     {{"rickshaw2", 1}},
     {{"currentPlayer", 2}},
     false,
     false,
     ""},
    {"negative cash", {}, {{"cash", -5}}, false, false, "\"cash\" is negative"},
    {"a counter past its cap", {}, {{"offroadLevels", 9}}, false, false, "outside 0 to"},
    {"a counter raised twice", {{"levels", 2}}, {{"levels", 4}}, true, false, "in one level"},
    {"a counter raised by a failure",
     {{"levels", 2}},
     {{"levels", 3}},
     false,
     true,
     "failed level"},
    {"a rickshaw not owned", {}, {{"currentPlayer", 3}}, false, false, "not owned"},
    {"no rickshaw's index", {}, {{"currentPlayer", 6}}, false, false, "no rickshaw's index"},
    {"both outcomes", {}, {}, true, true, "both its failure and its victory"},
};

class SoakInvariantsTest : public testing::TestWithParam<Case> {};

TEST_P(SoakInvariantsTest, says_what_is_broken) {
  const Case& c = GetParam();
  rk::MemoryStore store;
  for (const auto& [k, v] : c.before) store.setInt(k, v);
  SoakInvariants invariants(store);
  for (const auto& [k, v] : c.after) store.setInt(k, v);
  const auto broken = invariants.check(store, c.won, c.failed);
  if (std::string(c.broken).empty())
    EXPECT_FALSE(broken) << *broken;
  else
    EXPECT_TRUE(broken && broken->find(c.broken) != std::string::npos) << broken.value_or("none");
}

INSTANTIATE_TEST_SUITE_P(cases, SoakInvariantsTest, testing::ValuesIn(kCases),
                         [](const auto& param) { return rktest::caseName(param.param.name); });

TEST(SoakInvariants, a_win_after_a_failure_is_caught_on_a_later_frame) {
  rk::MemoryStore store;
  SoakInvariants invariants(store);
  EXPECT_FALSE(invariants.check(store, false, true));
  const auto broken = invariants.check(store, true, false);
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("won after it had failed"), std::string::npos);
}

// A pump's volume (4 x 2 x 6 m, turned a quarter round, under a station scaled twice) and the
// rickshaw driven, placed where each case says while a refill runs or not.
class RefillOutsidePumpTest : public rktest::EngineTest {
 protected:
  void SetUp() override {
    auto& station = engine.createObject("station");
    station.transform().setLocalScale({2, 2, 2});
    station.transform().setPosition({100, 0, 0});
    auto& volume = engine.createObject("volume", &station);
    volume.transform().setLocalEulerAngles({0, 90, 0});
    volume.addComponent<fuelFilling>();
    auto& box = volume.addComponent<rk::BoxCollider>();
    box.size = {2, 1, 3};  // 4 x 2 x 6 m in the world: 6 m along x once turned
    auto& rickshaw = engine.createObject("rickshaw");
    rk::VehicleController::current = rickshaw.addComponent<rk::VehicleController>();
  }
  void TearDown() override {
    rk::VehicleController::current = nullptr;
    fuelFilling::startFilling = false;
  }
  std::optional<std::string> at(rk::Vec3 where, bool refilling) {
    rk::VehicleController::current->transform().setPosition(where);
    fuelFilling::startFilling = refilling;
    return refillOutsidePump(engine);
  }
};

TEST_F(RefillOutsidePumpTest, a_refill_runs_only_with_the_rickshaw_in_a_pumps_volume) {
  EXPECT_FALSE(at({100, 0, 0}, true));        // in the middle
  EXPECT_FALSE(at({102.5f, 0, 1}, true));     // near the turned volume's long end
  EXPECT_FALSE(at({104, 0, 0}, true));        // just beyond it, within the margin
  EXPECT_FALSE(at({0, 0, 0}, false));         // far away, not refilling
  const auto broken = at({100, 0, 6}, true);  // beside the short side, past the margin
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("outside the volumes of its 1 pumps"), std::string::npos) << *broken;
}

TEST_F(RefillOutsidePumpTest, a_refill_in_a_scene_whose_pumps_are_hidden_is_caught) {
  engine.findByPath("station")->setActive(false);
  const auto broken = at({100, 0, 0}, true);
  ASSERT_TRUE(broken);
  EXPECT_NE(broken->find("the scene shows none"), std::string::npos) << *broken;
}

}  // namespace
}  // namespace rickshaw::soak
