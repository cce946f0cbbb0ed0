// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_watch: the browser's watch view, a recorded game shown again on the
// page's board. The page holds the trace's bytes (a file the player opened,
// or a trace rebuilt from a link) and hands them over piece by piece when
// asked (Module.watchedPiece); the trace reader reads them: once whole at
// the start, for the verdict in the words of snake_replay --check
// (verdict.h), and again as the board shows it, as the desktop's window
// does: the pace is replay_pacer's (pacer.h), on the page's clock, which
// asks for the ticks it reads ahead and keeps behind the board, and for
// the start again when a seek goes back past those. Each tick is drawn by
// the game's own draw_view(). The page passes on the player's keys and
// buttons (pause, a step, a seek, the speed) and is told what the board
// shows and how it is paced. A link's fragment (trace_link.h) comes the
// same way and is rebuilt into the trace watched; the link of the game
// watched is made here too. No keyboard callback of GLUT's: the page reads
// the keys. One thread, no workers.
#include <GL/freeglut.h>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw.h"
#include "pacer.h"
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

// Tells the page the speed in force and whether the board is paused.
EM_JS(void, tell_pace, (double speed, int paused), {
  if (Module['onPace']) Module['onPace'](speed, !!paused);
});

namespace {

constexpr int piece_size = 1 << 16;  // bytes asked for at a time

// The page's clock (performance.now(), in milliseconds) as the pacer counts,
// to the nearest nanosecond: a moment a whole delay after another is then
// that delay after it, not a nanosecond short.
pace_time now() {
  return std::chrono::round<pace_time>(std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

// The game being watched.
struct watched_game {
  replay_pacer pacer{true};  // the page keeps the bytes: they can be read again from the start
  int ticks = 0;             // the game's last tick (its whole ticks), as the first reading counted them
  // The reading for the board, as the pacer asks for ticks.
  std::unique_ptr<trace_reader> reader;
  double offset = 0;      // the next byte it reads
  std::string_view left;  // of `piece`: read, not yet fed
  // What the page was last told.
  std::optional<int> told_tick;
  bool told_last = false;
};

std::unique_ptr<watched_game> game;
std::string rebuilt;     // the trace rebuilt from a link, read in place of the page's bytes
bool from_link = false;  // the trace watched is `rebuilt`
std::vector<char> piece(piece_size);
double speed = 1;                                  // the player's, kept from one game to the next
bool board_stale = true;                           // the board is to be drawn at the next frame
std::optional<std::pair<double, bool>> told_pace;  // the speed and pause the page was last told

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

// The reading for the board, from the trace's first byte.
void read_from_start() {
  game->reader = std::make_unique<trace_reader>();
  game->offset = 0;
  game->left = {};
  game->reader->on_tick([](const trace_tick& tick) {
    game->pacer.add({tick.tick, tick.delay, tick.game_over, tick.view});
  });
}

// Hands the pacer the ticks it wants, read at once (the bytes are the
// page's, and the reader is fast): as many as it holds ahead of the board,
// or all of them up to a seek's tick; from the start again when a seek
// goes back past those it keeps.
void read_for_board() {
  replay_pacer& pacer = game->pacer;
  for (;;) {
    if (pacer.wants_from_start()) {
      read_from_start();
      pacer.restarted();
    }
    if (!pacer.wants_ticks()) return;
    if (game->left.empty()) {
      const int got = read_piece(game->offset, piece.data(), piece_size);
      game->offset += got;
      if (got == 0) {
        game->reader->finish();
        pacer.source_ended();
        return;
      }
      game->left = std::string_view(piece.data(), static_cast<std::size_t>(got));
    }
    // A line at a time: a tick is whole at its last line, so the pacer gets
    // no tick more than it asks for.
    const std::size_t end = game->left.find('\n');
    const std::size_t line = end == std::string_view::npos ? game->left.size() : end + 1;
    const bool read = game->reader->feed(game->left.data(), line);
    game->left.remove_prefix(line);
    if (!read) {
      pacer.source_ended();  // a fault: the ticks before it are shown
      return;
    }
  }
}

// Whether the board may change with no word from the player: a tick waits,
// or a seek's tick is to come.
bool pace_runs() { return game && (game->pacer.next_due() || game->pacer.waits_for_source()); }

// Tells the page what has changed of what it shows: the tick on the board,
// the speed, the pause.
void tell_page() {
  const bool paused = game && game->pacer.paused();
  if (told_pace != std::pair{speed, paused}) {
    told_pace = std::pair{speed, paused};
    tell_pace(speed, paused ? 1 : 0);
  }
  const paced_tick* shown = game ? game->pacer.shown() : nullptr;
  if (shown == nullptr) return;
  const bool last = shown->tick == game->ticks;
  if (game->told_tick == shown->tick && game->told_last == last) return;
  game->told_tick = shown->tick;
  game->told_last = last;
  tell_shown(shown->tick, last ? 1 : 0);
}

// After anything that may change what the board shows or the page says:
// reads what the pacer wants, takes the tick due and tells the page.
// Whether the board is to be drawn again is left in `board_stale`.
void update(bool board_changed) {
  if (game) {
    read_for_board();
    if (game->pacer.advance(now())) board_changed = true;
    read_for_board();  // room for another tick
  }
  if (board_changed) board_stale = true;
  tell_page();
}

// Each frame takes the tick due, and draws the board only when it has
// changed (the context keeps its drawing buffer). Frames go on only while
// the pace runs: a board paused, or at the game's end, waits for the
// player (or the page) to ask for the next.
void show_frame() {
  update(false);
  if (board_stale) {
    board_stale = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const paced_tick* shown = game ? game->pacer.shown() : nullptr;
    if (shown != nullptr) draw_view(shown->view);
    glutSwapBuffers();
    glFlush();
  }
  if (pace_runs()) glutPostRedisplay();
}

// A control of the player's, at the page's clock: `action` says whether
// the board changed; a frame follows if there is anything to show.
template <typename Action>
void act(Action action) {
  if (!game) return;
  const bool changed = action(game->pacer, now());
  update(changed);
  if (board_stale || pace_runs()) glutPostRedisplay();
}

// The first reading: the whole trace, for its verdict; returns its whole
// ticks.
int judge(const std::string& name) {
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
  return reader.summary().ticks;
}

// Watches the trace that read_piece() reads, from its start, at the
// player's speed.
void open_watched() {
  game = std::make_unique<watched_game>();
  char name[256];
  const int length = read_watched_name(name, sizeof name);
  game->ticks = judge(std::string(name, static_cast<std::size_t>(length)));
  game->pacer.set_speed(speed, now());
  read_from_start();
  told_pace.reset();  // the page is told afresh: a new game is not paused
  act([](replay_pacer& /*pacer*/, pace_time /*at*/) { return true; });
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

// The speed: each tick's delay divided by `times` (within the pacer's
// slowest and fastest); the tick under way keeps the part of its delay
// already waited. Kept for the games opened after.
EMSCRIPTEN_KEEPALIVE void watch_speed(double times) {
  if (!(times > 0)) return;
  speed = std::clamp(times, replay_pacer::slowest, replay_pacer::fastest);
  if (game) {
    act([](replay_pacer& pacer, pace_time at) {
      pacer.set_speed(speed, at);
      return false;
    });
  } else {
    tell_page();
  }
}

// The speed times `factor`: 2 faster, 0.5 slower.
EMSCRIPTEN_KEEPALIVE void watch_speed_by(double factor) { watch_speed(speed * factor); }

// Holds the board on its tick, or (false) goes on from it after its delay.
EMSCRIPTEN_KEEPALIVE void watch_pause(int hold) {
  act([hold](replay_pacer& pacer, pace_time at) {
    pacer.pause(hold != 0, at);
    return false;
  });
}

// Pauses, and shows the tick `ticks` after the one shown (1 the next, -1
// the one before).
EMSCRIPTEN_KEEPALIVE void watch_step(int ticks) {
  act([ticks](replay_pacer& pacer, pace_time at) { return pacer.step(ticks, at); });
}

// Pauses, and shows tick `tick` (0 the start); past the game's last, its
// last.
EMSCRIPTEN_KEEPALIVE void watch_seek(int tick) {
  act([tick](replay_pacer& pacer, pace_time at) { return pacer.seek(std::min(tick, game->ticks), at); });
}

// The board is drawn again at the next frame: the canvas has a new drawing
// buffer (resized), or its context is back.
EMSCRIPTEN_KEEPALIVE void watch_redraw() {
  board_stale = true;
  glutPostRedisplay();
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
