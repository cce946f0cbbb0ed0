// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A game watched live: how long after the game's own window shows a tick
// snake_replay's window shows it too, watched in each of the three ways
// (the kept game through --last, a pipe from snake_keep --tee, a file
// followed with --follow as a line-buffered game writes it). The game runs
// up column 2 from (2, 2), its food out of the way, a tick every half
// second; both windows are polled as fast as the server answers: the
// game's by the pixel of the head's next cell, the replay's by its title.
// Goal: the 99th percentile under 100 ms.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "percentile.h"
#include "programs.h"
#include "verdict.h"
#include "x_session.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

constexpr int ticks_timed = 20;

int ignore_errors(Display*, XErrorEvent*) { return 0; }  // windows come and go under the polls

bool is_white(Display* d, Window w, int x, int y) {
  XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const bool white = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
  XDestroyImage(image);
  return white;
}

// The tick the replay's title names, or -1.
int titled_tick(x_client& x, Window w) {
  const std::string title = x.window_title(w);
  const std::size_t at = title.rfind(": tick ");
  return at == std::string::npos ? -1 : std::atoi(title.c_str() + at + 7);
}

enum class way { last, pipe, follow };

void live_lag(benchmark::State& state, way how) {
  x_client x;
  XSetErrorHandler(ignore_errors);
  char home[] = "/tmp/live_lag_bench.XXXXXX";
  if (mkdtemp(home) == nullptr) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string game_dir = snake_game_path().substr(0, snake_game_path().rfind('/'));
  std::vector<std::string> env = first_food_at(10, 5);
  env.push_back(std::string("XDG_STATE_HOME=") + home);
  env.push_back("PATH=" + game_dir + ":/usr/bin:/bin");
  const std::string file = std::string(home) + "/game.txt";
  std::string command;
  switch (how) {
    // Each watcher starts once its game's file is there.
    case way::last:
      command =
          "\"$1\" & until [ -s \"$XDG_STATE_HOME/snake_game/index.tsv\" ]; do sleep 0.02; done; exec \"$2\" --last";
      break;
    case way::pipe: command = "\"$1\" --tee | \"$2\" -"; break;
    case way::follow:
      command = "stdbuf -oL \"$0\" > \"$3\" & until [ -s \"$3\" ]; do sleep 0.02; done; exec \"$2\" --follow \"$3\"";
      break;
  }
  std::vector<double> lags;
  {
    child_process watched("/bin/bash", {"-c", command, snake_game_path(), snake_keep_path(), snake_replay_path(), file},
                          env, child_process::output::pipe);
    const auto game = x.wait_for_window("Hello world!", 30s);
    const auto replay = x.wait_for_window_of_class("snake_replay", 30s);
    if (!game || !replay) {
      state.SkipWithError("no windows");
      return;
    }
    // Both open at (100, 100): the replay's goes beside the game's, whose
    // pixels are read.
    XMoveWindow(x.display(), *replay, 950, 100);
    XSync(x.display(), False);
    for (auto _ : state) {
      // From tick 2 on, the replay's window up by then.
      const int first = 2;
      for (int tick = first; tick < first + ticks_timed; ++tick) {
        const int row = (2 + tick) % 16;
        std::optional<clock_type::time_point> game_shown;
        std::optional<clock_type::time_point> replay_shown;
        const auto deadline = clock_type::now() + 5s;
        while ((!game_shown || !replay_shown) && clock_type::now() < deadline) {
          if (!game_shown && is_white(x.display(), *game, 2 * 50 + 20, 799 - (row * 50 + 20))) {
            game_shown = clock_type::now();
          }
          if (!replay_shown && titled_tick(x, *replay) >= tick) replay_shown = clock_type::now();
        }
        if (!game_shown || !replay_shown) {
          state.SkipWithError("a tick never came");
          break;
        }
        lags.push_back(std::chrono::duration<double, std::milli>(*replay_shown - *game_shown).count());
      }
    }
    x.close_window(*replay);
    x.close_window(*game);
    watched.wait_exit(30s);
  }
  std::filesystem::remove_all(home);
  if (lags.empty()) return;
  for (double& lag : lags) lag = std::max(lag, 0.0);  // the replay's title may beat the game's frame
  const double p50 = percentile(lags, 0.5);
  const double p99 = percentile(lags, 0.99);
  state.counters["lag_p50_ms"] = p50;
  state.counters["lag_p99_ms"] = p99;
  if (timings_judged() && p99 > 100) {
    fail_verdict(state, "a tick watched live came " + std::to_string(p99) + " ms after the game's (99th percentile)");
  }
}

}  // namespace

BENCHMARK_CAPTURE(live_lag, last, way::last)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(live_lag, pipe, way::pipe)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(live_lag, follow, way::follow)->Iterations(1)->Unit(benchmark::kMillisecond);
