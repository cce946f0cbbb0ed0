// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The tick: one update's cost against the snake's length with the trace
// going to /dev/null, and the running loop's period at a 50 ms delay while
// the window is redrawn continuously.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "draw.h"
#include "game_setup.h"
#include "percentile.h"
#include "redirected_stdout.h"
#include "state.h"
#include "tick.h"

namespace {

using clock_type = std::chrono::steady_clock;

void tick_cost(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  set_long_game(segments, 100 * (segments - 1));
  const int null_fd = open("/dev/null", O_WRONLY);
  {
    redirected_stdout trace(null_fd);
    for (auto _ : state) {
      tick();
      play = true;  // a long snake runs into itself; the update is the same
    }
  }
  close(null_fd);
  release_body();
}

// The tick thread's sleeps are seen here: std::this_thread::sleep_for ends in
// the C library's nanosleep, which the benchmark program stands in front of
// to note when each sleep begins.
thread_local bool watched = false;
std::vector<clock_type::time_point> sleep_starts;

void tick_period_overshoot(benchmark::State& state) {
  constexpr int delay = 50'000'000;
  set_long_game(1, 0, 5 * board_size + 9);  // the food off the head's straight path
  spid = delay;
  sleep_starts.clear();
  sleep_starts.reserve(4096);
  const int null_fd = open("/dev/null", O_WRONLY);
  std::vector<double> overshoot;
  {
    redirected_stdout trace(null_fd);
    std::thread ticker([] {
      watched = true;
      task();
    });
    // The GLUT side keeps drawing, as the game does; the loop covers 40 ticks.
    for (auto _ : state) {
      const auto until = clock_type::now() + std::chrono::milliseconds(40 * 50 + 25);
      while (clock_type::now() < until) {
        displayMe();
        glFinish();
      }
    }
    play = false;  // the thread ends after its current delay
    ticker.join();
  }
  close(null_fd);
  for (std::size_t i = 1; i < sleep_starts.size(); ++i) {
    overshoot.push_back(std::chrono::duration<double>(sleep_starts[i] - sleep_starts[i - 1]).count() - delay * 1e-9);
  }
  state.counters["periods"] = static_cast<double>(overshoot.size());
  state.counters["median_over_us"] = percentile(overshoot, 0.5) * 1e6;
  state.counters["p90_over_us"] = percentile(overshoot, 0.9) * 1e6;
  state.counters["max_over_us"] = percentile(overshoot, 1.0) * 1e6;
  release_body();
}

}  // namespace

extern "C" int nanosleep(const struct timespec* request, struct timespec* remaining) {
  using real_type = int (*)(const struct timespec*, struct timespec*);
  static const auto real = reinterpret_cast<real_type>(dlsym(RTLD_NEXT, "nanosleep"));
  if (watched) sleep_starts.push_back(clock_type::now());
  return real(request, remaining);
}

BENCHMARK(tick_cost)->ArgName("segments")->Arg(1)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(tick_period_overshoot)->Iterations(1)->Unit(benchmark::kMillisecond);
