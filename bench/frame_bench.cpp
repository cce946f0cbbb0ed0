// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The frame on a real window: displayMe against the floor (clear, redisplay
// request, swap and flush only) and against a bare replay of the very same
// GL calls from arrays worked out beforehand. The three run interleaved in
// one loop, so that the machine's noise falls on all of them alike.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "draw.h"
#include "game_setup.h"
#include "percentile.h"
#include "state.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct quad {
  GLfloat x, y, r, g, b;
};
struct digit {
  GLfloat x;
  std::vector<GLfloat> ends;  // x, y pairs
};

// The GL calls of one frame, as plain data.
struct recorded_frame {
  std::vector<quad> quads;
  std::vector<digit> digits;
};

recorded_frame record(const frame_view& view) {
  recorded_frame f;
  for (int cell = 0; cell < board_cells; ++cell) {
    if (view.map[cell] == 1) {
      const int row = cell / board_size;
      const int col = cell % board_size;
      f.quads.push_back(
          {static_cast<GLfloat>(col) / 8.0F - 1.0F, static_cast<GLfloat>(row) / 8.0F - 1.0F, 0.1F, 0.8F, 0.0F});
    }
  }
  float shade = 1.0F;
  for (const board_cell& s : view.segments) {
    f.quads.push_back(
        {static_cast<GLfloat>(s.col) / 8.0F - 1.0F, static_cast<GLfloat>(s.row) / 8.0F - 1.0F, shade, shade, shade});
    shade = static_cast<float>(shade < 0.5F ? shade - 0.01 : shade - 0.05);
  }
  static const GLfloat bars[7][4] = {
      {0.5F, 1.0F, -0.5F, 1.0F},   {0.5F, 1.0F, 0.5F, 0.0F},   {0.5F, 0.0F, 0.5F, -1.0F}, {0.5F, -1.0F, -0.5F, -1.0F},
      {-0.5F, 0.0F, -0.5F, -1.0F}, {-0.5F, 1.0F, -0.5F, 0.0F}, {0.5F, 0.0F, -0.5F, 0.0F}};
  float inset = 0.04F;
  int rest = view.score;
  do {
    digit d{1.0F - inset, {}};
    for (int bar = 0; bar < 7; ++bar) {
      if ((digit_codes[rest % 10] >> bar & 1) != 0) d.ends.insert(d.ends.end(), bars[bar], bars[bar] + 4);
    }
    f.digits.push_back(d);
    inset = static_cast<float>(inset + 0.06);
    rest /= 10;
  } while (rest > 0);
  return f;
}

void replay(const recorded_frame& f) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glutPostRedisplay();
  bool food = true;
  for (const quad& q : f.quads) {
    glLoadIdentity();
    glTranslatef(q.x, q.y, 0.0F);
    glBegin(GL_POLYGON);
    glColor3f(q.r, q.g, q.b);
    glVertex2f(0.0F, 0.0F);
    glVertex2f(0.1F, 0.0F);
    glVertex2f(0.1F, 0.1F);
    glVertex2f(0.0F, 0.1F);
    glEnd();
    if (food) {  // the frame loads the identity once between the two passes
      glLoadIdentity();
      food = false;
    }
  }
  for (const digit& d : f.digits) {
    glLoadIdentity();
    glTranslatef(d.x, 0.96F, 0.0F);
    glScalef(0.04F, 0.04F, 1.0F);
    glLineWidth(2.0F);
    glBegin(GL_LINES);
    glColor3f(0.1F, 0.8F, 0.0F);
    for (std::size_t i = 0; i < d.ends.size(); i += 2) glVertex2f(d.ends[i], d.ends[i + 1]);
    glEnd();
  }
  glutSwapBuffers();
  glFlush();
}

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
  const recorded_frame recorded = record(take_view());
  std::vector<double> frame, bare, floor;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    displayMe();
    glFinish();
    const auto t1 = clock_type::now();
    replay(recorded);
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
