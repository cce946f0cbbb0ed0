// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// What snake_replay's window costs the processor: a still board (the final
// board, and a paused one) and a slow replay (the game's first delay, half
// a second a tick, at speed 1), each beside the demo window, which draws
// only when asked, over the same stretch of time. The window draws only
// when a tick is due or the window needs it. Goals: a still board at most
// 2 % of a core, the slow replay at most 5 %.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "child_process.h"
#include "programs.h"
#include "verdict.h"
#include "x_session.h"

namespace {

using namespace std::chrono_literals;

constexpr auto measured = 4s;  // how long each cost is measured over

// The processor time the process `pid` has had, all its threads together.
std::chrono::nanoseconds cpu_time(pid_t pid) {
  std::chrono::nanoseconds total{0};
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    long long on_cpu = 0;  // its first field: nanoseconds on a processor
    if (stat >> on_cpu) total += std::chrono::nanoseconds(on_cpu);
  }
  return total;
}

// The share of a core the processes took over `measured`, in per cent.
std::pair<double, double> cost_beside(pid_t replay, pid_t demo) {
  const auto replay_before = cpu_time(replay);
  const auto demo_before = cpu_time(demo);
  std::this_thread::sleep_for(measured);
  const auto share = [](std::chrono::nanoseconds used) {
    return 100.0 * std::chrono::duration<double>(used).count() / std::chrono::duration<double>(measured).count();
  };
  return {share(cpu_time(replay) - replay_before), share(cpu_time(demo) - demo_before)};
}

// A one-segment game heading up for `ticks` ticks, its food out of the way.
std::string straight_game(int ticks) {
  std::string trace = "num: 10num_2: 5\n";
  for (int tick = 1, row = 2; tick <= ticks; ++tick, row = (row + 1) % 16) {
    trace += "snaik: x=2, y=" + std::to_string(row) +
             "\n\n-------------------------------\nsnaik: x=2, y=" + std::to_string((row + 1) % 16) +
             "\nTEST: 0\nSAS 0\n";
  }
  return trace;
}

std::string trace_file(const std::string& text) {
  char path[] = "/tmp/replay_window_bench.XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The window's title, once it holds `part`.
bool wait_for_title(x_client& x, Window window, const std::string& part) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (x.window_title(window).find(part) != std::string::npos) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

enum class board { final, paused, slow_replay };

void replay_window_cpu(benchmark::State& state, board kind) {
  x_client x;
  const std::string file = trace_file(straight_game(kind == board::final ? 3 : 200));
  child_process demo(hello_polygon_path(), {}, {}, child_process::output::pipe);
  child_process replay(snake_replay_path(), {"--speed", kind == board::final ? "64" : "1", file}, {},
                       child_process::output::pipe);
  const auto window = x.wait_for_window_of_class("snake_replay");
  const auto demo_window = x.wait_for_window("Hello world!");
  if (!window || !demo_window) {
    state.SkipWithError("no window");
    return;
  }
  if (kind == board::final) wait_for_title(x, *window, ": tick 3 of 3");
  if (kind == board::paused) {
    wait_for_title(x, *window, ": tick 1 of");
    x.press_key(*window, "space");
    wait_for_title(x, *window, "paused");
  }
  if (kind == board::slow_replay) wait_for_title(x, *window, ": tick 1 of");
  double replay_share = 0;
  double demo_share = 0;
  for (auto _ : state) {
    const auto [r, d] = cost_beside(replay.pid(), demo.pid());
    replay_share = r;
    demo_share = d;
  }
  state.counters["snake_replay_percent"] = replay_share;
  state.counters["hello_polygon_percent"] = demo_share;
  const double goal = kind == board::slow_replay ? 5 : 2;
  if (timings_judged() && replay_share > goal) {
    fail_verdict(state, "snake_replay's window took " + std::to_string(replay_share) + " % of a core, over the " +
                            std::to_string(goal) + " % goal");
  }
  x.close_window(*window);
  x.close_window(*demo_window);
  replay.wait_exit(20s);
  demo.wait_exit(20s);
  std::remove(file.c_str());
}

}  // namespace

BENCHMARK_CAPTURE(replay_window_cpu, final_board, board::final)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replay_window_cpu, paused_board, board::paused)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(replay_window_cpu, slow_replay, board::slow_replay)->Iterations(1)->Unit(benchmark::kMillisecond);
