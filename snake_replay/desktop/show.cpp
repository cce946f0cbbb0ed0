// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "show.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "draw.h"
#include "pacer.h"
#include "platform.h"
#include "trace_reader.h"
#include "verdict.h"

namespace {

using clock_type = std::chrono::steady_clock;

// How often the window looks for ticks it waits for while a source is slow
// to bring them (a live game's pipe, a seek far ahead); never while the
// board is still.
constexpr auto waiting_look = std::chrono::milliseconds(10);

pace_time now() { return std::chrono::duration_cast<pace_time>(clock_type::now().time_since_epoch()); }

// What a reading of the whole trace found.
struct verdict {
  int ticks = 0;
  std::optional<std::size_t> fault_line;
  std::string fault;  // "NAME:LINE: reason", or why it could not be read; empty if none
};

// What the two threads share, under `mutex`. A reading thread replays the
// trace and hands its ticks to the pacer, which GLUT's thread shows them
// from. Made once and never destroyed: the reading thread may still wait
// in it while exit() runs static destructors, once the window is closed.
struct shared_state {
  explicit shared_state(bool restartable) : pacer(restartable) {}

  std::mutex mutex;
  std::condition_variable wake;  // the pacer wants ticks, or wants the start again, or the window closed
  std::condition_variable done;  // the verdict is known
  replay_pacer pacer;
  bool closed = false;                 // the window is closed: the rest is read and checked, not shown
  std::optional<verdict> whole;        // the verdict on the whole trace, once known
  std::optional<verdict> shown_trace;  // what the shown reading found at its end, once there
};

shared_state* shared = nullptr;
trace_input* input = nullptr;

// --- The reading thread ----------------------------------------------------

constexpr std::size_t piece_size = std::size_t{1} << 16;

// Reads the trace from where `input` stands to its end, its fault, or until
// `stop()` says so after a piece, handing `reader` every piece.
template <typename Stop>
verdict read_through(trace_reader& reader, std::vector<char>& piece, Stop stop) {
  verdict v;
  for (;;) {
    const long got = input->read(piece.data(), piece.size());
    if (got < 0) {
      v.fault = "snake_replay: " + input->error();
      break;
    }
    if (got == 0 ? !reader.finish() : !reader.feed(piece.data(), static_cast<std::size_t>(got))) {
      v.fault = verdict_line(input->name(), reader.summary(), reader.fault());
      v.fault_line = reader.fault()->line;
      break;
    }
    // A followed file's game is over at its collision, though its writer
    // goes on (until its window is closed).
    if (got == 0 || stop() || (input->is_followed() && reader.summary().game_over)) break;
  }
  v.ticks = reader.summary().ticks;
  return v;
}

void publish_whole(const verdict& v) {
  const std::lock_guard<std::mutex> lock(shared->mutex);
  shared->whole = v;
  shared->done.notify_all();
}

// One reading for the board, from where `input` stands: each tick goes to
// the pacer once it wants one. Ends at the trace's end (or its fault), or
// when the pacer wants the start again; once the window is closed, the
// ticks are no longer shown, but the reading goes on.
void read_for_the_board(std::vector<char>& piece) {
  trace_reader reader;
  bool again = false;  // the pacer wants the start again: the rest is not the board's
  reader.on_tick([&](const trace_tick& tick) {
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->wake.wait(lock,
                      [] { return shared->pacer.wants_ticks() || shared->pacer.wants_from_start() || shared->closed; });
    if (shared->closed || again) return;
    if (shared->pacer.wants_from_start()) {
      again = true;
      return;
    }
    shared->pacer.add({tick.tick, tick.delay, tick.game_over, tick.view});
  });
  const verdict v = read_through(reader, piece, [&] { return again; });
  const std::lock_guard<std::mutex> lock(shared->mutex);
  if (again) return;  // read again from the start
  shared->pacer.source_ended();
  shared->shown_trace = v;
}

// Standard input (or a file followed as it is written): one reading, for
// the board and for the verdict, which goes on to its end once the window
// is closed (so that a game or a tee writing into the pipe is never cut
// off). A file: a first reading, for the verdict and the count of ticks,
// then one for the board, and again from the start whenever a seek back
// wants it.
void read_trace() {
  std::vector<char> piece(piece_size);
  if (!input->can_rewind()) {
    read_for_the_board(piece);
    verdict v;
    {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      v = *shared->shown_trace;
    }
    // A game still writing into the pipe is not stopped by a reader gone.
    if (!v.fault.empty() && input->is_standard_input()) input->drain();
    publish_whole(v);
    return;
  }
  trace_reader first;
  publish_whole(read_through(first, piece, [] { return false; }));
  for (;;) {
    if (!input->rewind()) return;  // nothing more to show than what is shown
    read_for_the_board(piece);
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->wake.wait(lock, [] { return shared->pacer.wants_from_start() || shared->closed; });
    if (shared->closed) return;
    shared->pacer.restarted();
  }
}

// --- GLUT's thread ---------------------------------------------------------

int window_width = 800;
int window_height = 800;
std::optional<pace_time> timer_due;  // when the timer asked for last falls due
int timer_generation = 0;            // a later timer makes the earlier ones void
bool fault_reported = false;
int exit_status = 0;
std::string name;       // the trace's name, as messages show it
std::string title;      // the window's, as last set
frame_view shown_view;  // the board shown, copied out of the pacer

// The speed as a title says it: "2x", "1/4x", "1.5x".
std::string speed_text(double speed) {
  char text[32];
  const double inverse = 1 / speed;
  if (speed < 1 && std::abs(inverse - std::round(inverse)) < 1e-9) {
    std::snprintf(text, sizeof text, "1/%gx", std::round(inverse));
  } else {
    std::snprintf(text, sizeof text, "%gx", speed);
  }
  return text;
}

// The window's title: the trace's name, the tick shown (of how many, once
// known), the score, the speed, and whether it is paused, the game over
// or the trace broken there. Called with the mutex held.
std::string title_now() {
  const replay_pacer& pacer = shared->pacer;
  std::string text = name;
  const paced_tick* shown = pacer.shown();
  if (shown == nullptr) return text;
  text += ": tick " + std::to_string(shown->tick);
  if (shared->whole && input->can_rewind()) text += " of " + std::to_string(shared->whole->ticks);
  text += ", score " + std::to_string(shown->view.score) + ", " + speed_text(pacer.speed());
  const bool at_end = pacer.source_has_ended() && pacer.newest() == shown->tick;
  if (shown->game_over) {
    text += ", game over";
  } else if (at_end && shared->shown_trace && shared->shown_trace->fault_line) {
    text += ", fault at line " + std::to_string(*shared->shown_trace->fault_line);
  }
  if (pacer.paused()) text += ", paused";
  return text;
}

void on_timer(int generation);

// The turn of GLUT's loop that closes the window still runs the timers due
// in it, once the window is gone: nothing is left to show, and a frame
// asked for then is a fatal error of freeglut's.
bool window_closed = false;

void on_close() { window_closed = true; }

// After anything that may change what the window shows: takes the tick
// due, sets the title, asks for a frame if the board changed, says the
// fault once the board has reached it, and sets a timer for the next tick
// due (or to look again for ticks that are slow to come). Called with the
// mutex held.
void update(bool board_changed) {
  if (window_closed) return;
  replay_pacer& pacer = shared->pacer;
  const pace_time at = now();
  if (pacer.advance(at)) board_changed = true;
  if (board_changed) {
    shown_view = pacer.shown()->view;
    shared->wake.notify_all();  // room for another tick
    glutPostRedisplay();
  }
  const std::string wanted_title = title_now();
  if (wanted_title != title) {
    title = wanted_title;
    set_window_title(title.c_str());
  }
  const bool at_end = pacer.source_has_ended() && pacer.shown() != nullptr && pacer.newest() == pacer.shown()->tick;
  if (at_end && !fault_reported && shared->shown_trace && !shared->shown_trace->fault.empty()) {
    fault_reported = true;
    std::fprintf(stderr, "%s\n", shared->shown_trace->fault.c_str());
    exit_status = 1;
  }
  std::optional<pace_time> due = pacer.next_due();
  if (!due && pacer.waits_for_source()) due = at + waiting_look;
  if (!due) return;
  due = std::max(*due, at);
  if (timer_due && *timer_due <= *due) return;  // one already falls due by then
  timer_due = due;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - at);
  glutTimerFunc(static_cast<unsigned>(wait.count()), on_timer, ++timer_generation);
}

void on_timer(int generation) {
  if (generation != timer_generation) return;  // a later one stands in its place
  const std::lock_guard<std::mutex> lock(shared->mutex);
  timer_due.reset();
  update(false);
}

// The board, drawn by the game's own frame, as the largest square the
// window holds, centred; the rest of the window black. Drawn only when
// asked: a tick shown, a key, the window exposed or resized.
void show_frame() {
  glViewport(0, 0, window_width, window_height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const int side = std::min(window_width, window_height);
  glViewport((window_width - side) / 2, (window_height - side) / 2, side, side);
  if (!shown_view.segments.empty()) draw_view(shown_view);
  glutSwapBuffers();
  // Finished, not only sent: this frame may stand alone for a long time
  // (a still board draws no other), so it must be on the screen whole.
  glFinish();
}

void reshape(int width, int height) {
  window_width = width;
  window_height = height;
  glutPostRedisplay();
}

// The keys of a player's viewer, as media players have them.
void act(const std::function<bool(replay_pacer&, pace_time)>& action) {
  const std::lock_guard<std::mutex> lock(shared->mutex);
  const bool changed = action(shared->pacer, now());
  if (shared->pacer.wants_from_start()) shared->wake.notify_all();
  update(changed);
}

void on_key(unsigned char key, int /*x*/, int /*y*/) {
  switch (key) {
    case ' ':
      act([](replay_pacer& p, pace_time at) {
        p.pause(!p.paused(), at);
        return false;
      });
      break;
    case '+':
    case '=':
      act([](replay_pacer& p, pace_time at) {
        p.set_speed(p.speed() * 2, at);
        return false;
      });
      break;
    case '-':
    case '_':
      act([](replay_pacer& p, pace_time at) {
        p.set_speed(p.speed() / 2, at);
        return false;
      });
      break;
    case 'q':
    case 'Q':
    case 27:  // Esc
      glutLeaveMainLoop();
      break;
    default: break;
  }
}

void on_special_key(int key, int /*x*/, int /*y*/) {
  switch (key) {
    case GLUT_KEY_RIGHT: act([](replay_pacer& p, pace_time at) { return p.step(1, at); }); break;
    case GLUT_KEY_LEFT: act([](replay_pacer& p, pace_time at) { return p.step(-1, at); }); break;
    case GLUT_KEY_UP: on_key('+', 0, 0); break;
    case GLUT_KEY_DOWN: on_key('-', 0, 0); break;
    case GLUT_KEY_HOME: act([](replay_pacer& p, pace_time at) { return p.seek(0, at); }); break;
    case GLUT_KEY_END:
      act([](replay_pacer& p, pace_time at) {
        // The game's last tick where a first reading counted them; else the
        // last read so far.
        const bool counted = shared->whole && input->can_rewind();
        return p.seek(counted ? shared->whole->ticks : p.newest().value_or(0), at);
      });
      break;
    default: break;
  }
}

// The window is closed: the program ends with the status the whole trace
// has earned, once it is known (from a pipe, once its writer is done). The
// fault, if the board never reached it, is said now. Called on GLUT's
// thread once its main loop has returned.
[[noreturn]] void end_when_read() {
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->closed = true;
  shared->wake.notify_all();
  shared->done.wait(lock, [] { return shared->whole.has_value(); });
  if (!shared->whole->fault.empty()) {
    if (!fault_reported) std::fprintf(stderr, "%s\n", shared->whole->fault.c_str());
    exit_status = 1;
  }
  // Ended here, not by a return through main(): main() would destroy the
  // input on its way out, which the reading thread may still be using (a
  // file's reading for the board). The static destructors that exit() runs
  // touch nothing of it.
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

}  // namespace

void show_game(trace_input& trace, double speed, int glut_argc, char** glut_argv) {
  input = &trace;
  name = shown_name(trace.name());
  shared = new shared_state(trace.can_rewind());
  shared->pacer.set_speed(speed, now());
  // A file followed as its game writes it: once all of it so far is read,
  // the board catches up with the game.
  trace.on_live_edge([] {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->pacer.at_live_edge();
  });
  glutInitErrorFunc(window_failed);
  glutInit(&glut_argc, glut_argv);
  glutInitDisplayMode(0);  // as the game's window: RGBA, single-buffered
  glutInitWindowSize(800, 800);
  glutInitWindowPosition(100, 100);
  prepare_window_watch("snake_replay");
  glutCreateWindow("snake_replay");
  set_window_class("snake_replay");
  end_with_window();
  title = name;
  set_window_title(title.c_str());
  // Closing the window returns here, with the status the trace has earned.
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
  glutCloseFunc(on_close);
  glutDisplayFunc(show_frame);
  glutReshapeFunc(reshape);
  glutKeyboardFunc(on_key);
  glutSpecialFunc(on_special_key);
  std::thread(read_trace).detach();
  {
    const std::lock_guard<std::mutex> lock(shared->mutex);
    update(false);
  }
  glutMainLoop();
  end_when_read();
}
