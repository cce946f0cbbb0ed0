// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "trace_lines.h"

#include <array>

#include "steering.h"

namespace {

// A line's text, made once for every cell at compile time.
struct line_text {
  // With two-digit numbers the longest text, "snaik: x=15, y=15", takes 17 characters. The tables
  // are built at compile time, so a text that overran this would stop the build.
  char text[24] = {};
  std::size_t size = 0;

  constexpr void add(const char* part) {
    while (*part != '\0') text[size++] = *part++;
  }
  // For 0 to 99 only: 12 adds '1' and '2', 7 adds just '7'.
  constexpr void add(int number) {
    if (number >= 10) text[size++] = static_cast<char>('0' + number / 10);
    text[size++] = static_cast<char>('0' + number % 10);
  }
};

// Cells are numbered row by row, so the remainder is the column and the quotient the row. In a
// head line x is the column: row 2, column 5 reads "snaik: x=5, y=2".
constexpr std::array<line_text, board_cells> make_head_lines() {
  std::array<line_text, board_cells> lines{};
  for (int cell = 0; cell < board_cells; ++cell) {
    line_text& t = lines[cell];
    t.add("snaik: x=");
    t.add(cell % board_size);
    t.add(", y=");
    t.add(cell / board_size);
  }
  return lines;
}

// Here x is the row and y the column, the other way round from a head line: row 2, column 5 reads
// "tail x: 2 y: 5".
constexpr std::array<line_text, board_cells> make_tail_lines() {
  std::array<line_text, board_cells> lines{};
  for (int cell = 0; cell < board_cells; ++cell) {
    line_text& t = lines[cell];
    t.add("tail x: ");
    t.add(cell / board_size);
    t.add(" y: ");
    t.add(cell % board_size);
  }
  return lines;
}

constexpr std::array<line_text, board_cells> head_lines = make_head_lines();
constexpr std::array<line_text, board_cells> tail_lines = make_tail_lines();

// Takes a reference because the view points into the entry itself; the tables last as long as the
// program, and so do their views.
std::string_view text_of(const line_text& t) { return {t.text, t.size}; }

// A number as the game prints it, of at most `digits` digits: "0", or
// digits without a leading zero.
std::optional<int> read_number(std::string_view text, std::size_t digits) {
  // Refuses "" and "07" but takes "0". Testing for empty first keeps text[0] in range, and the
  // digit limit keeps the sum below from overflowing.
  if (text.empty() || text.size() > digits || (text[0] == '0' && text.size() > 1)) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The value of a single direction code's digit.
std::optional<int> read_code(std::string_view text) {
  // "2" gives 2, while "4", "02" and "" give nothing.
  if (text.size() != 1 || text[0] < '0' || text[0] > '3') return std::nullopt;
  return text[0] - '0';
}

constexpr std::string_view arrow_lines[] = {"GLUT_KEY_UP 101", "GLUT_KEY_DOWN 103", "GLUT_KEY_RIGHT 102",
                                            "GLUT_KEY_LEFT 100"};  // by direction code
constexpr int arrow_keys[] = {key_up, key_down, key_right, key_left};
// A change to the direction numbering stops the build here instead of silently pairing codes with
// the wrong keys.
static_assert(dir_up == 0 && dir_down == 1 && dir_right == 2 && dir_left == 3, "the tables are by direction code");
static_assert(key_up == 101 && key_down == 103 && key_right == 102 && key_left == 100,
              "arrow_lines holds GLUT's values");

std::string cell_numbers(const char* first, board_cell cell, const char* second) {
  return first + std::to_string(cell.row) + second + std::to_string(cell.col);
}

}  // namespace

// The cell must lie on the board, as the index is not checked; the same holds for tail_line.
std::string_view head_line(board_cell cell) { return text_of(head_lines[cell.row * board_size + cell.col]); }

std::string_view tail_line(board_cell cell) { return text_of(tail_lines[cell.row * board_size + cell.col]); }

// Row 3, column 4 and index 2 give "segment x: 3 y: 4 ID: 2".
std::string hit_segment_line(board_cell cell, int index) {
  return cell_numbers("segment x: ", cell, " y: ") + " ID: " + std::to_string(index);
}

std::string hit_head_line(board_cell cell) { return cell_numbers("head x: ", cell, " y: "); }

// In "num: 3num_2: 12" the rest after "num: " is "3num_2: 12": the infix is found at 1, so the row
// is "3" and the column starts at 1 + 7, giving "12".
std::optional<board_cell> read_food(std::string_view line) {
  if (!is_food_line(line)) return std::nullopt;
  const std::string_view rest = line.substr(5);
  const std::size_t infix = rest.find("num_2: ");
  if (infix == std::string_view::npos) return std::nullopt;
  const std::optional<int> row = read_number(rest.substr(0, infix), 2);
  const std::optional<int> col = read_number(rest.substr(infix + 7), 2);
  // Two digits reach 99, so the board's edge needs its own test before the values are narrowed to
  // unsigned char.
  if (!row || !col || *row >= board_size || *col >= board_size) return std::nullopt;
  return board_cell{static_cast<unsigned char>(*row), static_cast<unsigned char>(*col)};
}

std::string food_line(board_cell cell) { return cell_numbers("num: ", cell, "num_2: "); }

// Accepts "0x" and lower-case hex digits without a leading zero, so "0x0" is refused. The result
// points into `line` and is valid only as long as its text.
std::optional<std::string_view> read_address(std::string_view line, std::string_view prefix) {
  if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view address = line.substr(prefix.size());
  // The length test comes first so that address[2] exists.
  if (address.size() < 3 || address.size() > longest_address || address.substr(0, 2) != "0x" || address[2] == '0') {
    return std::nullopt;
  }
  for (const char c : address.substr(2)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return address;
}

// On a line shorter than the prefix, substr(0, 4) returns what there is and the comparison fails,
// so substr(4) never starts past the end.
std::optional<int> read_pending(std::string_view line) {
  if (line.substr(0, 4) != "SAS ") return std::nullopt;
  return read_code(line.substr(4));
}

std::string pending_line(int code) { return "SAS " + std::to_string(code); }

std::optional<int> read_key_goal(std::string_view line) {
  if (line.substr(0, key_goal_prefix.size()) != key_goal_prefix) return std::nullopt;
  return read_code(line.substr(key_goal_prefix.size()));
}

// The whole line must match, key number included; the index of the match is the direction code.
std::optional<int> read_arrow(std::string_view line) {
  for (int code = 0; code < 4; ++code) {
    if (line == arrow_lines[code]) return code;
  }
  return std::nullopt;
}

// `code` must be 0 to 3, such as read_arrow returns; it is not checked. The same holds for
// direction_name.
int arrow_key(int code) { return arrow_keys[code]; }

const char* direction_name(int code) {
  static const char* const names[] = {"up", "down", "right", "left"};
  return names[code];
}

std::string quoted(std::string_view text, const char* byte_escape) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and its shifted value would
    // index outside `hex`.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += byte_escape;
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out + "\"";
}
