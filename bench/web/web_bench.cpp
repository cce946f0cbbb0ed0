// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The browser build's timing, in headless Chromium (bench/web/run.mjs):
// how late the game's ticks come on their worker, against a bare worker
// that only sleeps at the same time, in five rounds, and how often the frame
// is drawn while they run.
//   web_bench [SAMPLES]   (sleeps of each kind over the rounds; 150 by default)
// Writes its figures as "bench: " lines, each round's first, then
// "bench: done".
#include <GL/freeglut.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "draw.h"
#include "game_setup.h"
#include "percentile.h"
#include "state.h"
#include "tick.h"

namespace {

using steady = std::chrono::steady_clock;
constexpr int delay_ns = 20'000'000;  // 20 ms: many periods in a few seconds
constexpr int default_sleeps = 150;   // of each kind, over all rounds

std::atomic<long> frames{0};
std::atomic<long long> drawing_ns{0};  // the page's thread inside displayMe

void display() {
  const auto from = steady::now();
  displayMe();
  drawing_ns.fetch_add(std::chrono::nanoseconds(steady::now() - from).count(), std::memory_order_relaxed);
  frames.fetch_add(1, std::memory_order_relaxed);
}

// Each sleep's start and end and the delay it was asked for.
struct period_log {
  std::vector<steady::time_point> starts;
  std::vector<steady::time_point> ends;
  std::vector<int> delays;

  void sleep(int nanoseconds) {
    starts.push_back(steady::now());
    delays.push_back(nanoseconds);
    sleep_nanoseconds(nanoseconds);
    ends.push_back(steady::now());
  }

  // How much longer than its delay each sleep took to come back.
  std::vector<double> lateness() const {
    std::vector<double> values;
    values.reserve(starts.size());
    for (std::size_t i = 0; i < ends.size(); ++i)
      values.push_back(microseconds(ends[i] - starts[i]) - delays[i] / 1000.0);
    return values;
  }

  // The work between one sleep's end and the next one's start.
  std::vector<double> work() const {
    return each_period([this](std::size_t i) { return microseconds(starts[i] - ends[i - 1]); });
  }

  // How much longer than its delay each period between successive starts
  // lasted.
  std::vector<double> overshoots() const {
    return each_period(
        [this](std::size_t i) { return microseconds(starts[i] - starts[i - 1]) - delays[i - 1] / 1000.0; });
  }

 private:
  static double microseconds(steady::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

  // `value(i)` for each period i, from sleep i - 1 to sleep i, in microseconds.
  template <typename Value>
  std::vector<double> each_period(Value value) const {
    std::vector<double> values;
    for (std::size_t i = 1; i < starts.size(); ++i) values.push_back(value(i));
    return values;
  }
};

// One round's sleeps: the bare worker's and the tick's.
struct round_logs {
  period_log bare;
  period_log ticks;
};
constexpr int round_count = 5;
std::vector<round_logs> rounds(round_count);
int round_sleeps = default_sleeps / round_count;  // of each kind, in each round
period_log* tick_log = nullptr;                   // the round's, while its tick thread runs

// Over every round's periods of one kind: the overshoot of each (median,
// 90th percentile, longest), each sleep's lateness and the work between
// sleeps (medians).
void report(const char* what, period_log round_logs::*kind) {
  std::vector<double> over, late, work;
  for (const round_logs& round : rounds) {
    const period_log& log = round.*kind;
    for (double v : log.overshoots()) over.push_back(v);
    for (double v : log.lateness()) late.push_back(v);
    for (double v : log.work()) work.push_back(v);
  }
  if (over.empty()) {
    std::printf("bench: %s no periods\n", what);
    return;
  }
  std::printf("bench: %s periods=%zu median_us=%.1f p90_us=%.1f max_us=%.1f late_median_us=%.1f work_median_us=%.1f\n",
              what, over.size(), percentile(over, 0.5), percentile(over, 0.9), percentile(over, 1.0),
              percentile(late, 0.5), percentile(work, 0.5));
}

// The game's own tick loop notes each sleep in its round's log; at the
// round's last sleep it ends its own loop, as a collision would.
void note_tick_sleep(int nanoseconds) {
  if (static_cast<int>(tick_log->starts.size()) + 1 >= round_sleeps) play = false;
  tick_log->sleep(nanoseconds);
}

void run() {
  const auto drawn_from = frames.load();
  const auto drawing_from = drawing_ns.load();
  const auto from = steady::now();

  // In each round, the game's tick loop on a new worker of its own, tracing
  // as it does in the game, and meanwhile this worker doing nothing but
  // sleep the same delay, half a period after it, so that the two never wake
  // together and whatever load the machine has falls on both alike. The
  // game goes on from round to round; the tick thread that ended the last
  // one is gone when this one is told to run again.
  sleep_delay = note_tick_sleep;
  for (round_logs& round : rounds) {
    spid = delay_ns;
    play = true;
    tick_log = &round.ticks;
    std::thread ticker(task);
    sleep_nanoseconds(delay_ns / 2);
    for (int i = 0; i < round_sleeps; ++i) round.bare.sleep(delay_ns);
    ticker.join();
  }

  // One line written out from a worker at once, as each food line is: the
  // synchronous call into the page's thread that buffering spares the rest.
  std::vector<double> line_us;
  std::thread([&] {
    for (int i = 0; i < 50; ++i) {
      const auto start = steady::now();
      std::printf("line %d\n", i);
      std::fflush(stdout);
      line_us.push_back(std::chrono::duration<double, std::micro>(steady::now() - start).count());
    }
  }).join();

  const std::chrono::duration<double> spent = steady::now() - from;
  for (std::size_t r = 0; r < rounds.size(); ++r) {
    std::vector<double> tick_late = rounds[r].ticks.lateness();
    std::vector<double> bare_late = rounds[r].bare.lateness();
    std::vector<double> tick_work = rounds[r].ticks.work();
    std::printf("bench: round=%zu tick_late_median_us=%.1f bare_late_median_us=%.1f tick_work_median_us=%.1f\n", r + 1,
                percentile(tick_late, 0.5), percentile(bare_late, 0.5), percentile(tick_work, 0.5));
  }
  report("bare_worker", &round_logs::bare);
  report("tick_worker", &round_logs::ticks);
  const auto drawn = static_cast<double>(frames.load() - drawn_from);
  const auto drawing_ms = static_cast<double>(drawing_ns.load() - drawing_from) / 1e6;
  std::printf("bench: frames_per_second=%.1f frame_ms=%.2f\n", drawn / spent.count(),
              drawn > 0 ? drawing_ms / drawn : 0.0);
  std::printf("bench: flushed_line_median_us=%.1f\n", percentile(line_us, 0.5));
  std::printf("bench: done\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) round_sleeps = std::max(10, std::atoi(argv[1]) / round_count);
  start_game();

  glutInit(&argc, argv);
  glutInitDisplayMode(0);
  glutInitWindowSize(800, 800);
  glutCreateWindow("Hello world!");
  glutDisplayFunc(display);
  std::thread(run).detach();
  glutMainLoop();
  return 0;
}
