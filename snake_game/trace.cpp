// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "trace.h"

#include <cstdio>
#include <iostream>

#include "trace_text.h"

namespace {

// The standard output stream, for the lines written through it. A write or
// flush that failed (a full disk, a full non-blocking pipe) leaves the
// stream failed, and a failed stream drops every later line for good; the
// state is cleared here, so the lines come back as soon as standard output
// takes writes again. Called with stdout locked.
std::ostream& trace_stream() {
  if (!std::cout.good()) std::cout.clear();
  return std::cout;
}

// Writes one line through the stream: `write(out)` puts its parts into
// `out`. The line is written whole, under stdout's lock, so that a line of
// the other thread cannot fall between its parts.
template <typename Write>
void stream_line(Write write) {
  flockfile(stdout);
  write(trace_stream());
  funlockfile(stdout);
}

}  // namespace

void trace_food(int row, int col) {
  stream_line(
      [&](std::ostream& out) { out << trace_text::food_row << row << trace_text::food_col << col << std::endl; });
}

void trace_head(const snaik_tip& head) { std::printf(trace_text::head, head.col, head.row); }

void trace_tail(const snaik_tip& from) { std::printf(trace_text::tail, from.row, from.col); }

void trace_id(const snaik_tip* from) {
  stream_line([&](std::ostream& out) { out << trace_text::id << static_cast<const void*>(from) << '\n'; });
}

void trace_collision(int segment_row, int segment_col, int index, int head_row, int head_col) {
  std::puts(trace_text::game_over);
  std::printf(trace_text::hit_segment, segment_row, segment_col, index);
  std::printf(trace_text::hit_head, head_row, head_col);
}

void trace_shift_done() { std::puts(trace_text::shift_done); }

void trace_head_link(const snaik_tip* next) {
  stream_line([&](std::ostream& out) { out << trace_text::link << static_cast<const void*>(next) << '\n'; });
}

void trace_goal(unsigned char goal) { std::printf(trace_text::pending, goal); }

void trace_key(unsigned char goal) { std::printf(trace_text::key, goal); }

void trace_arrow(unsigned char code, int key) { std::printf(trace_text::arrow, trace_text::arrow_names[code], key); }
