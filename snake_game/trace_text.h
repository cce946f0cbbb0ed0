// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The trace's texts, each written once: the formats and fixed texts of
// every line the game writes (docs/TRACE.md describes them for scripts).
// The game writes them (trace.cpp: printf for the lines with numbers, puts
// for the fixed texts, the standard output stream for the food and the two
// lines that show an address); the trace reader expects them and reads
// them (trace_reader/trace_lines.cpp), and a link's trace is rebuilt from
// them (trace_reader/trace_link.cpp). No state: built on board.h alone.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "board.h"

namespace trace_text {

// printf's formats, newline included.
inline constexpr char head[] = "snaik: x=%i, y=%i\n";                  // the head's col, then row
inline constexpr char tail[] = "tail x: %i y: %i\n";                   // a segment's row, then col
inline constexpr char hit_segment[] = "segment x: %i y: %i ID: %i\n";  // row, col, the body segment's index
inline constexpr char hit_head[] = "head x: %i y: %i\n";               // row, col
inline constexpr char pending[] = "SAS %i\n";                          // the goal as a tick ends
inline constexpr char key[] = "goal_direction: %i\n";                  // the goal as a special key came
inline constexpr char arrow[] = "%s %d\n";                             // an arrow's name and GLUT's value

// The stream's lines: a text, then a value, and so on; a newline ends them.
inline constexpr char food_row[] = "num: ";    // then the food's row,
inline constexpr char food_col[] = "num_2: ";  // then this and its col
inline constexpr char id[] = "ID: ";           // then a segment's address, as the stream prints a pointer
inline constexpr char link[] = "TEST: ";       // then the head's link: the first body segment's address, or 0

// puts's texts, to which it adds a newline.
inline constexpr char game_over[] =
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!\n"
    "GAME OWER!!!";
inline constexpr int game_over_lines = 7;
inline constexpr char shift_done[] = "\n-------------------------------";  // an empty line, then 31 dashes
static_assert(sizeof shift_done == 1 + 31 + 1, "an empty line, then 31 dashes");

// The arrows' names, by the direction code they steer towards.
inline constexpr const char* arrow_names[] = {"GLUT_KEY_UP", "GLUT_KEY_DOWN", "GLUT_KEY_RIGHT", "GLUT_KEY_LEFT"};
static_assert(dir_up == 0 && dir_down == 1 && dir_right == 2 && dir_left == 3, "arrow_names is by direction code");

// A line as printf writes `format` with `values` (one a %i or %d, each not
// negative; no other conversion), without its newline: for those who
// expect or rebuild the game's lines. Computed at compile time where the
// values are known then.
struct line {
  char text[40] = {};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {text, size}; }
};

constexpr line formatted(const char* format, std::initializer_list<int> values) {
  line out;
  const int* value = values.begin();
  for (const char* c = format; *c != '\0' && *c != '\n'; ++c) {
    if (*c != '%') {
      out.text[out.size++] = *c;
      continue;
    }
    ++c;  // 'i' or 'd'
    char digits[12] = {};
    int count = 0;
    for (int v = *value++; count == 0 || v > 0; v /= 10) digits[count++] = static_cast<char>('0' + v % 10);
    while (count > 0) out.text[out.size++] = digits[--count];
  }
  return out;
}

// An arrow key's line as printf writes `arrow` with the name for direction
// `code` and GLUT's value `key`, without its newline.
constexpr line arrow_line(int code, int key) {
  line out;
  for (const char* c = arrow; *c != '\n'; ++c) {
    if (*c != '%') {
      out.text[out.size++] = *c;
    } else if (*++c == 's') {
      for (const char* name = arrow_names[code]; *name != '\0'; ++name) out.text[out.size++] = *name;
    } else {
      const line value = formatted("%d", {key});
      for (std::size_t i = 0; i < value.size; ++i) out.text[out.size++] = value.text[i];
    }
  }
  return out;
}

// What comes before a format's first value: "snaik: x=", "SAS ".
constexpr std::string_view prefix(const char* format) {
  std::size_t size = 0;
  while (format[size] != '%' && format[size] != '\0') ++size;
  return {format, size};
}

// A text's first line: "GAME OWER!!!".
constexpr std::string_view first_line(const char* text) {
  std::size_t size = 0;
  while (text[size] != '\n' && text[size] != '\0') ++size;
  return {text, size};
}

}  // namespace trace_text
