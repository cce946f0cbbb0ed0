// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The sharing rules under load: the real tick loop with no delay and a long
// snake, a thread pressing keys as fast as it can and a thread taking the
// frame's view, all at once. Every view must be a whole update: the chain
// contiguous on the board, its length matching the score, one food. Run
// under ThreadSanitizer, this is also where a race would show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "game_setup.h"
#include "redirected_stdout.h"
#include "state.h"
#include "steering.h"
#include "tick.h"
#include "trace_reader.h"

namespace {

constexpr int snake_length = 200;
constexpr long ticks_wanted = 20000;

// A fresh game on the tick thread: a 200-segment snake laid back and forth
// over rows 0 to 12, its head at (12, 7) heading right into the free rows.
void new_long_game() {
  set_long_game(snake_length, 100 * (snake_length - 1));
  spid = 0;
  publish_view();
}

bool adjacent(board_cell a, board_cell b) {
  const int dr = (a.row - b.row + board_size) % board_size;
  const int dc = (a.col - b.col + board_size) % board_size;
  return (a.col == b.col && (dr == 1 || dr == board_size - 1)) || (a.row == b.row && (dc == 1 || dc == board_size - 1));
}

// Why a view is not a whole update, or empty if it is one.
std::string fault_in(const frame_view& v) {
  int food = 0;
  for (unsigned char c : v.map) {
    if (c > 1) return "a board cell holds " + std::to_string(c);
    food += c;
  }
  if (food != 1) return std::to_string(food) + " food cells";
  if (v.segments.size() != 1 + static_cast<std::size_t>(v.score / 100)) {
    return std::to_string(v.segments.size()) + " segments with a score of " + std::to_string(v.score);
  }
  if (v.segments[0].row >= board_size || v.segments[0].col >= board_size) return "the head off the board";
  for (std::size_t i = 1; i < v.segments.size(); ++i) {
    const board_cell s = v.segments[i];
    if (s.row == unplaced && s.col == unplaced) {
      if (i + 1 != v.segments.size()) return "an unplaced segment before the tail end";
      continue;
    }
    if (s.row >= board_size || s.col >= board_size) return "segment " + std::to_string(i) + " off the board";
    if (!adjacent(s, v.segments[i - 1])) return "segment " + std::to_string(i) + " torn from the one before it";
  }
  return {};
}

// Descriptor 1 into a pipe that a thread drains, counting the ticks by
// their "SAS " lines.
class traced_run {
 public:
  traced_run() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    redirect_.emplace(fds[1]);
    close(fds[1]);  // descriptor 1 is now the pipe's only writer
    drain_ = std::thread([this, in = fds[0]] {
      char buffer[1 << 16];
      int matched = 0;  // how much of "SAS " the last bytes hold
      for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
          const char c = buffer[i];
          matched = c == "SAS "[matched] ? matched + 1 : (c == 'S' ? 1 : 0);
          if (matched == 4) {
            ticks.fetch_add(1, std::memory_order_relaxed);
            matched = 0;
          }
        }
      }
      close(in);
    });
  }
  ~traced_run() {
    redirect_.reset();  // closes the pipe's last writer: the drain ends
    drain_.join();
  }

  std::atomic<long> ticks{0};

 private:
  std::optional<redirected_stdout> redirect_;
  std::thread drain_;
};

GTEST_TEST(sharing, ViewsStayWholeWhileTicksKeysAndFramesRace) {
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  std::atomic<long> views{0};
  std::atomic<long> keys{0};
  std::string fault;
  long games = 0;
  long ticks = 0;
  {
    traced_run run;
    std::thread ticker([&] {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(5);
      while (run.ticks.load() < ticks_wanted && std::chrono::steady_clock::now() < give_up) {
        new_long_game();
        started = true;
        task();  // back-to-back ticks until the snake runs into itself
        ++games;
      }
      done = true;
    });
    std::thread presser([&] {
      std::mt19937 random(1);
      while (!done) {
        TEST(100 + static_cast<int>(random() % 6), 0, 0);  // the four arrows and two other keys
        keys.fetch_add(1, std::memory_order_relaxed);
      }
    });
    // The frame's side, as displayMe takes it, from the first view published.
    while (!started) std::this_thread::yield();
    while (!done) {
      const frame_view& v = take_view();
      views.fetch_add(1, std::memory_order_relaxed);
      if (fault.empty()) fault = fault_in(v);
    }
    ticker.join();
    presser.join();
    ticks = run.ticks.load();
  }
  EXPECT_EQ(fault, "");
  EXPECT_GE(ticks, ticks_wanted);
  EXPECT_GT(games, 1) << "the snake ran into itself and a new game began";
  EXPECT_GT(views.load(), 1000);
  EXPECT_GT(keys.load(), 1000);
  release_body();
}

// Keys at any moment of a tick: the real tick on one thread, back to back,
// and keys pressed on another at random moments, so that many land while a
// tick writes its lines, between its latch and its "SAS " line, and so on.
// Whatever the order the two threads took, the trace keeps the rules: the
// trace reader replays each key.
GTEST_TEST(sharing, KeysAtAnyMomentOfATickKeepTheRules) {
  constexpr int games = 50;
  constexpr int ticks_a_game = 2000;
  long keys_inside_ticks = 0;
  for (int game = 0; game < games; ++game) {
    release_body();
    captured_stdout capture;
    capture.start();
    start_game();  // the first food's line comes first, as in the program
    spid = 0;
    std::atomic<bool> done{false};
    std::thread ticker([&] {
      for (int t = 0; t < ticks_a_game && play; ++t) tick();
      done = true;
    });
    std::mt19937 random(static_cast<unsigned>(game));
    while (!done) {
      TEST(random() % 3 == 0 ? 1 : 100 + static_cast<int>(random() % 4), 0, 0);  // F1 and the four arrows
      for (volatile unsigned spin = random() % 2000; spin > 0; spin = spin - 1) {
      }
    }
    ticker.join();
    const std::string trace = capture.finish();
    trace_reader reader;
    reader.feed(trace);
    reader.finish();
    ASSERT_FALSE(reader.fault()) << "game " << game << ", line " << reader.fault()->line << ": "
                                 << reader.fault()->reason;
    EXPECT_GT(reader.summary().ticks, 0);
    // Key lines between a tick's first line and its "SAS " line.
    bool inside = false;
    for (std::size_t at = 0; at < trace.size(); at = trace.find('\n', at) + 1) {
      if (trace.compare(at, 6, "snaik:") == 0 && !inside) inside = true;
      if (trace.compare(at, 4, "SAS ") == 0) inside = false;
      if (inside && trace.compare(at, 15, "goal_direction:") == 0) ++keys_inside_ticks;
    }
  }
  release_body();
  EXPECT_GT(keys_inside_ticks, 1000) << "keys that came while a tick wrote its lines";
}

// A window closed while ticks run back to back: GLUT calls exit() on its
// thread while the tick thread is in the middle of an update or a trace
// line. The process must end with status 0 and nothing on standard error
// (a sanitizer's report, for one).
GTEST_TEST(sharing, ExitDuringBackToBackTicksIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Sixteen segments up column 7 run straight for ever; the food lies
        // off their path.
        start_empty_game();
        snaik.row = 15;
        snaik.col = 7;
        for (int row = 14; row >= 0; --row) append_segment(static_cast<unsigned char>(row), 7);
        map[0] = 1;
        score = 1500;
        spid = 0;
        publish_view();
        const quiet_stdout quiet;  // never destroyed: the process ends inside its life
        std::thread(task).detach();
        // Exit once the ticks are under way, as the window manager's close
        // would come at any moment.
        const unsigned char start = take_view().segments[0].row;
        while (take_view().segments[0].row == start) std::this_thread::yield();
        std::exit(0);  // NOLINT(concurrency-mt-unsafe): what GLUT does on a close
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
