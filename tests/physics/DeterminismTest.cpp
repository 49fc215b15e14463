// The same scene and inputs, run twice, end in the same positions to the bit.
#include <cstring>

#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

using rk::Vec3;

// Each call builds its own World, and the positions come back in a fixed order: player, rival,
// then the crates from the bottom up.
std::vector<Vec3> run() {
  World w;
  std::vector<rk::SceneObject*> watched;
  w.start([&](rk::Engine& e) {
    addGround(e);
    rk::VehicleController& player = addRickshaw(e, {0, 0.3f, 0});
    player.controls = {.throttle = 1, .steering = 0.4f, .handbrake = 0};
    rk::VehicleController& rival = addRickshaw(e, {5, 0.3f, 0}, "AI");
    rival.object().addComponent<rk::ComputerDriver>().waypoints = {
        {5, 0, 30}, {30, 0, 30}, {30, 0, 0}};
    watched = {&player.object(), &rival.object()};
    for (int i = 0; i < 5; ++i) {
      // Centres rise 1.1 m for 1 m boxes, leaving 0.1 m gaps, and shift 0.3 m sideways: the fifth
      // starts at x -1.8, y 5.4.
      rk::SceneObject& crate = place(e, "crate", {-3.0f + 0.3f * i, 1.0f + 1.1f * i, 8});
      addBox(crate, {1, 1, 1});
      crate.addComponent<rk::Rigidbody>().mass = 30;
      watched.push_back(&crate);
    }
  });
  w.seconds(6);
  std::vector<Vec3> out;
  for (auto* o : watched) out.push_back(o->transform().position());
  return out;
}

TEST(Determinism, TwoRunsGiveBitIdenticalPositions) {
  const std::vector<Vec3> a = run(), b = run();
  // Stops here on unequal sizes, since memcmp below reads a's length from both.
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes also tells 0.0 from -0.0, which == would not.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
  EXPECT_GT(distance(a[0], Vec3(0, 0.3f, 0)), 10);  // something did happen
}

}  // namespace
}  // namespace rktest
