// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Start-up: from exec to the first frame on screen, snake_game against
// hello_polygon, launched in turn so that both meet the same machine.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "percentile.h"
#include "programs.h"
#include "x_session.h"

namespace {

using clock_type = std::chrono::steady_clock;

int ignore_errors(Display*, XErrorEvent*) { return 0; }  // windows come and go under the polls

// Polls, as fast as the server answers, for a viewable top-level window
// titled "Hello world!" whose pixel (x, y) has turned white.
std::optional<Window> wait_for_white(x_client& x, int px, int py, clock_type::time_point deadline) {
  Display* d = x.display();
  while (clock_type::now() < deadline) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) continue;
    std::optional<Window> seen;
    for (unsigned i = 0; i < count && !seen; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, children[i], &a) == 0 || a.map_state != IsViewable) continue;
      if (x.window_title(children[i]) != "Hello world!") continue;
      XImage* image = XGetImage(d, children[i], px, py, 1, 1, AllPlanes, ZPixmap);
      if (image == nullptr) continue;
      if ((XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF) seen = children[i];
      XDestroyImage(image);
    }
    if (children != nullptr) XFree(children);
    if (seen) return seen;
  }
  return std::nullopt;
}

double launch(x_client& x, const std::string& program, int px, int py) {
  const auto start = clock_type::now();
  child_process child(program, {}, {}, child_process::output::pipe);
  const auto window = wait_for_white(x, px, py, start + std::chrono::seconds(30));
  const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  if (window) x.close_window(*window);
  child.wait_exit(std::chrono::seconds(10));
  return window ? seconds : -1.0;
}

void startup_to_first_frame(benchmark::State& state) {
  x_client x;
  XSetErrorHandler(ignore_errors);
  std::vector<double> game, demo;
  for (auto _ : state) {
    game.push_back(launch(x, snake_game_path(), 2 * 50 + 20, 799 - (2 * 50 + 20)));  // the head at (2, 2)
    demo.push_back(launch(x, hello_polygon_path(), 220, 140));                       // inside the triangle
  }
  const double g = percentile(game, 0.5);
  const double h = percentile(demo, 0.5);
  state.counters["snake_game_ms"] = g * 1e3;
  state.counters["hello_polygon_ms"] = h * 1e3;
  state.counters["ratio"] = g / h;
}

}  // namespace

BENCHMARK(startup_to_first_frame)->Iterations(15)->Unit(benchmark::kMillisecond);
