// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game's state: every process-wide variable and who writes it, on the
// board and numbers of board.h, and the frame view that the GLUT thread
// draws from. Set up once on the main thread before the tick thread exists
// (start_game() in tick.cpp, called by start-up in main.cpp); from then on
// the tick thread (tick.cpp) owns the board, the chain, the score, the delay
// and the running flag, and the GLUT thread sees them only through the
// frame view below.
#pragma once

#include <mutex>

#include "board.h"
#include "spin_mutex.h"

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

// --- The frame view -------------------------------------------------------
// The frame never reads the board, the chain or the score above (on the
// GLUT thread only steering reads `goal_direction` and `direction`, under
// steer_mutex). The tick thread publishes a copy of what a frame draws at
// the end of each update; the frame takes the latest copy. Three buffers
// change hands through one atomic, so neither thread ever waits for the
// other and a frame always sees a whole update. The view's type, frame_view,
// is board.h's.

// Copies the board, the chain and the score into a free buffer and makes it
// the latest. Called by start_game() (tick.h), then only by the tick thread.
void publish_view();

// The latest published view; the reference stays valid until the next call.
// Called only by the GLUT thread (or by one reader thread in tests).
const frame_view& take_view();
