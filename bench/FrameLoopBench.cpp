// The frame loop with 1,000 / 10,000 / 100,000 behaviours, each with a per-frame hook and one
// repeating timed step, beside its floor in the same run: the same number of heap objects called
// through a virtual hook that moves a position, the least a frame of behaviours can cost. Each
// engine figure prints its ratio to that floor, timed within the same benchmark ("x_floor").
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/FloorRatio.h"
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

constexpr double kFrame = 1.0 / 60;

void perBehaviour(benchmark::State& state, std::int64_t count) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_behaviour"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(count),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The floor: separately allocated objects, each moved by its virtual hook; two kinds of them, so
// that the compiler cannot guess the one hook and call it directly.
struct Hooked {
  virtual ~Hooked() = default;
  virtual void onFrame() = 0;
};
struct Mover final : Hooked {
  rk::Vec3 position{};
  void onFrame() override { position = position + rk::Vec3{0, 0, 0.01f}; }
};
struct Climber final : Hooked {
  rk::Vec3 position{};
  void onFrame() override { position = position + rk::Vec3{0, 0.01f, 0}; }
};

std::vector<std::unique_ptr<Hooked>> floorObjects(std::int64_t count) {
  std::vector<std::unique_ptr<Hooked>> objects;
  for (std::int64_t i = 0; i < count; ++i)
    if (i % 2)
      objects.push_back(std::make_unique<Climber>());
    else
      objects.push_back(std::make_unique<Mover>());
  return objects;
}

void floorFrame(std::vector<std::unique_ptr<Hooked>>& objects) {
  for (auto& o : objects) o->onFrame();
  benchmark::ClobberMemory();
}

// Seconds of one floor frame of `count` objects.
double floorSeconds(std::int64_t count) {
  auto objects = floorObjects(count);
  constexpr int kFrames = 100;
  return rk::bench::medianSeconds([&] {
           for (int f = 0; f < kFrames; ++f) floorFrame(objects);
         }) /
         kFrames;
}

// interval 0: frame hooks only; otherwise every behaviour's step fires every frame.
void runLoop(benchmark::State& state, double interval) {
  const auto count = state.range(0);
  rk::MemoryStore store;
  rk::Engine engine({.store = &store});
  engine.scenes().add("bench", [&](rk::Engine& e) {
    for (std::int64_t i = 0; i < count; ++i)
      e.createObject("ticker").addComponent<Ticker>().interval = interval;
  });
  engine.start();
  rk::HeadlessRunner runner(engine, kFrame);
  runner.frames(2);
  rk::bench::timeAgainstFloor(state, floorSeconds(count), [&] { runner.frame(); });
  perBehaviour(state, count);
}

void BM_FloorVirtualHooks(benchmark::State& state) {
  const auto count = state.range(0);
  auto objects = floorObjects(count);
  for (auto _ : state) floorFrame(objects);
  perBehaviour(state, count);
}

void BM_FrameHooks(benchmark::State& state) {
  runLoop(state, 0);
}
void BM_FrameHooksAndSteps(benchmark::State& state) {
  runLoop(state, kFrame);
}

BENCHMARK(BM_FloorVirtualHooks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHooks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHooksAndSteps)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
