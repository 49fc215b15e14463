// Every animator state of the shipped scenes finds the objects and values it moves.
#include <gtest/gtest.h>

#include "app/host/GameHost.h"
#include "app/host/GameScenes.h"
#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "platform/Animation.h"
#include "platform/Engine.h"

namespace rktest {
namespace {

// Walks the object tree of a loaded scene and starts each state of each animator found there.
// collect gathers the animators depth first, a parent's before its children's, one root at a time.
// The test boots a host, loads the scene named by its parameter and judges by play's result and by
// the engine's log.
void collect(rk::SceneObject& o, std::vector<rk::Ref<rk::Animator>>& out) {
  for (auto& a : o.getComponents<rk::Animator>()) out.push_back(a);
  for (const auto& child : o.children()) collect(*child, out);
}

class ShippedAnimations : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedAnimations, EveryStateFindsWhatItMoves) {
  rk::MemoryStore store;
  rickshaw::host::GameHost game(store, {.physics = false, .tag = "animations"});
  rk::Engine& engine = game.engine();
  rickshaw::app::addGameScenes(engine, RK_SOURCE_DIR "/assets");
  rk::HeadlessRunner runner(engine, 0.02);
  ASSERT_TRUE(game.boot(runner));
  ASSERT_TRUE(engine.loadScene(GetParam()));
  runner.frame();
  runner.frame();
  ASSERT_EQ(engine.sceneName(), GetParam());
  std::vector<rk::Ref<rk::Animator>> animators;
  for (const auto& root : engine.roots()) collect(*root, animators);
  int moving = 0;
  // Cleared here so that lines logged during boot and loading cannot fail the search after the
  // loop.
  engine.log().clear();
  for (auto& a : animators) {
    if (!a->motion) continue;
    for (const auto& [state, motion] : *a->motion) {
      EXPECT_TRUE(a->play(state)) << a->object().path() << " " << state;
      // Counts only states with tracks: a scene of empty motions could pass the checks above but
      // fails on the total.
      moving += !motion.tracks.empty();
    }
  }
  for (const auto& line : engine.log().lines())
    EXPECT_EQ(line.text.find("animator on"), std::string::npos) << line.text;
  EXPECT_GT(moving, 0) << "the scene's interface moves somewhere";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShippedAnimations,
                         ::testing::Values("city", "highway", "offroad", "multiPlayer"));

}  // namespace
}  // namespace rktest
