// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The tick: one update's cost against the snake's length with the trace
// going to /dev/null, and the running loop's period at a 20 ms delay while
// the window is redrawn continuously, judged against a bare sleeping thread.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "draw.h"
#include "game_setup.h"
#include "percentile.h"
#include "processors.h"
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

// A sleep's start and end.
struct sleep_span {
  clock_type::time_point begin;
  clock_type::time_point end;
};

// Each sleep's lateness, in microseconds: how much longer than `delay` it
// took to come back.
std::vector<double> lateness(const std::vector<sleep_span>& sleeps, int delay) {
  std::vector<double> result;
  result.reserve(sleeps.size());
  for (const sleep_span& s : sleeps) {
    result.push_back(std::chrono::duration<double, std::micro>(s.end - s.begin).count() - delay / 1000.0);
  }
  return result;
}

// Each period's overshoot of `delay`, in microseconds, from successive
// sleeps' beginnings: the lateness and the work between two sleeps.
std::vector<double> overshoots(const std::vector<sleep_span>& sleeps, int delay) {
  std::vector<double> result;
  result.reserve(sleeps.size());
  for (std::size_t i = 1; i < sleeps.size(); ++i) {
    result.push_back(std::chrono::duration<double, std::micro>(sleeps[i].begin - sleeps[i - 1].begin).count() -
                     delay / 1000.0);
  }
  return result;
}

// The tick thread's sleeps, seen through sleep_delay: each is
// sleep_nanoseconds, as in the game, timed. After `tick_sleeps_wanted` the
// tick thread ends its own loop, as a collision would: `play` belongs to it.
std::vector<sleep_span> tick_sleeps;
std::size_t tick_sleeps_wanted = 0;
std::atomic<std::size_t> tick_sleeps_made{0};  // for a run that has to be abandoned
void timed_tick_sleep(int nanoseconds) {
  if (tick_sleeps.size() + 1 >= tick_sleeps_wanted) play = false;  // this sleep and one more tick
  const auto begin = clock_type::now();
  sleep_nanoseconds(nanoseconds);
  tick_sleeps.push_back({begin, clock_type::now()});
  tick_sleeps_made = tick_sleeps.size();
}

// One round: the real task loop for `sleeps` delays, and beside it a bare
// thread that only sleeps as many, half a period out of step, while the
// calling thread draws as GLUT does until both have ended.
struct round_sleeps {
  std::vector<sleep_span> tick;
  std::vector<sleep_span> bare;
};
round_sleeps tick_round(int delay, int sleeps) {
  set_long_game(1, 0, 5 * board_size + 9);  // the food off the head's straight path
  spid = delay;
  round_sleeps result;
  tick_sleeps.clear();
  tick_sleeps.reserve(sleeps);
  tick_sleeps_wanted = sleeps;
  tick_sleeps_made = 0;
  result.bare.reserve(sleeps);
  sleep_delay = timed_tick_sleep;
  std::atomic<int> running{2};
  {
    const quiet_stdout trace;
    // Both on one processor, so that neither is the one that happens to
    // share its processor with the drawing.
    const cpu_set_t processor = processor_alone(last_processor());
    std::thread ticker([&] {
      sched_setaffinity(0, sizeof processor, &processor);
      task();  // the tick thread's set-up is the platform's (prepare_tick_thread)
      running.fetch_sub(1);
    });
    // The yardstick sets its own slack to the least there is, not through
    // the platform's set-up, which is what is judged.
    std::thread sleeper([&] {
      sched_setaffinity(0, sizeof processor, &processor);
      prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
      std::this_thread::sleep_for(std::chrono::nanoseconds(delay / 2));
      for (int i = 0; i < sleeps; ++i) {
        const auto begin = clock_type::now();
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay));
        result.bare.push_back({begin, clock_type::now()});
      }
      running.fetch_sub(1);
    });
    // The GLUT side keeps drawing, as the game does, while both sleep.
    const auto until =
        clock_type::now() + 2 * std::chrono::nanoseconds(std::int64_t{delay} * (sleeps + 1)) + std::chrono::seconds(5);
    while (running.load() > 0) {
      if (clock_type::now() > until) {
        // Only the tick thread may end its loop, and it has not: it does not
        // sleep through sleep_delay, or a sleep never ends.
        abandon_run("tick_period_overshoot: the tick thread made " + std::to_string(tick_sleeps_made.load()) +
                    " of its " + std::to_string(sleeps) + " sleeps in twice the time they take and 5 s");
      }
      displayMe();
      glFinish();
    }
    ticker.join();
    sleeper.join();
  }
  sleep_delay = sleep_nanoseconds;
  result.tick = std::move(tick_sleeps);
  release_body();
  return result;
}

// The tick's punctuality: the real task loop at a 20 ms delay against a bare
// thread that only sleeps the same delay with the least timer slack, the
// floor for any sleeping thread here, in several short rounds, each with new
// threads. A round's figure is the tick's median lateness over the
// sleeper's. The run fails when the median of the rounds' figures is over
// 25 us, half of what the kernel's default timer slack adds to every sleep:
// the tick thread's set-up has lost its timer slack, or its sleep waits for
// something. One round alone is not enough on a busy machine: the load
// moves both threads' lateness by as much from one round to the next.
void tick_period_overshoot(benchmark::State& state) {
  constexpr int delay = 20'000'000;
  constexpr int rounds = 5;
  constexpr int sleeps = 40;
  constexpr double bound_us = 25;
  std::vector<double> late_over_bare;
  std::vector<double> period, late, bare;
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      const round_sleeps round = tick_round(delay, sleeps);
      std::vector<double> round_late = lateness(round.tick, delay);
      std::vector<double> round_bare = lateness(round.bare, delay);
      std::vector<double> round_period = overshoots(round.tick, delay);
      const double figure = percentile(round_late, 0.5) - percentile(round_bare, 0.5);
      late_over_bare.push_back(figure);
      late.insert(late.end(), round_late.begin(), round_late.end());
      bare.insert(bare.end(), round_bare.begin(), round_bare.end());
      period.insert(period.end(), round_period.begin(), round_period.end());
    }
  }
  const double over_median = percentile(late_over_bare, 0.5);
  state.counters["periods"] = static_cast<double>(period.size());
  state.counters["median_over_us"] = percentile(period, 0.5);
  state.counters["p90_over_us"] = percentile(period, 0.9);
  state.counters["max_over_us"] = percentile(period, 1.0);
  state.counters["median_late_us"] = percentile(late, 0.5);
  state.counters["sleeper_median_late_us"] = percentile(bare, 0.5);
  state.counters["late_over_sleeper_us"] = over_median;
  state.counters["late_over_sleeper_max_us"] = percentile(late_over_bare, 1.0);
  if (timings_judged() && over_median > bound_us) {
    char why[160];
    std::snprintf(why, sizeof why,
                  "tick_period_overshoot: the tick's median lateness is %.1f us over the sleeper's in the median "
                  "of %d rounds, more than %.0f us",
                  over_median, rounds, bound_us);
    fail_verdict(state, why);
  }
}

}  // namespace

BENCHMARK(tick_cost)->ArgName("segments")->Arg(1)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(tick_period_overshoot)->Iterations(1)->Unit(benchmark::kMillisecond);
