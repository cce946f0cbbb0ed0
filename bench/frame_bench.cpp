// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The frame on a real window: displayMe against the floor (clear, redisplay
// request, swap and flush only) and against a bare replay of the very GL
// calls displayMe made, recorded from it beforehand (gl_recorder.h). The
// three run interleaved in one loop, so that the machine's noise falls on all
// of them alike.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "draw.h"
#include "game_setup.h"
#include "gl_recorder.h"
#include "percentile.h"
#include "state.h"
#include "verdict.h"

namespace {

using clock_type = std::chrono::steady_clock;

void floor_frame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glutPostRedisplay();
  glutSwapBuffers();
  glFlush();
}

double seconds_of(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

// Args: segments, score. Reports each figure as the median over the loop.
void frame_against_floor_and_replay(benchmark::State& state) {
  set_long_game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  publish_view();
  const std::vector<gl_call> recorded = record_calls(displayMe);
  if (recorded.empty() || recorded.front().which != gl_call::clear || recorded.back().which != gl_call::flush) {
    fail_verdict(state, "frame_against_floor_and_replay: displayMe's calls were not recorded");
    return;
  }
  std::vector<double> frame, bare, floor;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    displayMe();
    glFinish();
    const auto t1 = clock_type::now();
    replay_calls(recorded);
    glFinish();
    const auto t2 = clock_type::now();
    floor_frame();
    glFinish();
    const auto t3 = clock_type::now();
    frame.push_back(seconds_of(t1 - t0));
    bare.push_back(seconds_of(t2 - t1));
    floor.push_back(seconds_of(t3 - t2));
  }
  const double f = percentile(frame, 0.5);
  const double b = percentile(bare, 0.5);
  const double fl = percentile(floor, 0.5);
  state.counters["frame_us"] = f * 1e6;
  state.counters["replay_us"] = b * 1e6;
  state.counters["floor_us"] = fl * 1e6;
  state.counters["over_replay_%"] = (f - b) / b * 100.0;
  state.counters["fps_vs_floor"] = fl / f;  // frame rate as a fraction of the floor's
  release_body();
}

}  // namespace

BENCHMARK(frame_against_floor_and_replay)
    ->ArgNames({"segments", "score"})
    ->ArgsProduct({{1, 16, 64, 256}, {0, 25600}})
    ->Unit(benchmark::kMicrosecond);
