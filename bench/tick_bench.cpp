// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The tick: one update's cost against the snake's length with the trace
// going to /dev/null, and the running loop's period at a 20 ms delay while
// the window is redrawn continuously, judged against a bare sleeping thread.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sched.h>
#include <sys/prctl.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "draw.h"
#include "game_setup.h"
#include "percentile.h"
#include "redirected_stdout.h"
#include "state.h"
#include "tick.h"
#include "verdict.h"

namespace {

using clock_type = std::chrono::steady_clock;

void tick_cost(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  set_long_game(segments, 100 * (segments - 1));
  {
    const quiet_stdout trace;
    for (auto _ : state) {
      tick();
      play = true;  // a long snake runs into itself; the update is the same
    }
  }
  release_body();
}

// The tick thread's sleeps are seen here: std::this_thread::sleep_for ends in
// the C library's nanosleep, which the benchmark program stands in front of
// to note when each sleep begins and ends.
struct sleep_span {
  clock_type::time_point begin;
  clock_type::time_point end;
};
thread_local bool watched = false;
std::vector<sleep_span> tick_sleeps;

// Each sleep's lateness: how much longer than `delay` it took to come back.
std::vector<double> lateness(const std::vector<sleep_span>& sleeps, int delay) {
  std::vector<double> result;
  result.reserve(sleeps.size());
  for (const sleep_span& s : sleeps) {
    result.push_back(std::chrono::duration<double>(s.end - s.begin).count() - delay * 1e-9);
  }
  return result;
}

// Each period's overshoot of `delay`, from successive sleeps' beginnings:
// the lateness and the work between two sleeps.
std::vector<double> overshoots(const std::vector<sleep_span>& sleeps, int delay) {
  std::vector<double> result;
  result.reserve(sleeps.size());
  for (std::size_t i = 1; i < sleeps.size(); ++i) {
    result.push_back(std::chrono::duration<double>(sleeps[i].begin - sleeps[i - 1].begin).count() - delay * 1e-9);
  }
  return result;
}

// The last processor this program may run on, alone.
cpu_set_t one_processor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  int last = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) last = cpu;
  }
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(last, &one);
  return one;
}

// The real task loop beside a bare thread that only sleeps the same delay
// with the least timer slack, the floor for any sleeping thread here, half a
// period apart so that the two never wake together, while the main thread
// draws as GLUT does. The run fails when the tick's median lateness is more
// than 1.25 times the sleeper's plus 10 us: the tick thread's set-up has
// lost its timer slack (50 us a tick), or its sleep waits for something.
void tick_period_overshoot(benchmark::State& state) {
  constexpr int delay = 20'000'000;
  constexpr int ticks = 100;
  set_long_game(1, 0, 5 * board_size + 9);  // the food off the head's straight path
  spid = delay;
  tick_sleeps.clear();
  tick_sleeps.reserve(4096);
  std::vector<sleep_span> bare_sleeps;
  bare_sleeps.reserve(4096);
  std::atomic<bool> sleeping{true};
  {
    const quiet_stdout trace;
    // Both on one processor, so that neither is the one that happens to
    // share its processor with the drawing.
    const cpu_set_t processor = one_processor();
    std::thread ticker([&] {
      sched_setaffinity(0, sizeof processor, &processor);
      watched = true;
      task();
    });
    std::thread sleeper([&] {
      sched_setaffinity(0, sizeof processor, &processor);
      prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
      std::this_thread::sleep_for(std::chrono::nanoseconds(delay / 2));
      while (sleeping.load()) {
        const auto begin = clock_type::now();
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay));
        bare_sleeps.push_back({begin, clock_type::now()});
      }
    });
    // The GLUT side keeps drawing, as the game does, for `ticks` periods.
    for (auto _ : state) {
      const auto until = clock_type::now() + std::chrono::nanoseconds(std::int64_t{delay} * ticks + delay / 2);
      while (clock_type::now() < until) {
        displayMe();
        glFinish();
      }
    }
    play = false;  // each thread ends after its current delay
    sleeping = false;
    ticker.join();
    sleeper.join();
  }
  std::vector<double> period = overshoots(tick_sleeps, delay);
  std::vector<double> late = lateness(tick_sleeps, delay);
  std::vector<double> bare = lateness(bare_sleeps, delay);
  const double late_median = percentile(late, 0.5) * 1e6;
  const double bare_median = percentile(bare, 0.5) * 1e6;
  state.counters["periods"] = static_cast<double>(period.size());
  state.counters["median_over_us"] = percentile(period, 0.5) * 1e6;
  state.counters["p90_over_us"] = percentile(period, 0.9) * 1e6;
  state.counters["max_over_us"] = percentile(period, 1.0) * 1e6;
  state.counters["median_late_us"] = late_median;
  state.counters["sleeper_median_late_us"] = bare_median;
  release_body();
  if (late.size() < ticks / 2 || bare.size() < ticks / 2) {
    fail_verdict(state, "tick_period_overshoot: too few sleeps: " + std::to_string(late.size()) + " of the tick, " +
                            std::to_string(bare.size()) + " of the sleeper");
  } else if (late_median > 1.25 * bare_median + 10) {
    fail_verdict(state, "tick_period_overshoot: the tick's median lateness " + std::to_string(late_median) +
                            " us is over 1.25 x the sleeper's " + std::to_string(bare_median) + " us + 10 us");
  }
}

}  // namespace

extern "C" int nanosleep(const struct timespec* request, struct timespec* remaining) {
  using real_type = int (*)(const struct timespec*, struct timespec*);
  static const auto real = reinterpret_cast<real_type>(dlsym(RTLD_NEXT, "nanosleep"));
  if (!watched) return real(request, remaining);
  const auto begin = clock_type::now();
  const int result = real(request, remaining);
  tick_sleeps.push_back({begin, clock_type::now()});
  return result;
}

BENCHMARK(tick_cost)->ArgName("segments")->Arg(1)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(tick_period_overshoot)->Iterations(1)->Unit(benchmark::kMillisecond);
