#pragma once
// A benchmark's figure beside its floor measured in the same run: the floor is timed in the
// benchmark itself (median of a few runs), and the ratio is printed as the counter "x_floor", so
// that the figure means the same on any machine. Both are timed in the thread's CPU time, which
// other programs on a busy machine disturb less than the wall clock.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace rk::bench {

inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds per run of `work`, the median of `runs` runs.
template <class Work>
double medianSeconds(Work&& work, int runs = 5) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const double start = threadSeconds();
    work();
    seconds.push_back(threadSeconds() - start);
  }
  std::nth_element(seconds.begin(), seconds.begin() + runs / 2, seconds.end());
  return seconds[static_cast<std::size_t>(runs / 2)];
}

// Times the benchmark's loop over `step` and reports it against the floor's seconds per step.
template <class Step>
void timeAgainstFloor(benchmark::State& state, double floorSeconds, Step&& step) {
  const double start = threadSeconds();
  for (auto _ : state) step();
  const double total = threadSeconds() - start;
  const double perStep = total / static_cast<double>(state.iterations());
  state.counters["floor_us"] = floorSeconds * 1e6;
  state.counters["x_floor"] = floorSeconds > 0 ? perStep / floorSeconds : 0;
}

}  // namespace rk::bench
