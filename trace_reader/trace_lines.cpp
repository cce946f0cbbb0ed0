// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "trace_lines.h"

#include <array>

#include "steering.h"

namespace {

// Fills one ready-made line for each cell, indexed row * board_size + col; head_line and tail_line
// compute the same index, so the order must change in all three together. `col_first` picks which
// number fills the format's first place: the head's line gives the column first, the tail's the
// row.
constexpr std::array<trace_text::line, board_cells> make_lines(const char* format, bool col_first) {
  std::array<trace_text::line, board_cells> lines{};
  for (int cell = 0; cell < board_cells; ++cell) {
    const int row = cell / board_size;
    const int col = cell % board_size;
    lines[cell] = col_first ? trace_text::formatted(format, {col, row}) : trace_text::formatted(format, {row, col});
  }
  return lines;
}

// Made once for every cell at compile time.
constexpr std::array<trace_text::line, board_cells> head_lines = make_lines(trace_text::head, true);
constexpr std::array<trace_text::line, board_cells> tail_lines = make_lines(trace_text::tail, false);

// A number as the game prints it, of at most `digits` digits: "0", or
// digits without a leading zero.
std::optional<int> read_number(std::string_view text, std::size_t digits) {
  // The empty check must come before text[0] is read. "0" passes, "07" does not. The limit on
  // digits also keeps the sum below from overflowing: the callers here pass 2, so no value exceeds
  // 99.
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
  if (text.size() != 1 || text[0] < '0' || text[0] > '3') return std::nullopt;
  return text[0] - '0';
}

// The arrows' lines, by direction code.
constexpr std::array<trace_text::line, 4> arrow_lines = {trace_text::arrow_line(dir_up, key_of_direction[dir_up]),
                                                         trace_text::arrow_line(dir_down, key_of_direction[dir_down]),
                                                         trace_text::arrow_line(dir_right, key_of_direction[dir_right]),
                                                         trace_text::arrow_line(dir_left, key_of_direction[dir_left])};

// Copies the text into a string because the formatted line is a temporary, gone once the statement
// ends.
std::string numbers(const char* format, std::initializer_list<int> values) {
  return std::string(trace_text::formatted(format, values).view());
}

}  // namespace

// The cell must be on the board, as the index is not checked. The view refers to the static table,
// so it outlives the call.
std::string_view head_line(board_cell cell) { return head_lines[cell.row * board_size + cell.col].view(); }

std::string_view tail_line(board_cell cell) { return tail_lines[cell.row * board_size + cell.col].view(); }

std::string hit_segment_line(board_cell cell, int index) {
  return numbers(trace_text::hit_segment, {cell.row, cell.col, index});
}

std::string hit_head_line(board_cell cell) { return numbers(trace_text::hit_head, {cell.row, cell.col}); }

std::optional<board_cell> read_food(std::string_view line) {
  if (!is_food_line(line)) return std::nullopt;
  // sizeof counts the text's closing null, hence the - 1 here and below.
  const std::string_view rest = line.substr(sizeof trace_text::food_row - 1);
  // For "num: 3num_2: 12" the rest is "3num_2: 12": the row is the "3" before the infix, the
  // column the "12" after it. Anything trailing the column makes read_number refuse it.
  const std::size_t infix = rest.find(trace_text::food_col);
  if (infix == std::string_view::npos) return std::nullopt;
  const std::optional<int> row = read_number(rest.substr(0, infix), 2);
  const std::optional<int> col = read_number(rest.substr(infix + sizeof trace_text::food_col - 1), 2);
  // Two digits can still name a cell off the board, so both are checked before they index anything
  // or are narrowed to unsigned char.
  if (!row || !col || *row >= board_size || *col >= board_size) return std::nullopt;
  return board_cell{static_cast<unsigned char>(*row), static_cast<unsigned char>(*col)};
}

std::string food_line(board_cell cell) {
  return trace_text::food_row + std::to_string(cell.row) + trace_text::food_col + std::to_string(cell.col);
}

// read_address refuses this line, since its "0" lacks the "0x", so a caller has to compare for it
// separately.
std::string no_link_line() { return std::string(link_prefix) + "0"; }

std::string food_pattern() { return std::string(trace_text::food_row) + "ROW" + trace_text::food_col + "COL"; }

std::string key_pattern() { return std::string(trace_text::prefix(trace_text::key)) + "D"; }

std::string pending_pattern() { return std::string(trace_text::prefix(trace_text::pending)) + "D"; }

std::optional<std::string_view> read_address(std::string_view line, std::string_view prefix) {
  // substr stops at the line's end, so a line shorter than the prefix merely compares unequal, and
  // the next substr cannot throw.
  if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view address = line.substr(prefix.size());
  // At least 3 characters means address[2] exists when it is tested; "0x0" is refused. The view
  // returned points into the caller's line and lasts only as long as those bytes.
  if (address.size() < 3 || address.size() > longest_address || address.substr(0, 2) != "0x" || address[2] == '0') {
    return std::nullopt;
  }
  for (const char c : address.substr(2)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
  return address;
}

std::optional<int> read_pending(std::string_view line) {
  constexpr std::string_view start = trace_text::prefix(trace_text::pending);
  if (line.substr(0, start.size()) != start) return std::nullopt;
  // "SAS 2" gives 2; "SAS 4" and "SAS 12" give nothing.
  return read_code(line.substr(start.size()));
}

std::string pending_line(int code) { return numbers(trace_text::pending, {code}); }

std::string key_line(int goal) { return numbers(trace_text::key, {goal}); }

std::optional<int> read_key_goal(std::string_view line) {
  if (line.substr(0, key_goal_prefix.size()) != key_goal_prefix) return std::nullopt;
  return read_code(line.substr(key_goal_prefix.size()));
}

std::optional<int> read_arrow(std::string_view line) {
  for (int code = 0; code < 4; ++code) {
    // The whole line is compared, so an arrow's name with another arrow's number, such as
    // "GLUT_KEY_UP 100", matches no code.
    if (line == arrow_line(code)) return code;
  }
  return std::nullopt;
}

int arrow_key(int code) { return key_of_direction[code]; }

std::string_view arrow_line(int code) { return arrow_lines[code].view(); }

const char* direction_name(int code) {
  // Indexed by direction code, unchecked: the order must stay that of the codes 0 to 3.
  static const char* const names[] = {"up", "down", "right", "left"};
  return names[code];
}

std::string quoted(std::string_view text, const char* byte_escape) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    // A plain char may be negative for bytes from 0x80 up, which would fail the range test's
    // intent and index `hex` out of bounds.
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
