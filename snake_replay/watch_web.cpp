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
// chose, and drawn by the game's own draw_view(). A link's fragment
// (trace_link.h) comes the same way and is rebuilt into the trace watched;
// the link of the game watched is made here too. No keyboard callback: the
// keys steer nothing here. One thread, no workers.
#include <GL/freeglut.h>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "draw.h"
#include "trace_link.h"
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

// Tells the page the link of the game watched (made true), or why it has
// none; or why a link it gave was refused (made false, refused true).
EM_JS(void, tell_link, (const char* text, int length, int made, int refused), {
  const words = new TextDecoder().decode(HEAPU8.slice(text, text + length));
  if (refused) {
    if (Module['onLinkRefused']) Module['onLinkRefused'](words);
  } else if (Module['onLink']) {
    Module['onLink'](words, !!made);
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
std::string rebuilt;     // the trace rebuilt from a link, read in place of the page's bytes
bool from_link = false;  // the trace watched is `rebuilt`

// The watched trace's bytes from `offset`, at most `size`: how many.
int read_piece(double offset, char* buffer, int size) {
  if (!from_link) return read_watched(offset, buffer, size);
  const auto at = static_cast<std::size_t>(offset);
  if (at >= rebuilt.size()) return 0;
  const std::size_t count = std::min(rebuilt.size() - at, static_cast<std::size_t>(size));
  std::copy_n(rebuilt.data() + at, count, buffer);
  return static_cast<int>(count);
}

// The page's bytes whole, or, past `most`, nothing.
std::optional<std::string> whole_bytes(std::size_t most) {
  std::string bytes;
  std::vector<char> buffer(piece_size);
  for (;;) {
    const int got = read_piece(static_cast<double>(bytes.size()), buffer.data(), piece_size);
    if (got == 0) return bytes;
    if (bytes.size() + static_cast<std::size_t>(got) > most) return std::nullopt;
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

void say_link(const std::string& text, bool made, bool refused) {
  tell_link(text.data(), static_cast<int>(text.size()), made ? 1 : 0, refused ? 1 : 0);
}
std::vector<char> piece(piece_size);
double speed = 1;
bool paused = false;

// Reads the trace ahead of the board until `ticks_ahead` ticks wait, or
// the reader has read it all (to its end, or to a fault).
void read_ahead() {
  while (!game->read_whole && game->next.size() < ticks_ahead) {
    const int got = read_piece(game->offset, piece.data(), piece_size);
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
    const int got = read_piece(offset, piece.data(), piece_size);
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

// Watches the trace that read_piece() reads, from its start.
void open_watched() {
  game = std::make_unique<watched_game>();
  char name[256];
  const int length = read_watched_name(name, sizeof name);
  judge(std::string(name, static_cast<std::size_t>(length)));
  game->reader.on_tick([](const trace_tick& tick) { game->next.push_back({tick.view, tick.tick, tick.delay}); });
  paused = false;
  glutPostRedisplay();
}

}  // namespace

extern "C" {

// Starts watching the trace the page now holds (Module.watchedPiece,
// Module.watchedName) from its start, in place of any other.
EMSCRIPTEN_KEEPALIVE void watch_open() {
  from_link = false;
  rebuilt.clear();
  open_watched();
}

// Starts watching the game of the link whose fragment the page now holds
// as its bytes, or tells the page why the link is refused (and goes on
// with any game it was showing).
EMSCRIPTEN_KEEPALIVE void watch_open_link() {
  const bool was_from_link = from_link;
  from_link = false;
  const std::optional<std::string> fragment = whole_bytes(std::size_t{1} << 16);
  link_answer answer = fragment ? trace_of_link(*fragment) : link_answer{"", "This link is too long to be a game's."};
  if (!answer.refusal.empty()) {
    from_link = was_from_link;
    say_link(answer.refusal, false, true);
    return;
  }
  rebuilt = std::move(answer.value);
  from_link = true;
  open_watched();
}

// Tells the page the link of the game watched, or why it has none.
EMSCRIPTEN_KEEPALIVE void watch_make_link() {
  const std::optional<std::string> trace = whole_bytes(largest_trace);
  if (!trace) {
    say_link("This game is too long to be put into a link.", false, false);
    return;
  }
  const link_answer answer = link_of_trace(*trace);
  say_link(answer.refusal.empty() ? answer.value : answer.refusal, answer.refusal.empty(), false);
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
