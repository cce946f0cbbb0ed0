// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "show.h"

#include <GL/freeglut.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "draw.h"
#include "platform.h"
#include "trace_reader.h"
#include "verdict.h"

namespace {

using clock_type = std::chrono::steady_clock;

// A reading thread replays the trace as it comes and hands each whole tick
// to GLUT's thread, which shows them at the game's pace. It reads at most
// this many ticks ahead of the window, so that a long trace costs no more
// memory than a short one; a trace that comes slower than its own pace (a
// live game's pipe) is shown as it comes.
constexpr std::size_t ticks_ahead = 64;

// A tick that is due but not yet shown this long after its time has fallen
// behind (a trace that came late): the pace starts again from the frame
// that shows it.
constexpr auto behind = std::chrono::milliseconds(100);

struct shown_tick {
  frame_view view;
  int delay;  // nanoseconds the game slept before it
};

// What the two threads share, under `mutex`. Made once and never destroyed:
// the reading thread may still wait in it while exit() runs static
// destructors, once the window is closed.
struct shared_ticks {
  std::mutex mutex;
  std::condition_variable room;  // the window took a tick, or was closed
  std::condition_variable done;  // the reading has ended
  std::deque<shown_tick> ticks;  // read, not yet shown
  bool closed = false;           // the window is closed: the rest is read and checked, not shown
  bool ended = false;            // the trace has ended, or a fault ended its reading
  std::string fault;             // "NAME:LINE: reason", or why it could not be read; empty if none
};

shared_ticks* shared = nullptr;

// GLUT's thread only.
double pace = 1.0;
frame_view shown{};
bool showing = false;        // `shown` holds the start or a tick
clock_type::time_point due;  // when the last tick shown was due
bool ended_reported = false;
int exit_status = 0;

void read_trace(trace_input* input) {
  trace_reader reader;
  reader.on_tick([](const trace_tick& tick) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->room.wait(lock, [] { return shared->ticks.size() < ticks_ahead || shared->closed; });
    if (!shared->closed) shared->ticks.push_back({tick.view, tick.delay});
  });
  std::vector<char> buffer(std::size_t{1} << 16);
  std::string fault;
  for (;;) {
    const long got = input->read(buffer.data(), buffer.size());
    if (got < 0) {
      fault = "snake_replay: " + input->error();
      break;
    }
    if (got == 0 ? !reader.finish() : !reader.feed(buffer.data(), static_cast<std::size_t>(got))) {
      fault = verdict_line(input->name(), reader.summary(), reader.fault());
      break;
    }
    if (got == 0) break;
  }
  // A game still writing into the pipe is not stopped by a reader gone.
  if (!fault.empty() && input->is_standard_input()) input->drain();
  const std::lock_guard<std::mutex> lock(shared->mutex);
  shared->ended = true;
  shared->fault = fault;
  shared->done.notify_all();
}

// The window is closed: the reading goes on to the trace's end without
// showing it (from a pipe, until its writer is done, so that a game or a
// tee behind it is never cut off), and the program ends with the status
// the whole trace has earned. Called on GLUT's thread once its main loop
// has returned.
[[noreturn]] void end_when_read() {
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->closed = true;
  shared->ticks.clear();
  shared->room.notify_all();
  shared->done.wait(lock, [] { return shared->ended; });
  if (!shared->fault.empty() && !ended_reported) {
    std::fprintf(stderr, "%s\n", shared->fault.c_str());
    exit_status = 1;
  }
  // Ended here, not by a return through main(): main() would destroy the
  // input on its way out. The static destructors that exit() runs touch
  // nothing the reading thread, which has ended, used.
  std::exit(exit_status);  // NOLINT(concurrency-mt-unsafe)
}

// freeglut's fatal errors (no display to open, no GL context): said in the
// program's name, with a status of their own, before any trace is shown.
void window_failed(const char* format, va_list args) {
  std::fputs("snake_replay: no window: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  std::exit(no_window);  // NOLINT(concurrency-mt-unsafe): nothing else runs yet
}

// Takes the next tick once it is due: at most one a frame, so the ticks of
// delay 0 come one a frame.
void advance() {
  const auto now = clock_type::now();
  const std::lock_guard<std::mutex> lock(shared->mutex);
  if (!shared->ticks.empty()) {
    shown_tick& next = shared->ticks.front();
    const auto next_due =
        due + std::chrono::duration_cast<clock_type::duration>(std::chrono::nanoseconds(next.delay) / pace);
    if (!showing || now >= next_due) {
      due = !showing || now - next_due > behind ? now : next_due;
      shown = std::move(next.view);
      showing = true;
      shared->ticks.pop_front();
      shared->room.notify_one();
    }
  }
  if (shared->ended && shared->ticks.empty() && !ended_reported) {
    ended_reported = true;
    if (!shared->fault.empty()) {
      std::fprintf(stderr, "%s\n", shared->fault.c_str());
      exit_status = 1;
    }
  }
}

// The display callback, as the game's own: clears, asks for the next frame
// at once, and draws the tick shown with the game's drawing.
void show_frame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glutPostRedisplay();
  advance();
  if (showing) draw_view(shown);
  glutSwapBuffers();
  glFlush();
}

}  // namespace

void show_game(trace_input& input, double speed, int glut_argc, char** glut_argv) {
  pace = speed;
  shared = new shared_ticks;
  glutInitErrorFunc(window_failed);
  glutInit(&glut_argc, glut_argv);
  glutInitDisplayMode(0);  // as the game's window: RGBA, single-buffered
  glutInitWindowSize(800, 800);
  glutInitWindowPosition(100, 100);
  glutCreateWindow("snake_replay");
  set_window_class("snake_replay");
  end_with_window("snake_replay");
  // Closing the window returns here, with the status the trace has earned.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
  glutDisplayFunc(show_frame);
  std::thread(read_trace, &input).detach();
  glutMainLoop();
  end_when_read();
}
