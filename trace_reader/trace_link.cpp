// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "trace_link.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "trace_lines.h"
#include "trace_reader.h"

namespace {

// The payload's first byte: how its moves are written.
constexpr unsigned char runs_format = 1;    // runs: varint ((length - 1) << 2 | direction)
constexpr unsigned char packed_format = 2;  // two bits a tick, the first tick in the lowest bits

// Each character stands at the index that is its six-bit value. from_base64url() works the same
// values out from character ranges, so the two must change together.
constexpr char base64url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

const char* const cut_or_changed = "This link is not whole: it was cut or changed on the way.";

// CRC-32 worked out bit by bit, low bit first, without a table. Both directions of a link use it,
// so a change here makes links already handed out fail their check.
std::uint32_t crc32(const std::vector<unsigned char>& bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    // 0U - 1 is all ones and 0U - 0 is zero: the polynomial is xored in just when the bit shifted
    // out was 1, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

// Seven bits a byte, lowest first, the top bit set on each byte but the last: 300 goes out as
// 0xAC, 0x02. Zero still takes one byte.
void put_varint(std::vector<unsigned char>& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<unsigned char>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<unsigned char>(value));
}

std::string to_base64url(const std::vector<unsigned char>& bytes) {
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const unsigned char byte : bytes) {
    bits = (bits << 8) | byte;
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += base64url[(bits >> held) & 0x3F];
    }
  }
  // The 2 or 4 bits left over go to the top of a last character, with zeros below. The single byte
  // 1 gives "AQ": 0, then 01 followed by four zeros, which is 16.
  if (held > 0) out += base64url[(bits << (6 - held)) & 0x3F];
  return out;
}

// Refuses a character outside the alphabet, '=' padding included. An empty text gives an empty
// vector, which trace_of_link() turns down by its length.
std::optional<std::vector<unsigned char>> from_base64url(std::string_view text) {
  std::vector<unsigned char> out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '-') value = 62;
    if (c == '_') value = 63;
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<unsigned char>((bits >> held) & 0xFF));
    }
  }
  // Six bits held mean a lone last character that completes no byte. The spare bits must be zero
  // so that bytes have one spelling: "AQ" is read as 1, "AR" is refused.
  if (held >= 6 || (bits & ((1U << held) - 1)) != 0) return std::nullopt;  // not what to_base64url() writes
  return out;
}

// The payload read front to back; every read past its end fails.
struct payload_reader {
  // A reference, so the vector has to outlive the reader.
  const std::vector<unsigned char>& bytes;
  std::size_t at = 0;
  std::optional<unsigned char> byte() {
    if (at >= bytes.size()) return std::nullopt;
    return bytes[at++];
  }
  // Undoes put_varint(). Five bytes are enough for 32 bits, so a fifth byte that still asks for
  // another fails, as does a payload that ends inside the number.
  std::optional<std::uint32_t> varint() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const auto next = byte();
      if (!next) return std::nullopt;
      value |= static_cast<std::uint32_t>(*next & 0x7F) << shift;
      if ((*next & 0x80) == 0) return value;
    }
    return std::nullopt;
  }
};

// The direction code that took the head from `from` to `to`, a step on the
// wrapping board.
std::optional<unsigned char> move_between(board_cell from, board_cell to) {
  // Tries the codes through step() instead of subtracting cells, so a move across the board's edge
  // needs no case of its own.
  for (unsigned char code = dir_up; code <= dir_left; ++code) {
    const board_cell moved = step(from, code);
    if (moved.row == to.row && moved.col == to.col) return code;
  }
  return std::nullopt;
}

int food_cell(const frame_view& view) {
  for (int cell = 0; cell < board_cells; ++cell) {
    if (view.map[cell] == 1) return cell;
  }
  return -1;
}

// The trace as the game writes it, for the moves and foods of a link.
class trace_writer {
 public:
  explicit trace_writer(int first_food) : food_(first_food) { line(food_line(cell_of(first_food))); }

  // One tick moving by `code`; false if it ends the game. `next_food()`
  // gives the cell of the food placed after a meal, or -1 if none is left.
  template <typename NextFood>
  bool tick(unsigned char code, NextFood next_food, bool& out_of_food) {
    // A collision does not cut the tick short: the reader still expects the rest of the shift, the
    // head's move and the pending line after the block.
    bool running = true;
    const board_cell head = cells_[0];
    line(head_line(head));
    board_cell carry = head;
    for (std::size_t i = 1; i < cells_.size(); ++i) {
      const board_cell old = cells_[i];
      // For i > 1 this cell was already overwritten in the round before, so the line shows where
      // the segment in front has moved to, not where it stood.
      line(tail_line(cells_[i - 1]));
      line(std::string(id_prefix) + id_of(i - 1));
      cells_[i] = carry;
      // Compared with the head's cell before this tick's move: a head that runs into its body in
      // one tick is reported during the next tick's shift.
      if (old.row == head.row && old.col == head.col) {
        out_ += std::string(trace_text::game_over) + "\n";
        line(hit_segment_line(old, static_cast<int>(i - 1)));
        line(hit_head_line(head));
        running = false;
      }
      carry = old;
    }
    out_ += std::string(trace_text::shift_done) + "\n";
    board_cell& moved = cells_[0];
    moved = step(moved, code);
    line(head_line(moved));
    line(cells_.size() > 1 ? std::string(link_prefix) + id_of(1) : no_link_line());
    // The grown segment has no cell until the next tick's shift hands it the last carry. With no
    // food left the tick stays unfinished, and out_of_food tells the caller that this was no
    // collision.
    if (moved.row * board_size + moved.col == food_) {
      food_ = next_food();
      if (food_ < 0) {
        out_of_food = true;
        return false;
      }
      line(food_line(cell_of(food_)));
      cells_.push_back({unplaced, unplaced});
    }
    line(pending_line(code));
    return running;
  }

  // The arrow key that turns the snake from `from` to `to`, as the GLUT
  // thread traces it between two ticks.
  void key(unsigned char from, unsigned char to) {
    // The goal line goes first, as the reader takes an arrow line only while a goal line is open.
    line(key_line(from));
    line(arrow_line(to));
  }

  // Not const, so that trace_of_link() can move the text out at the end.
  std::string& text() { return out_; }

 private:
  // A segment's ID of our own: the same for it all game long.
  static std::string id_of(std::size_t index) {
    static const char hex[] = "0123456789abcdef";
    std::string digits;
    // Index 0 gives 0x1000, 1 gives 0x1020, 2 gives 0x1040.
    for (std::size_t value = 0x1000 + index * 0x20; value != 0; value >>= 4)
      digits.insert(digits.begin(), hex[value & 0xF]);
    return "0x" + digits;
  }
  void line(std::string_view text) {
    out_ += text;
    out_ += '\n';
  }
  static board_cell cell_of(int cell) {
    return {static_cast<unsigned char>(cell / board_size), static_cast<unsigned char>(cell % board_size)};
  }

  std::vector<board_cell> cells_{{start_row, start_col}};
  int food_;
  std::string out_;
};

}  // namespace

link_answer link_of_trace(std::string_view trace) {
  trace_reader reader;
  int first_food = -1;
  std::vector<unsigned char> foods;
  std::vector<unsigned char> moves;
  board_cell head{start_row, start_col};
  int score = 0;
  bool well_formed = true;
  reader.on_tick([&](const trace_tick& tick) {
    // The reader reports tick 0 at the first food line, before the head has moved.
    if (tick.tick == 0) {
      first_food = food_cell(tick.view);
      return;
    }
    const auto code = move_between(head, tick.view.segments[0]);
    if (!code) well_formed = false;
    moves.push_back(code.value_or(0));
    head = tick.view.segments[0];
    // A changed score marks a meal, and by then the view's map already shows the food placed after
    // it.
    if (tick.view.score != score) {
      score = tick.view.score;
      foods.push_back(static_cast<unsigned char>(food_cell(tick.view)));
    }
  });
  if (!reader.feed(trace) || !reader.finish()) {
    return {"", "This game's trace breaks the rules, so it has no link: line " + std::to_string(reader.fault()->line) +
                    ": " + reader.fault()->reason};
  }
  if (!well_formed || first_food < 0) return {"", "This game's trace cannot be put into a link."};

  std::vector<unsigned char> runs;
  for (std::size_t i = 0; i < moves.size();) {
    std::size_t length = 1;
    while (i + length < moves.size() && moves[i + length] == moves[i]) ++length;
    // Five ticks in direction 2 give (4 << 2) | 2 = 18. A run of up to 32 ticks fits one byte,
    // since (31 << 2) | 3 is 127.
    put_varint(runs, static_cast<std::uint32_t>(((length - 1) << 2) | moves[i]));
    i += length;
  }
  // Rounded up, so 5 ticks take 2 bytes. The moves 1, 1, 2 pack into 1 + 4 + 32 = 37.
  std::vector<unsigned char> packed((moves.size() + 3) / 4);
  for (std::size_t i = 0; i < moves.size(); ++i) packed[i / 4] |= static_cast<unsigned char>(moves[i] << (i % 4 * 2));

  // A tie goes to runs. The order from here on is the one trace_of_link() reads: format, first
  // food, food count, foods, tick count, moves, CRC.
  std::vector<unsigned char> payload{runs.size() <= packed.size() ? runs_format : packed_format,
                                     static_cast<unsigned char>(first_food)};
  put_varint(payload, static_cast<std::uint32_t>(foods.size()));
  payload.insert(payload.end(), foods.begin(), foods.end());
  put_varint(payload, static_cast<std::uint32_t>(moves.size()));
  const std::vector<unsigned char>& chosen = payload[0] == runs_format ? runs : packed;
  payload.insert(payload.end(), chosen.begin(), chosen.end());
  const std::uint32_t crc = crc32(payload);
  for (int shift = 0; shift < 32; shift += 8) payload.push_back(static_cast<unsigned char>(crc >> shift));
  return {to_base64url(payload), ""};
}

link_answer trace_of_link(std::string_view link) {
  const auto decoded = from_base64url(link);
  // The least a link can hold: format, first food and two one-byte counts, then the four bytes of
  // the CRC.
  if (!decoded || decoded->size() < 4 + 4) return {"", cut_or_changed};
  std::vector<unsigned char> payload(decoded->begin(), decoded->end() - 4);
  std::uint32_t crc = 0;
  for (int i = 0; i < 4; ++i) crc |= static_cast<std::uint32_t>((*decoded)[payload.size() + i]) << (8 * i);
  if (crc32(payload) != crc) return {"", cut_or_changed};

  const char* const impossible = "This link holds no game that keeps the rules.";
  const char* const too_long = "This link's game is too long to be shown here.";
  payload_reader in{payload};
  const auto format = in.byte();
  const auto first_food = in.byte();
  const auto food_count = in.varint();
  if (!format || (*format != runs_format && *format != packed_format) || !first_food || !food_count ||
      *food_count > payload.size()) {
    return {"", impossible};
  }
  std::vector<int> foods;
  for (std::uint32_t i = 0; i < *food_count; ++i) {
    const auto cell = in.byte();
    if (!cell) return {"", impossible};
    foods.push_back(*cell);
  }
  const auto ticks = in.varint();
  if (!ticks) return {"", impossible};
  // Every tick writes more than 64 bytes: a longer game's trace would not fit.
  if (*ticks > largest_trace / 64) return {"", too_long};
  std::vector<unsigned char> moves;
  if (*format == runs_format) {
    while (moves.size() < *ticks) {
      const auto run = in.varint();
      // The stored length is one less than the run's, hence >=: with 3 ticks still owed, a stored
      // 2 passes and a stored 3 is refused before anything is inserted.
      if (!run || (*run >> 2) >= *ticks - moves.size()) return {"", impossible};
      moves.insert(moves.end(), (*run >> 2) + 1, static_cast<unsigned char>(*run & 3));
    }
  } else {
    // Tested up front because the next line indexes the payload directly, without the bounds check
    // of in.byte().
    if (*ticks > (payload.size() - in.at) * 4) return {"", impossible};
    for (std::uint32_t i = 0; i < *ticks; ++i) moves.push_back((payload[in.at + i / 4] >> (i % 4 * 2)) & 3);
    in.at += (*ticks + 3) / 4;
  }
  if (in.at != payload.size()) return {"", impossible};

  trace_writer writer(*first_food);
  std::size_t next_food = 0;
  bool out_of_food = false;
  unsigned char heading = dir_up;  // as a game starts
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (moves[i] != heading) writer.key(heading, moves[i]);
    heading = moves[i];
    const bool running = writer.tick(
        moves[i], [&] { return next_food < foods.size() ? foods[next_food++] : -1; }, out_of_food);
    // A collision may end the last tick only; moves after it would belong to no game.
    if (out_of_food || (!running && i + 1 != moves.size())) return {"", impossible};
    if (writer.text().size() > largest_trace) return {"", too_long};
  }
  if (next_food != foods.size()) return {"", impossible};
  // The rebuilt trace must keep the rules like any other.
  trace_reader reader;
  // A link with a right CRC can still hold a move straight back, which the steps above let through
  // and the reader refuses.
  if (!reader.feed(writer.text()) || !reader.finish()) return {"", impossible};
  return {std::move(writer.text()), ""};
}
