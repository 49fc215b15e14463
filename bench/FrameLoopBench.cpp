// The frame loop with 10,000 behaviours, each with a per-frame hook and one repeating timed step.
#include <benchmark/benchmark.h>

#include "engine/HeadlessRunner.h"
#include "engine/SqliteStore.h"
#include "platform/Engine.h"

namespace {

class Ticker final : public rk::Behaviour {
  RK_COMPONENT(Ticker)
 public:
  double interval = 0;
  int frames = 0;
  int steps = 0;
  void onStart() override {
    if (interval > 0) invokeRepeating("step", interval, interval);
  }
  void onFrame() override {
    ++frames;
    transform().setLocalPosition(transform().localPosition() + rk::Vec3{0, 0, 0.01f});
  }
  void step() { ++steps; }
};
RK_DESCRIBE(Ticker, t) {
  t.step("step", &Ticker::step);
}

constexpr int kBehaviours = 10000;
constexpr double kFrame = 1.0 / 60;

// interval 0: frame hooks only; otherwise every behaviour's step fires every frame.
void runLoop(benchmark::State& state, double interval) {
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  engine.scenes().add("bench", [&](rk::Engine& e) {
    for (int i = 0; i < kBehaviours; ++i)
      e.createObject("ticker").addComponent<Ticker>().interval = interval;
  });
  engine.start();
  rk::HeadlessRunner runner(engine, kFrame);
  runner.frames(2);
  for (auto _ : state) runner.frame();
  state.SetItemsProcessed(state.iterations() * kBehaviours);
  state.counters["ns_per_behaviour"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBehaviours,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameHooks(benchmark::State& state) {
  runLoop(state, 0);
}
void BM_FrameHooksAndSteps(benchmark::State& state) {
  runLoop(state, kFrame);
}

BENCHMARK(BM_FrameHooks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameHooksAndSteps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
