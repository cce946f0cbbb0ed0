// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_replay --check on a long game: how many megabytes of trace a second
// it reads on one processor, and the most memory it holds, for traces of
// two lengths. Goals: 200 MB/s or more, under 16 MiB whatever the length;
// a run that misses one ends with status 1 (verdict.h).
//
// The trace is a real one, written by the rules library: a game whose
// food clock (tick.h's, set below) puts each food right ahead of the head until
// the snake has 200 segments, and then on a cell off its path, round which
// the snake runs for good on a cycle of 254 of the board's cells (every
// row in turn, but for the two cells at the end of rows 0 and 1). One lap
// of that cycle writes the same lines every time, so a trace of any length
// is the game's start and then that lap again and again, and the reader
// checks every line of it.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game_setup.h"
#include "processors.h"
#include "redirected_stdout.h"
#include "state.h"
#include "steering.h"
#include "tick.h"
#include "trace_reader.h"
#include "verdict.h"

namespace {

constexpr int segments = 200;
constexpr int lap = 254;
constexpr double goal_mb_per_s = 200;
constexpr long goal_rss_kib = 16L * 1024;

// The time the game's food clock gives while the long game is played.
std::time_t clock_set = 0;

// For each cell, a time at which the C library's srand() and rand() draw it.
std::vector<std::time_t> clock_for_cell() {
  std::vector<std::time_t> times(board_cells, -1);
  int found = 0;
  for (std::time_t t = 1800000000; found < board_cells; ++t) {
    std::srand(static_cast<unsigned>(t));
    const int row = std::rand() % board_size;  // NOLINT(concurrency-mt-unsafe): one thread
    const int col = std::rand() % board_size;  // NOLINT(concurrency-mt-unsafe)
    if (times[row * board_size + col] < 0) {
      times[row * board_size + col] = t;
      ++found;
    }
  }
  return times;
}

// The cycle: row 0 from column 0 to 14, row 1 back from 14 to 0, then the
// other rows in turn, right on even rows and left on odd ones; (0, 15) and
// (1, 15) are left out. The cell after (row, col), as a direction code.
int cycle_way(int row, int col) {
  if (row == 0 && col == 14) return dir_up;
  if (row % 2 == 0) return col == board_size - 1 ? dir_up : dir_right;
  return col == 0 ? dir_up : dir_left;
}

board_cell ahead(board_cell c, int way) {
  switch (way) {
    case dir_up: return {static_cast<unsigned char>((c.row + 1) % board_size), c.col};
    case dir_right: return {c.row, static_cast<unsigned char>(c.col + 1)};
    default: return {c.row, static_cast<unsigned char>(c.col - 1)};
  }
}

constexpr int arrow_of[] = {key_up, key_down, key_right, key_left};  // by direction code

// One tick on the cycle: the arrow for its next cell when that is a turn.
void cycle_tick() {
  const int way = cycle_way(snaik.row, snaik.col);
  if (way != direction) TEST(arrow_of[way], 0, 0);
  tick();
}

struct long_game {
  std::string start;  // from the first food until the snake runs the cycle at its full length
  std::string lap;    // one lap of the cycle: the same lines on every lap
};

// The game played, its trace kept.
long_game play_long_game() {
  const std::vector<std::time_t> clocks = clock_for_cell();
  start_empty_game();
  long_game game;
  captured_stdout capture;
  capture.start();
  // The start is (2, 2), on the cycle; each food goes on the cell after the
  // head's next one, so the snake eats at every tick while it grows.
  board_cell food = ahead({start_row, start_col}, cycle_way(start_row, start_col));
  food_clock = [] { return clock_set; };
  clock_set = clocks[food.row * board_size + food.col];
  apol();
  while (score < 100 * (segments - 1)) {
    food = ahead(food, cycle_way(food.row, food.col));
    if (score == 100 * (segments - 2)) food = {0, board_size - 1};  // the last: off the cycle
    clock_set = clocks[food.row * board_size + food.col];
    cycle_tick();
  }
  for (int t = 0; t < lap; ++t) cycle_tick();  // the new segment placed, the snake at full length
  game.start = capture.finish();
  capture.start();
  for (int t = 0; t < lap; ++t) cycle_tick();
  game.lap = capture.finish();
  food_clock = [] { return std::time(nullptr); };
  release_body();
  return game;
}

const long_game& the_game() {
  static const long_game game = play_long_game();
  return game;
}

// The bytes of a trace of about `megabytes`: the start, then whole laps.
std::size_t laps_for(std::size_t megabytes) {
  const long_game& game = the_game();
  return (megabytes * 1000000 - game.start.size()) / game.lap.size() + 1;
}

void pin_to(int cpu) {
  const cpu_set_t one = processor_alone(cpu);
  sched_setaffinity(0, sizeof one, &one);
}

// The reader alone, in this process on one processor: the trace fed in
// pieces of 256 KiB, each copied into one buffer first, as snake_replay's
// read() does (fed straight from the 1.7 MB lap, which does not stay in the
// processor's L2 cache as that buffer does, it reads about 40 % slower).
void reader_throughput(benchmark::State& state) {
  const long_game& game = the_game();
  const std::size_t laps = laps_for(static_cast<std::size_t>(state.range(0)));
  const std::size_t bytes = game.start.size() + laps * game.lap.size();
  pin_to(last_processor());
  constexpr std::size_t piece = std::size_t{1} << 18;
  const std::unique_ptr<char[]> buffer(new char[piece]);
  bool kept = true;
  int ticks = 0;
  for (auto _ : state) {
    trace_reader reader;
    // The lap's bytes again and again, in pieces that run across laps.
    std::size_t fed = 0;
    kept = reader.feed(game.start);
    std::size_t at = 0;
    while (kept && fed < laps * game.lap.size()) {
      const std::size_t size = std::min({piece, game.lap.size() - at, laps * game.lap.size() - fed});
      std::memcpy(buffer.get(), game.lap.data() + at, size);
      kept = reader.feed(buffer.get(), size);
      fed += size;
      at = (at + size) % game.lap.size();
    }
    kept = kept && reader.finish();
    ticks = reader.summary().ticks;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["ticks"] = ticks;
  if (!kept) fail_verdict(state, "reader_throughput: the long game's trace broke the rules");
}

// The real `snake_replay --check FILE`, on one processor, with the file in
// the page cache: megabytes a second of the wall clock, and its peak
// resident memory.
void check_program(benchmark::State& state) {
  const long_game& game = the_game();
  const std::size_t laps = laps_for(static_cast<std::size_t>(state.range(0)));
  const std::size_t bytes = game.start.size() + laps * game.lap.size();
  char path[] = "/tmp/replay_bench.XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(fd);
  {
    std::ofstream out(path, std::ios::binary);
    out << game.start;
    for (std::size_t i = 0; i < laps; ++i) out << game.lap;
  }
  const int cpu = last_processor();
  long rss_kib = 0;
  int status = -1;
  double seconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      pin_to(cpu);
      if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
      execl(SNAKE_REPLAY_PATH, "snake_replay", "--check", path, static_cast<char*>(nullptr));
      _exit(127);
    }
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(took);
    seconds += took;
    rss_kib = std::max(rss_kib, usage.ru_maxrss);
  }
  std::remove(path);
  const double mb_per_s = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / seconds / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["MB_per_s"] = mb_per_s;
  state.counters["peak_rss_MiB"] = static_cast<double>(rss_kib) / 1024;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fail_verdict(state, "check_program: snake_replay --check did not pass the long game (status " +
                            std::to_string(status) + ")");
  } else if (mb_per_s < goal_mb_per_s) {
    fail_verdict(state, "check_program: " + std::to_string(mb_per_s) + " MB/s, under the goal of 200");
  } else if (rss_kib >= goal_rss_kib) {
    fail_verdict(state, "check_program: a peak of " + std::to_string(rss_kib) + " KiB, over the goal of 16 MiB");
  }
}

}  // namespace

BENCHMARK(reader_throughput)->ArgName("MB")->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(check_program)->ArgName("MB")->Arg(32)->Arg(256)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  the_game();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& why : failed_verdicts()) std::fprintf(stderr, "goal missed: %s\n", why.c_str());
  return failed_verdicts().empty() ? 0 : 1;
}
