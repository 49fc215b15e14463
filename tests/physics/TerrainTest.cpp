// Terrain from a grid of heights: its height between the samples, bad grids named, the rickshaw
// resting on it and driving up it, and a walker crossing a hill on the navigation mesh.
#include <cmath>

#include "tests/physics/PhysicsFixture.h"

namespace rktest {
namespace {

using rk::Vec3;

// `samples` × `samples` heights across `size` metres, from `height(x, z)` in the object's axes.
rk::TerrainCollider& addTerrain(rk::SceneObject& o, float size, int samples,
                                const std::function<float(float, float)>& height) {
  auto& t = o.addComponent<rk::TerrainCollider>();
  t.size = {size, size};
  t.samples = samples;
  const float cell = size / static_cast<float>(samples - 1);
  for (int j = 0; j < samples; ++j)
    for (int i = 0; i < samples; ++i)
      t.heights.push_back(height(-size / 2 + static_cast<float>(i) * cell,
                                 -size / 2 + static_cast<float>(j) * cell));
  return t;
}

TEST(TerrainColliderTest, HeightBetweenTheSamplesLiesOnTheGridsTriangles) {
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  rk::SceneObject& o = engine.createObject("hill");
  auto& t = o.addComponent<rk::TerrainCollider>();
  t.size = {20, 20};
  t.samples = 3;
  // Rows along +X, one after the other along +Z: only the middle sample is raised.
  t.heights = {0, 0, 0, 0, 4, 0, 0, 0, 0};
  EXPECT_EQ(t.spacing(), rk::Vec2(10, 10));
  struct Case {
    float x, z;
    std::optional<float> height;
  };
  const Case cases[] = {
      {0, 0, 4},                 // on the sample
      {-10, -10, 0},             // a corner
      {-5, -5, 2},               // half way along the diagonal that splits the cell
      {-2.5f, -7.5f, 1},         // the cell's (+x, -z) triangle
      {-7.5f, -2.5f, 1},         // its (-x, +z) triangle
      {10, 10, 0},               // the far corner
      {10.5f, 0, std::nullopt},  // off the grid
  };
  for (const Case& c : cases) {
    const auto h = t.heightAt(c.x, c.z);
    ASSERT_EQ(h.has_value(), c.height.has_value()) << c.x << ", " << c.z;
    if (h) {
      EXPECT_NEAR(*h, *c.height, 1e-5f) << c.x << ", " << c.z;
    }
  }
}

TEST(TerrainColliderTest, AGridThatDoesNotFitIsNamedWithWhatItNeeds) {
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  rk::SceneObject& o = engine.createObject("hills");
  auto& t = o.addComponent<rk::TerrainCollider>();
  struct Case {
    int samples;
    std::size_t heights;
    rk::Vec2 size;
    const char* says;
  };
  const Case cases[] = {
      {3, 8, {10, 10}, "has 8 heights; 3 samples per side need 9 (3 × 3)"},
      {1, 1, {10, 10}, "has 1 samples per side; it needs at least 2"},
      {2, 4, {0, 10}, "has size (0, 10); both sides must be above 0 m"},
  };
  for (const Case& c : cases) {
    t.samples = c.samples;
    t.heights.assign(c.heights, 0);
    t.size = c.size;
    std::string error;
    EXPECT_FALSE(t.fits(error));
    EXPECT_EQ(error, std::string("the TerrainCollider on 'hills' ") + c.says);
    EXPECT_FALSE(t.heightAt(0, 0));
  }
}

class TerrainTest : public PhysicsTest {};

// A slope of 12° rising along +Z from z = 0, flat behind; the rickshaw starts on the flat.
TEST_F(TerrainTest, TheRickshawRestsOnItAndDrivesUpItsSlope) {
  const float grade = std::tan(glm::radians(12.0f));
  rk::TerrainCollider* ground = nullptr;
  rk::VehicleController* car = nullptr;
  startScene([&](rk::Engine& e) {
    ground = &addTerrain(place(e, "ground", {0, 5, 0}), 160, 81,
                         [&](float, float z) { return std::max(z, 0.0f) * grade; });
    car = &addRickshaw(e, {0, 5.3f, -20});
  });
  seconds(1);
  const auto heightUnder = [&] {
    const Vec3 p = car->transform().position();
    return 5 + *ground->heightAt(p.x, p.z);
  };
  EXPECT_NEAR(car->transform().position().y, heightUnder(), 0.3f) << "it rests on the ground";
  car->controls.throttle = 1;
  ASSERT_TRUE(world.runner.runUntil([&] { return car->transform().position().z > 50; }, 30));
  EXPECT_NEAR(car->transform().position().y, heightUnder(), 0.3f) << "it keeps to the ground";
  EXPECT_GT(car->speed(), 20) << "and climbs at speed";
  EXPECT_GT(car->transform().up().y, 0.95f);
}

TEST_F(TerrainTest, AWalkerCrossesAHillOnTheNavigationMesh) {
  rk::TerrainCollider* ground = nullptr;
  rk::NavAgent* agent = nullptr;
  startScene([&](rk::Engine& e) {
    // A round hill 6 m high in the middle of a 60 m field.
    ground = &addTerrain(place(e, "ground", {0, 0, 0}), 60, 31, [](float x, float z) {
      return 6 * std::exp(-(x * x + z * z) / (2 * 8.0f * 8.0f));
    });
    agent = &place(e, "walker", {-20, 0, 0}).addComponent<rk::NavAgent>();
    agent->speed = 3;
  });
  agent->setDestination({20, 0, 0});
  // It keeps to the ground all the way, over the top rather than through it.
  float highest = 0, worst = 0;
  ASSERT_TRUE(world.runner.runUntil(
      [&] {
        const Vec3 p = agent->transform().position();
        highest = std::max(highest, p.y);
        worst = std::max(worst, std::abs(p.y - *ground->heightAt(p.x, p.z)));
        return agent->pathStatus() == rk::NavAgent::PathStatus::Complete &&
               agent->remainingDistance() <= 0.1f;
      },
      30));
  EXPECT_NEAR(agent->transform().position().x, 20, 0.3f);
  EXPECT_GT(highest, 4) << "it went over the hill";
  EXPECT_LT(worst, 0.35f) << "within the mesh's voxels of the ground";
}

TEST_F(TerrainTest, AGridThatDoesNotFitIsReportedAndCarriesNothing) {
  startScene([&](rk::Engine& e) {
    auto& t = place(e, "brokenHills", {0, 0, 0}).addComponent<rk::TerrainCollider>();
    t.samples = 4;
    t.heights = {1, 2, 3};
  });
  seconds(0.1);
  EXPECT_TRUE(engine.log().contains("TerrainCollider on 'brokenHills' has 3 heights"));
}

}  // namespace
}  // namespace rktest
