// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// What the GLUT thread waits for while ticks run back to back: a 256-segment
// game with no delay, its trace going into a pipe that is read slowly, and
// the GLUT side taking the frame's view and steering as fast as it can. Each
// wait is timed on its own; the longest and the 99.9th percentile count.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "game_setup.h"
#include "percentile.h"
#include "redirected_stdout.h"
#include "state.h"
#include "steering.h"
#include "tick.h"

namespace {

using clock_type = std::chrono::steady_clock;

// What the GLUT side waited for, each wait in seconds.
struct glut_waits {
  std::vector<double> view;       // the frame's view taken
  std::vector<double> key;        // a key's test and write under the steering lock
  std::vector<double> contended;  // the keys that found the tick holding the lock
  std::vector<double> empty;      // two clock readings with nothing between: the machine's own noise

  glut_waits() {
    view.reserve(1 << 22);
    key.reserve(1 << 22);
    empty.reserve(1 << 22);
  }
};

// The slow reader of the trace's pipe: 4 KiB, then a pause, until the
// pipe's last writer is closed.
std::thread slow_reader(int in) {
  return std::thread([in] {
    char buffer[4096];
    while (read(in, buffer, sizeof buffer) > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    close(in);
  });
}

// The GLUT side once: the frame's view taken, then a key towards `code`,
// each timed.
void take_view_and_steer(glut_waits& waits, unsigned char code) {
  const auto t0 = clock_type::now();
  const frame_view& view = take_view();
  const auto t1 = clock_type::now();
  benchmark::DoNotOptimize(view.score);
  {
    // The part of a key that touches the shared state: the test of
    // `direction` and the write of `goal_direction`, under their lock.
    // A wait is only when the tick holds it: try first, and time the
    // blocking lock only then.
    std::unique_lock<spin_mutex> lock(steer_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
      lock.lock();
      waits.contended.push_back(std::chrono::duration<double>(clock_type::now() - t1).count());
    }
    const auto t2 = clock_type::now();
    redirection(goal_direction, code);
    waits.key.push_back(std::chrono::duration<double>(t2 - t1).count());
  }
  const auto t3 = clock_type::now();
  const auto t4 = clock_type::now();
  waits.empty.push_back(std::chrono::duration<double>(t4 - t3).count());
  waits.view.push_back(std::chrono::duration<double>(t1 - t0).count());
}

// The longest waits and their 99.9th percentiles, in microseconds, and the
// ticks run meanwhile.
void report(benchmark::State& state, long ticks, glut_waits& waits) {
  state.counters["ticks"] = static_cast<double>(ticks);
  state.counters["view_max_us"] = percentile(waits.view, 1.0) * 1e6;
  state.counters["view_p999_us"] = percentile(waits.view, 0.999) * 1e6;
  state.counters["key_max_us"] = percentile(waits.key, 1.0) * 1e6;
  state.counters["key_p999_us"] = percentile(waits.key, 0.999) * 1e6;
  state.counters["key_contended"] = static_cast<double>(waits.contended.size());
  state.counters["contended_max_us"] = percentile(waits.contended, 1.0) * 1e6;
  state.counters["noise_max_us"] = percentile(waits.empty, 1.0) * 1e6;
  state.counters["noise_p999_us"] = percentile(waits.empty, 0.999) * 1e6;
}

void glut_thread_waits(benchmark::State& state) {
  set_long_game(256, 25500);
  spid = 0;
  publish_view();
  int fds[2];
  if (pipe(fds) != 0) {
    state.SkipWithError("pipe");
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<long> ticks{0};
  glut_waits waits;
  std::thread reader = slow_reader(fds[0]);
  {
    redirected_stdout trace(fds[1]);
    close(fds[1]);
    // Back-to-back ticks; the snake fills the board and runs into itself at
    // once, so each game is one tick and the next begins straight after.
    std::thread ticker([&] {
      while (!stop) {
        play = true;
        task();
        ticks.fetch_add(1, std::memory_order_relaxed);
      }
    });
    unsigned char code = 0;
    for (auto _ : state) {
      for (int i = 0; i < 1000; ++i) {
        take_view_and_steer(waits, code);
        code = (code + 1) & 3;
      }
    }
    stop = true;
    ticker.join();
  }
  reader.join();  // descriptor 1 is back: the pipe's last writer is closed
  report(state, ticks.load(), waits);
  release_body();
}

}  // namespace

BENCHMARK(glut_thread_waits)->Unit(benchmark::kMillisecond);
