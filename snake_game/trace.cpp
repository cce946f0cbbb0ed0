// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "trace.h"

#include <cstdio>
#include <iostream>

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

constexpr char game_over[] =
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!";

constexpr char shift_done[] = "\n-------------------------------";
static_assert(sizeof shift_done == 1 + 31 + 1, "an empty line, then 31 dashes");

// The arrows' names, by the direction code they steer towards.
constexpr const char* arrow_names[] = {"GLUT_KEY_UP", "GLUT_KEY_DOWN", "GLUT_KEY_RIGHT", "GLUT_KEY_LEFT"};
static_assert(dir_up == 0 && dir_down == 1 && dir_right == 2 && dir_left == 3, "arrow_names is by direction code");

}  // namespace

void trace_food(int row, int col) {
  stream_line([&](std::ostream& out) { out << "num: " << row << "num_2: " << col << std::endl; });
}

void trace_head(const snaik_tip& head) { std::printf("snaik: x=%i, y=%i\n", head.col, head.row); }

void trace_tail(const snaik_tip& from) { std::printf("tail x: %i y: %i\n", from.row, from.col); }

void trace_id(const snaik_tip* from) {
  stream_line([&](std::ostream& out) { out << "ID: " << static_cast<const void*>(from) << '\n'; });
}

void trace_collision(int segment_row, int segment_col, int index, int head_row, int head_col) {
  std::puts(game_over);
  std::printf("segment x: %i y: %i ID: %i\n", segment_row, segment_col, index);
  std::printf("head x: %i y: %i\n", head_row, head_col);
}

void trace_shift_done() { std::puts(shift_done); }

void trace_head_link(const snaik_tip* next) {
  stream_line([&](std::ostream& out) { out << "TEST: " << static_cast<const void*>(next) << '\n'; });
}

void trace_goal(unsigned char goal) { std::printf("SAS %i\n", goal); }

void trace_key(unsigned char goal) { std::printf("goal_direction: %i\n", goal); }

void trace_arrow(unsigned char code, int key) { std::printf("%s %d\n", arrow_names[code], key); }
