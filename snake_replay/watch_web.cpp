// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_watch: the browser's watch view, a recorded game shown again on the
// page's board. The page holds the trace's bytes (a file the player opened,
// or a trace rebuilt from a link) and hands them over piece by piece when
// asked (Module.watchedPiece); the trace reader reads them twice: once
// whole at the start, for the verdict in the words of snake_replay --check
// (verdict.h), and again as the window shows it, at most `ticks_ahead`
// ticks ahead, so a long game costs no more memory than a short one. Each
// tick is shown after its own delay, divided by the speed the player
// chose, and drawn by the game's own draw_view(). No keyboard callback: the
// keys steer nothing here. One thread, no workers.
#include <GL/freeglut.h>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "draw.h"
#include "trace_reader.h"
#include "verdict.h"

// Copies at most `size` bytes of the watched trace from `offset` to
// `buffer`; returns how many (0 at its end).
EM_JS(int, read_watched, (double offset, char* buffer, int size), {
  const piece = Module['watchedPiece'](offset, size);
  HEAPU8.set(piece, buffer);
  return piece.length;
});

// Copies the watched trace's name, as UTF-8, to `buffer`; returns its length.
EM_JS(int, read_watched_name, (char* buffer, int size), {
  const name = new TextEncoder().encode(Module['watchedName'] || 'trace').subarray(0, size);
  HEAPU8.set(name, buffer);
  return name.length;
});

// Tells the page the verdict on the whole trace and how many whole ticks
// it holds.
EM_JS(void, tell_verdict, (const char* line, int length, int keeps_rules, int ticks), {
  if (Module['onVerdict']) {
    Module['onVerdict'](new TextDecoder().decode(HEAPU8.slice(line, line + length)), !!keeps_rules, ticks);
  }
});

// Tells the page which tick the board shows, and whether it is the last.
EM_JS(void, tell_shown, (int tick, int last), {
  if (Module['onShown']) Module['onShown'](tick, !!last);
});

namespace {

constexpr int piece_size = 1 << 16;      // bytes asked for at a time
constexpr std::size_t ticks_ahead = 64;  // read ahead of the board, at most

// A tick that is due but not yet shown this long after its time (a page
// that was hidden, or a slow frame): the pace starts again from the frame
// that shows it.
constexpr double behind_ms = 100;

struct shown_tick {
  frame_view view;
  int tick;
  int delay;  // nanoseconds the game slept before it
};

// The game being watched.
struct watched_game {
  trace_reader reader;  // the second reading, as the board shows it
  double offset = 0;    // the next byte it reads
  bool read_whole = false;
  std::deque<shown_tick> next;  // read, not yet shown
  frame_view shown{};
  int shown_tick = -1;  // none yet
  double due = 0;       // when the tick shown was due, in emscripten_get_now()'s milliseconds
};

std::unique_ptr<watched_game> game;
std::vector<char> piece(piece_size);
double speed = 1;
bool paused = false;

// Reads the trace ahead of the board until `ticks_ahead` ticks wait, or
// the reader has read it all (to its end, or to a fault).
void read_ahead() {
  while (!game->read_whole && game->next.size() < ticks_ahead) {
    const int got = read_watched(game->offset, piece.data(), piece_size);
    game->offset += got;
    if (got == 0) {
      game->reader.finish();
      game->read_whole = true;
    } else if (!game->reader.feed(piece.data(), static_cast<std::size_t>(got))) {
      game->read_whole = true;  // a fault: the ticks before it are shown
    }
  }
}

// Shows the next tick once it is due: at most one a frame, so the ticks of
// delay 0 come one a frame.
void advance() {
  if (!game || paused) return;
  read_ahead();
  if (game->next.empty()) return;
  const double now = emscripten_get_now();
  shown_tick& next = game->next.front();
  const double next_due = game->due + next.delay / 1e6 / speed;
  if (game->shown_tick >= 0 && now < next_due) return;
  game->due = game->shown_tick < 0 || now - next_due > behind_ms ? now : next_due;
  game->shown = std::move(next.view);
  game->shown_tick = next.tick;
  game->next.pop_front();
  read_ahead();
  tell_shown(game->shown_tick, game->read_whole && game->next.empty() ? 1 : 0);
}

void show_frame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glutPostRedisplay();
  advance();
  if (game && game->shown_tick >= 0) draw_view(game->shown);
  glutSwapBuffers();
  glFlush();
}

// The first reading: the whole trace, for its verdict.
void judge(const std::string& name) {
  trace_reader reader;
  double offset = 0;
  for (;;) {
    const int got = read_watched(offset, piece.data(), piece_size);
    offset += got;
    if (got == 0) {
      reader.finish();
      break;
    }
    if (!reader.feed(piece.data(), static_cast<std::size_t>(got))) break;
  }
  const std::string line = verdict_line(name, reader.summary(), reader.fault());
  tell_verdict(line.data(), static_cast<int>(line.size()), reader.fault() ? 0 : 1, reader.summary().ticks);
}

}  // namespace

extern "C" {

// Starts watching the trace the page now holds (Module.watchedPiece,
// Module.watchedName) from its start, in place of any other.
EMSCRIPTEN_KEEPALIVE void watch_open() {
  game = std::make_unique<watched_game>();
  char name[256];
  const int length = read_watched_name(name, sizeof name);
  judge(std::string(name, static_cast<std::size_t>(length)));
  game->reader.on_tick([](const trace_tick& tick) { game->next.push_back({tick.view, tick.tick, tick.delay}); });
  paused = false;
  glutPostRedisplay();
}

// Each tick's delay divided by `times` from the next tick on (1, 2, 4, 8).
EMSCRIPTEN_KEEPALIVE void watch_speed(double times) {
  if (!(times > 0)) return;
  speed = times;
}

// Holds the board on its tick, or (false) goes on from it after its delay.
EMSCRIPTEN_KEEPALIVE void watch_pause(int hold) {
  paused = hold != 0;
  if (!paused && game) game->due = emscripten_get_now();
}

}  // extern "C"

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(0);  // as the game's window: RGBA, single-buffered
  glutInitWindowSize(800, 800);
  glutCreateWindow("snake_replay");
  glutDisplayFunc(show_frame);
  glutMainLoop();
  return 0;
}
