// What the narrator sees of the living city.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/play/Narrator.h"
#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "platform/Animation.h"
#include "platform/Engine.h"

namespace rktest {
namespace {

// The narrator sees a pedestrian fall each time its fall starts, and nothing else it plays.
TEST(NarratorTest, TellsEachPedestrianKnockedDown) {
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  rk::HeadlessRunner runner(engine, 0.25);
  rk::Ref<rk::ClipAnimation> clips;
  engine.scenes().add("street", [&](rk::Engine& e) {
    auto& walker = e.createObject("walker");
    walker.setTag("People");
    clips = walker.addComponent<rk::ClipAnimation>();
    e.createObject("lamp").addComponent<rk::ClipAnimation>().play("fall");  // not a pedestrian
  });
  ASSERT_TRUE(engine.start("street"));
  std::vector<std::string> lines;
  rickshaw::play::Narrator narrator(
      engine, store, "", [&](double, const std::string& text) { lines.push_back(text); });
  // {clip played before the look, pedestrians seen knocked down so far}
  struct Step {
    std::string clip;
    int count;
  };
  // A look with nothing played anywhere, then a fall, and a fall again before getting up.
  const std::vector<Step> steps = {{"walk", 0}, {"fall", 1}, {"stand", 1}, {"walk", 1}, {"fall", 2},
                                   {"", 2},     {"", 2},     {"fall", 3},  {"fall", 4}, {"", 4}};
  for (const Step& step : steps) {
    if (!step.clip.empty()) clips->crossFade(step.clip, 0.2f);
    runner.frame();
    narrator.watch();
    EXPECT_EQ(narrator.knockedDown(), step.count) << "after \"" << step.clip << "\"";
  }
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "a pedestrian is knocked down"), 4);
}

}  // namespace
}  // namespace rktest
