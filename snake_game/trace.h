// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The trace: every line the game writes to standard output, one function per
// kind of line, named after what happened. Scripts read these lines
// (docs/TRACE.md describes them for their authors); their texts live in
// trace_text.h, which the trace reader and the link's rebuilt traces use
// too, and which of the writers below writes each is said here.
//
// Three writers stand side by side, as each line has always been written:
// printf for the lines with numbers, puts for the fixed texts, and the
// standard output stream for the food line and the two lines that show an
// address. The stream stays synchronised with stdio, so all come out in
// program order. Called by start-up (the first food), by the tick thread
// (food, shift, move, collision) and by the GLUT thread (keys); each
// thread's lines keep its order.
#pragma once

#include "state.h"

// "num: ROWnum_2: COL", then the stream's end of line and flush: a food
// was placed. The flush also sends everything written before it.
void trace_food(int row, int col);

// "snaik: x=COL, y=ROW": the head where it stands, before the shift and
// after the move.
void trace_head(const snaik_tip& head);

// "tail x: ROW y: COL": the segment `from` whose place the next one takes.
void trace_tail(const snaik_tip& from);

// "ID: ADDRESS": the same segment's address, as the stream prints a pointer.
void trace_id(const snaik_tip* from);

// The seven "GAME OWER!!!" lines, then "segment x: ROW y: COL ID: INDEX"
// for the body segment the head ran into, and "head x: ROW y: COL" for the
// head.
void trace_collision(int segment_row, int segment_col, int index, int head_row, int head_col);

// An empty line and 31 dashes: the shift is done.
void trace_shift_done();

// "TEST: ADDRESS": the head's link after the move (0 for none).
void trace_head_link(const snaik_tip* next);

// "SAS GOAL": the goal direction as a tick ends.
void trace_goal(unsigned char goal);

// "goal_direction: GOAL": a special key came; the goal as it stood.
void trace_key(unsigned char goal);

// "GLUT_KEY_UP KEY" and its kin: an arrow key, named by the direction code
// it steers towards, with the key's own value.
void trace_arrow(unsigned char code, int key);
