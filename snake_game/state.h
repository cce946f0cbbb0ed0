// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game's state: every process-wide variable, who writes it, and the food
// placement. Set up once by start-up (main.cpp) on the main thread before the
// tick thread exists; from then on the tick thread (tick.cpp) owns the board,
// the chain, the score, the delay and the running flag, and the GLUT thread
// sees them only through the frame view below.
#pragma once

#include <atomic>
#include <cstdio>
#include <iosfwd>
#include <mutex>
#include <thread>
#include <vector>

constexpr int board_size = 16;                        // rows and columns
constexpr int board_cells = board_size * board_size;  // cells in `map`
constexpr unsigned char unplaced = board_size;        // row and col of a new, unmoved segment

// Direction codes, held by `direction` and `goal_direction`.
constexpr unsigned char dir_up = 0;     // row + 1
constexpr unsigned char dir_down = 1;   // row - 1
constexpr unsigned char dir_right = 2;  // col + 1
constexpr unsigned char dir_left = 3;   // col - 1

// One segment of the snake. The chain starts at the head `snaik` and follows
// `next` towards the tail end. Segments after the head come from the heap and
// are never released; a segment's address is its identity in the trace.
struct snaik_tip {
  unsigned char row;  // 0..15, growing upward on screen; `unplaced` until its first shift
  unsigned char col;  // 0..15, growing to the right; `unplaced` until its first shift
  snaik_tip* next;    // the segment nearer the tail end; null in the last one

  // Empties the link and leaves row and col as they are: whoever links a
  // segment sets them first.
  snaik_tip() : next(nullptr) {}  // NOLINT(clang-analyzer-optin.cplusplus.UninitializedObject)
};

// A lock for sections of a few instructions. It spins rather than sleeps:
// waking a sleeping thread takes tens of microseconds, far longer than the
// lock is ever held. A holder that lost its processor is waited for with
// yields.
class spin_mutex {
 public:
  void lock() noexcept {
    unsigned spins = 0;
    while (!try_lock()) {
      while (locked_.load(std::memory_order_relaxed)) {
        if (++spins > 1000) std::this_thread::yield();
      }
    }
  }
  bool try_lock() noexcept { return !locked_.exchange(true, std::memory_order_acquire); }
  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};

// Under steer_mutex: the steering input tests `direction` and writes
// `goal_direction` in one step, and the tick latches one into the other.
extern spin_mutex steer_mutex;

extern unsigned char map[board_cells];  // the board, row-major (row * 16 + col): 0 empty, 1 food. Tick thread.
extern snaik_tip snaik;                 // the head segment. Tick thread.
extern unsigned char direction;         // code of the latest move. Tick thread; read by steering. steer_mutex.
extern unsigned char goal_direction;    // code of the next move. Steering (GLUT thread); read by the tick. steer_mutex.
extern int score;                       // points, +100 a food. Tick thread.
extern int spid;                        // delay before each tick, in nanoseconds. Tick thread.
extern float spid_multiplier;           // speed-up parameter of apol(int&); never changed.
extern bool play;                       // the tick loop runs while true; a collision clears it. Tick thread.

// The standard output stream, for the trace lines written through it. A
// write or flush that failed (a full disk, a full non-blocking pipe) leaves
// the stream failed, and a failed stream drops every later line for good;
// the state is cleared here, so the lines come back as soon as standard
// output takes writes again. Called with stdout locked.
std::ostream& trace_stream();

// Writes one trace line through the standard output stream: `write(out)`
// puts its parts into `out`. The line is written whole, under stdout's lock,
// so that a line of the other thread cannot fall between its parts.
template <typename Write>
void trace_line(Write write) {
  flockfile(stdout);
  write(trace_stream());
  funlockfile(stdout);
}

// Places the first food. Called once by start-up.
void apol();

// Places a new food after one was eaten, shortens `delay` by the speed-up
// factor and adds 100 to `score`. Called by the tick with `spid`.
void apol(int& delay);

// --- The frame view -------------------------------------------------------
// The frame never reads the board, the chain or the score above (on the
// GLUT thread only steering reads `goal_direction` and `direction`, under
// steer_mutex). The tick thread publishes a copy of what a frame draws at
// the end of each update; the frame takes the latest copy. Three buffers
// change hands through one atomic, so neither thread ever waits for the
// other and a frame always sees a whole update.

struct board_cell {
  unsigned char row;
  unsigned char col;
};

struct frame_view {
  unsigned char map[board_cells];    // the board as `map`
  std::vector<board_cell> segments;  // every segment's cell, head first
  int score;
};

// Copies the board, the chain and the score into a free buffer and makes it
// the latest. Called by start-up once the first food is placed, then only by
// the tick thread.
void publish_view();

// The latest published view; the reference stays valid until the next call.
// Called only by the GLUT thread (or by one reader thread in tests).
const frame_view& take_view();
