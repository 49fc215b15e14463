// 100, 500 and 2,000 walkers on a 100 m yard with pillars, all given a new destination in one
// navigation step, beside its floor in the same run: the same plans on bare Detour (nearest
// polygons, path, straight path) over the same mesh, with no walkers, components or engine around
// them.
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/FloorRatio.h"
#include "engine/HeadlessRunner.h"
#include "engine/Simulation.h"
#include "engine/SqliteStore.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationWorld.h"
#include "platform/Engine.h"
#include "platform/Navigation.h"
#include "platform/Physics.h"

namespace {

using rk::Vec3;

struct Yard {
  rk::MemoryStore store;
  rk::Engine engine{{.seed = 3, .store = &store}};
  rk::Simulation simulation{engine};
  rk::HeadlessRunner runner{engine, 0.02};
  std::vector<rk::NavAgent*> walkers;
  std::vector<const rk::Collider*> surfaces;

  explicit Yard(int count) {
    engine.scenes().add("yard", [this, count](rk::Engine& e) {
      surfaces.push_back(&box(e, {0, -0.5f, 0}, {100, 1, 100}));
      for (int i = 0; i < 16; ++i)  // pillars to walk round
        surfaces.push_back(
            &box(e, {-37.5f + 25.0f * (i % 4), 1, -37.5f + 25.0f * (i / 4)}, {6, 2, 6}));
      // A square grid over the yard, as many across as along, whatever the count.
      const int across = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
      const float apart = 90.0f / static_cast<float>(across - 1);
      for (int i = 0; i < count; ++i) {
        rk::SceneObject& o = e.createObject("walker");
        o.transform().setPosition({-45.0f + apart * static_cast<float>(i % across), 0,
                                   -45.0f + apart * static_cast<float>(i / across)});
        walkers.push_back(&o.addComponent<rk::NavAgent>());
      }
    });
    engine.start("yard");
    runner.runFor(0.1);
  }

  static rk::BoxCollider& box(rk::Engine& e, Vec3 at, Vec3 size) {
    rk::SceneObject& o = e.createObject("block");
    o.transform().setPosition(at);
    auto& b = o.addComponent<rk::BoxCollider>();
    b.size = size;
    return b;
  }

  Vec3 somewhere() {
    rk::Random& random = engine.random();
    return {random.range(-48.0f, 48.0f), 0, random.range(-48.0f, 48.0f)};
  }
};

// The floor's plans: from each walker's place to a destination, as the navigation step makes
// them, straight on Detour.
class BarePlanner {
 public:
  explicit BarePlanner(const Yard& yard) {
    rk::NavMeshBuilder builder;
    for (const rk::Collider* c : yard.surfaces) builder.add(*c, {});
    std::string error;
    mesh_ = builder.build({}, error);
    query_->init(mesh_.get(), 4096);
  }

  void plan(Vec3 start, Vec3 goal) {
    const float near[3] = {2, 4, 2};
    dtPolyRef startRef = 0, goalRef = 0;
    Vec3 from, to;
    query_->findNearestPoly(&start.x, near, &filter_, &startRef, &from.x);
    query_->findNearestPoly(&goal.x, near, &filter_, &goalRef, &to.x);
    if (!startRef || !goalRef) return;
    int count = 0;
    query_->findPath(startRef, goalRef, &from.x, &to.x, &filter_, polys_, &count, kMaxPolys);
    int corners = 0;
    query_->findStraightPath(&from.x, &to.x, polys_, count, straight_, nullptr, nullptr, &corners,
                             kMaxPolys);
    benchmark::DoNotOptimize(corners);
  }

 private:
  static constexpr int kMaxPolys = 512;
  rk::NavMeshPtr mesh_;
  std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_{dtAllocNavMeshQuery(),
                                                                    dtFreeNavMeshQuery};
  dtQueryFilter filter_;
  dtPolyRef polys_[kMaxPolys];
  float straight_[kMaxPolys * 3];
};

// The same destinations for the engine and the floor: a fixed list drawn once.
std::vector<Vec3> destinations(Yard& yard, std::size_t count) {
  std::vector<Vec3> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(yard.somewhere());
  return out;
}

void BM_NavigationPlan(benchmark::State& state) {
  const int walkers = static_cast<int>(state.range(0));
  Yard yard(walkers);
  const auto goals = destinations(yard, 64 * static_cast<std::size_t>(walkers));
  BarePlanner bare(yard);
  std::size_t next = 0;
  const double floor = rk::bench::medianSeconds([&] {
    for (std::size_t i = 0; i < yard.walkers.size(); ++i)
      bare.plan(yard.walkers[i]->transform().position(), goals[(next + i) % goals.size()]);
  });
  rk::bench::timeAgainstFloor(state, floor, [&] {
    for (auto* w : yard.walkers) w->setDestination(goals[next++ % goals.size()]);
    yard.simulation.navigation().step(0.02f);
  });
}
BENCHMARK(BM_NavigationPlan)
    ->ArgName("plans")
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
