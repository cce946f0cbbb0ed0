// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The trace's lines as the game writes them (their texts in
// snake_game/trace_text.h, which the game writes from too; docs/TRACE.md
// for their readers): the lines the rules fix whole, and the reading of
// those with a part the rules leave open (a new food's cell, an address, a
// pending direction, a key). Numbers are read as the game prints them:
// decimal, no sign, no leading zero. Pure functions, for the trace reader
// and the link's rebuilt traces.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "board.h"
#include "trace_text.h"

// "snaik: x=COL, y=ROW": the head on the board cell (row, col).
std::string_view head_line(board_cell cell);

// "tail x: ROW y: COL": the cell in front of a body segment as it shifts.
std::string_view tail_line(board_cell cell);

// The collision block's lines: "GAME OWER!!!" (seven times), then
// "segment x: ROW y: COL ID: INDEX" and "head x: ROW y: COL".
constexpr std::string_view game_over_line = trace_text::first_line(trace_text::game_over);
constexpr int game_over_lines = trace_text::game_over_lines;
std::string hit_segment_line(board_cell cell, int index);
std::string hit_head_line(board_cell cell);

// An empty line and 31 dashes end the body's shift.
constexpr std::string_view shift_done_line = std::string_view(trace_text::shift_done).substr(1);

// "num: ROWnum_2: COL": a food placed. The cell, when the line is one and
// both numbers are on the board.
std::optional<board_cell> read_food(std::string_view line);
constexpr bool is_food_line(std::string_view line) {
  return line.substr(0, sizeof trace_text::food_row - 1) == trace_text::food_row;
}
std::string food_line(board_cell cell);

// "ID: ADDRESS" and "TEST: ADDRESS" with a segment's address as the stream
// prints a pointer: "0x" and 1 to 16 lower-case hexadecimal digits, the
// first not 0 ("TEST: 0" for no link). The address, when the line is one.
constexpr std::string_view id_prefix = trace_text::id;
constexpr std::string_view link_prefix = trace_text::link;
std::string no_link_line();
std::optional<std::string_view> read_address(std::string_view line, std::string_view prefix);
constexpr std::size_t longest_address = 18;

// "SAS D": the pending direction code as a tick ends (0 to 3), when the
// line is one.
std::optional<int> read_pending(std::string_view line);
std::string pending_line(int code);

// The key lines, which the GLUT thread writes: "goal_direction: D" for
// every special key (D the direction pending before it, 0 to 3), and after
// it, for an arrow key, "GLUT_KEY_LEFT 100", "GLUT_KEY_UP 101",
// "GLUT_KEY_RIGHT 102" or "GLUT_KEY_DOWN 103".
constexpr std::string_view key_goal_prefix = trace_text::prefix(trace_text::key);
constexpr std::string_view arrow_prefix = "GLUT_KEY_";  // what every arrow's name begins with
constexpr bool is_key_line(std::string_view line) {
  return line.substr(0, key_goal_prefix.size()) == key_goal_prefix ||
         line.substr(0, arrow_prefix.size()) == arrow_prefix;
}
// The D of a "goal_direction: D" line, when it is one.
std::optional<int> read_key_goal(std::string_view line);
// The direction code an arrow key's line steers towards, when it is one.
std::optional<int> read_arrow(std::string_view line);
// GLUT's value of the arrow key for a direction code: 101 for 0 (up), ...
int arrow_key(int code);
// The line of the arrow key for a direction code: "GLUT_KEY_UP 101", ...
std::string_view arrow_line(int code);
// A special key's first line, "goal_direction: D".
std::string key_line(int goal);

// The lines' shapes, for the words of a fault: "num: ROWnum_2: COL",
// "goal_direction: D", "SAS D".
std::string food_pattern();
std::string key_pattern();
std::string pending_pattern();

// The direction codes' names: "up", "down", "right", "left".
const char* direction_name(int code);

// `text` between double quotes as C writes a string: printable ASCII as it
// stands, a double quote and a backslash escaped, every other byte as \xNN;
// or, with `byte_escape` "\\u00", as JSON writes one.
std::string quoted(std::string_view text, const char* byte_escape = "\\x");
