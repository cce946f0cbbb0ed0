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
  std::vector<double> view_waits;
  std::vector<double> key_waits;
  std::vector<double> contended_waits;  // the keys that found the tick holding the lock
  std::vector<double> empty_waits;      // two clock readings with nothing between: the machine's own noise
  view_waits.reserve(1 << 22);
  key_waits.reserve(1 << 22);
  empty_waits.reserve(1 << 22);
  // The slow reader: 4 KiB, then a pause.
  std::thread reader([in = fds[0]] {
    char buffer[4096];
    while (read(in, buffer, sizeof buffer) > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    close(in);
  });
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
            contended_waits.push_back(std::chrono::duration<double>(clock_type::now() - t1).count());
          }
          const auto t2 = clock_type::now();
          redirection(goal_direction, code);
          key_waits.push_back(std::chrono::duration<double>(t2 - t1).count());
        }
        code = (code + 1) & 3;
        const auto t3 = clock_type::now();
        const auto t4 = clock_type::now();
        empty_waits.push_back(std::chrono::duration<double>(t4 - t3).count());
        view_waits.push_back(std::chrono::duration<double>(t1 - t0).count());
      }
    }
    stop = true;
    ticker.join();
  }
  reader.join();  // descriptor 1 is back: the pipe's last writer is closed
  state.counters["ticks"] = static_cast<double>(ticks.load());
  state.counters["view_max_us"] = percentile(view_waits, 1.0) * 1e6;
  state.counters["view_p999_us"] = percentile(view_waits, 0.999) * 1e6;
  state.counters["key_max_us"] = percentile(key_waits, 1.0) * 1e6;
  state.counters["key_p999_us"] = percentile(key_waits, 0.999) * 1e6;
  state.counters["key_contended"] = static_cast<double>(contended_waits.size());
  state.counters["contended_max_us"] = percentile(contended_waits, 1.0) * 1e6;
  state.counters["noise_max_us"] = percentile(empty_waits, 1.0) * 1e6;
  state.counters["noise_p999_us"] = percentile(empty_waits, 0.999) * 1e6;
  release_body();
}

}  // namespace

BENCHMARK(glut_thread_waits)->Unit(benchmark::kMillisecond);
