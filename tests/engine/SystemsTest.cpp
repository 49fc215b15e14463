// World systems run in their slots' phases, in slot order, around the behaviours' hooks; the
// fraction of a physics step left over after a frame.
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "tests/engine/EngineFixture.h"

namespace rktest {
namespace {

using ::testing::ElementsAre;

struct Recorder final : rk::System {
  std::string name;
  std::vector<std::string>* journal = nullptr;
  void run(double seconds) override { journal->push_back(fmt::format("{}({})", name, seconds)); }
};

// Notes its physics steps, frames and redraws.
class StepNoter : public rk::Behaviour {
  RK_COMPONENT(StepNoter)
 public:
  std::vector<std::string>* journal = nullptr;
  void onStart() override { journal->push_back("start"); }
  void onPhysicsStep() override { journal->push_back("step"); }
  void onFrame() override { journal->push_back("frame"); }
  void onRedraw() override { journal->push_back("redraw"); }
};
RK_DESCRIBE(StepNoter, t) {}

class SystemsTest : public ::testing::Test {
 protected:
  rk::MemoryStore store;
  rk::Engine engine{{.fixedStep = 0.1, .store = &store}};
  std::vector<std::string> journal;
  std::map<rk::SystemSlot, Recorder> recorders;

  void SetUp() override {
    engine.scenes().add("test", [&](rk::Engine& e) {
      e.createObject("noter").addComponent<StepNoter>().journal = &journal;
    });
    ASSERT_TRUE(engine.start("test"));
  }
  // Installed out of order on purpose: the slot decides, not the order of installing.
  void install() {
    using S = rk::SystemSlot;
    const std::pair<S, const char*> slots[] = {
        {S::Render, "render"}, {S::Physics, "physics"},       {S::Input, "input"},
        {S::Camera, "camera"}, {S::Navigation, "navigation"}, {S::Audio, "audio"}};
    for (const auto& [slot, name] : slots) {
      Recorder& r = recorders[slot];
      r.name = name;
      r.journal = &journal;
      engine.addSystem(slot, r);
    }
  }
};

TEST_F(SystemsTest, EachSlotRunsInItsPhaseInSlotOrder) {
  install();
  engine.tick(0.25);  // two steps of 0.1 s, 0.05 s left over
  EXPECT_THAT(journal,
              ElementsAre("input(0.25)", "start", "step", "navigation(0.1)", "physics(0.1)", "step",
                          "navigation(0.1)", "physics(0.1)", "frame", "redraw", "camera(0.25)",
                          "audio(0.25)", "render(0.25)"));
  EXPECT_FLOAT_EQ(engine.time().physicsStepFraction(), 0.5f);
}

TEST_F(SystemsTest, TheLeftoverFractionGrowsUntilTheNextStepAndStandsStillWhilePaused) {
  engine.tick(0.25);
  EXPECT_FLOAT_EQ(engine.time().physicsStepFraction(), 0.5f);
  engine.tick(0.03);
  EXPECT_FLOAT_EQ(engine.time().physicsStepFraction(), 0.8f);
  engine.tick(0.03);  // one more step
  EXPECT_NEAR(engine.time().physicsStepFraction(), 0.1f, 1e-5f);
  engine.time().setTimeScale(0);
  engine.tick(0.25);
  EXPECT_NEAR(engine.time().physicsStepFraction(), 0.1f, 1e-5f);
}

TEST_F(SystemsTest, ARemovedSystemNoLongerRuns) {
  install();
  engine.removeSystem(recorders[rk::SystemSlot::Camera]);
  engine.removeSystem(recorders[rk::SystemSlot::Physics]);
  journal.clear();
  engine.tick(0.1);
  EXPECT_THAT(journal, ElementsAre("input(0.1)", "start", "step", "navigation(0.1)", "frame",
                                   "redraw", "audio(0.1)", "render(0.1)"));
}

}  // namespace
}  // namespace rktest
