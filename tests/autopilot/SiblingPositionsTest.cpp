// The autopilot's positions of many objects under a few parents against the engine's own.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "autopilot/SiblingPositions.h"
#include "platform/SceneObject.h"
#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

// Objects at the top, under a group, under a group in a group, and alone under a parent, visited
// in an order that keeps switching parents, as the groups are moved, turned and scaled between
// walks: each position, and its x and z alone, is the engine's, to the bit.
class SiblingPositionsTest : public EngineTest {};

TEST_F(SiblingPositionsTest, PositionsAreTheEnginesToTheBit) {
  std::vector<rk::SceneObject*> groups, objects;
  startScene([&](rk::Engine& e) {
    auto& traffic = e.createObject("traffic");
    auto& pedestrians = e.createObject("pedestrians");
    auto& park = e.createObject("park", &pedestrians);
    auto& lone = e.createObject("lone");
    groups = {&traffic, &pedestrians, &park, &lone};
    rk::SceneObject* parents[] = {&traffic, &pedestrians, &park, nullptr, &pedestrians, &lone};
    for (int i = 0; i < 60; ++i) objects.push_back(&e.createObject("o", parents[i % 6]));
  });
  std::mt19937 rng(11);
  auto num = [&](float range) { return std::uniform_real_distribution<float>(-range, range)(rng); };
  for (int walk = 0; walk < 200; ++walk) {
    for (rk::SceneObject* g : groups) {
      auto& t = g->transform();
      t.setLocalPosition({num(150), num(3), num(150)});
      t.setLocalEulerAngles({num(10), num(180), num(10)});
      if (walk % 3 == 0) t.setLocalScale({1 + num(0.5f), 1 + num(0.5f), 1 + num(0.5f)});
    }
    for (rk::SceneObject* o : objects) o->transform().setLocalPosition({num(40), num(2), num(40)});
    rickshaw::autopilot::SiblingPositions positions, grounds;
    for (rk::SceneObject* o : objects) {
      const rk::Vec3 got = positions.of(o->transform()), want = o->transform().position();
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << o->path() << ", walk " << walk;
      const rk::Vec2 ground = grounds.groundOf(o->transform()), wantGround{want.x, want.z};
      ASSERT_EQ(std::memcmp(&ground, &wantGround, sizeof ground), 0)
          << o->path() << ", walk " << walk;
    }
  }
}

}  // namespace
}  // namespace rktest
