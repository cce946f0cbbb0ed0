// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "trace_check.h"

#include <regex>

namespace {

struct cell {
  int row, col;
  bool operator==(const cell& o) const { return row == o.row && col == o.col; }
  bool operator!=(const cell& o) const { return !(*this == o); }
};

constexpr cell unplaced{16, 16};

const std::regex food_re("num: ([0-9]|1[0-5])num_2: ([0-9]|1[0-5])");
const std::regex head_re("snaik: x=([0-9]+), y=([0-9]+)");
const std::regex tail_re("tail x: ([0-9]+) y: ([0-9]+)");
const std::regex id_re("ID: (0x[0-9a-f]+)");
const std::regex link_re("TEST: (0|0x[0-9a-f]+)");
const std::regex sas_re("SAS ([0-3])");
const std::regex segment_re("segment x: ([0-9]+) y: ([0-9]+) ID: ([0-9]+)");
const std::regex hit_head_re("head x: ([0-9]+) y: ([0-9]+)");
const std::regex goal_re("goal_direction: ([0-3])");
const std::regex arrow_re("GLUT_KEY_(LEFT 100|UP 101|RIGHT 102|DOWN 103)");
const std::string dashes(31, '-');
const std::string game_over_text = "GAME OWER!!!";

// The lines of one thread, with where each came from in the whole trace.
struct lines {
  std::vector<std::string> text;
  std::vector<std::size_t> number;
};

class replayer {
 public:
  explicit replayer(trace_replay& r) : r_(r) {}

  void run(const lines& tick_lines) {
    lines_ = &tick_lines;
    std::smatch m;
    if (!next(food_re, m, "the first food")) return;
    food_ = {std::stoi(m[1]), std::stoi(m[2])};
    r_.food_row = food_.row;
    r_.food_col = food_.col;
    while (at_ < lines_->text.size()) {
      if (r_.game_over) {
        fault("a line after the tick that ended the game");
        return;
      }
      if (!tick()) return;  // a fault, or the trace ends inside this tick
      ++r_.ticks;
    }
  }

 private:
  // One tick; false on a fault or when the trace ends inside it.
  bool tick() {
    std::smatch m;
    const cell before = head_;
    if (!next(head_re, m, "the head before the move") || !expect_cell(m, before, "the head before the move")) {
      return false;
    }
    // The shift, the collision test and their trace.
    bool hit = false;
    cell carry = before;
    for (std::size_t i = 0; i < body_.size(); ++i) {
      const cell p = i == 0 ? before : body_[i - 1];  // p already holds its new place
      const cell old = body_[i];
      if (!next(tail_re, m, "a tail line") || !expect_cell(m, p, "the tail line")) return false;
      if (!next(id_re, m, "an ID line")) return false;
      if (i == 0) {
        if (!head_id_.empty() && m[1] != head_id_) return fault("the head's ID changed to " + m[1].str());
        head_id_ = m[1];
      } else if (!same_address(i - 1, m[1])) {
        return false;
      }
      body_[i] = carry;
      if (old == before) {
        hit = true;
        for (int k = 0; k < 7; ++k) {
          if (!next_exact(game_over_text)) return false;
        }
        if (!next(segment_re, m, "the hit segment") || !expect_cell(m, old, "the hit segment")) return false;
        if (std::stoi(m[3]) != static_cast<int>(i)) return fault("the hit segment's index " + m[3].str());
        if (!next(hit_head_re, m, "the head at the hit") || !expect_cell(m, before, "the head at the hit")) {
          return false;
        }
      }
      carry = old;
    }
    if (!next_exact("") || !next_exact(dashes)) return false;

    // The move: one cell on the torus, never straight back.
    if (!next(head_re, m, "the head after the move")) return false;
    const cell after{std::stoi(m[2]), std::stoi(m[1])};
    int moved = -1;
    for (int code = 0; code < 4; ++code) {
      if (step(before, code) == after) moved = code;
    }
    if (moved < 0) return fault("the head jumped from " + text(before) + " to " + text(after));
    if (last_move_ >= 0 && moved == (last_move_ ^ 1)) return fault("the head reversed its move at " + text(before));
    last_move_ = moved;
    head_ = after;

    if (!next(link_re, m, "the TEST line")) return false;
    if (body_.empty() ? m[1] != "0" : m[1] == "0") return fault("the head's link " + m[1].str());
    if (!body_.empty() && !same_address(0, m[1])) return false;

    // Eating and growth.
    if (after == food_) {
      if (!next(food_re, m, "the new food")) return false;
      food_ = {std::stoi(m[1]), std::stoi(m[2])};
      ++r_.foods;
      body_.push_back(unplaced);
    }
    if (!next(sas_re, m, "the SAS line")) return false;
    r_.body = static_cast<int>(body_.size());
    r_.body_cells.clear();
    for (const cell& c : body_) r_.body_cells.emplace_back(c.row, c.col);
    r_.head_row = head_.row;
    r_.head_col = head_.col;
    r_.food_row = food_.row;
    r_.food_col = food_.col;
    if (hit) r_.game_over = true;
    return true;
  }

  // A body segment's address, as the ID and TEST lines print it: the same on
  // every tick, and never that of the head or of another segment.
  bool same_address(std::size_t segment, const std::string& address) {
    if (segment < addresses_.size()) {
      if (addresses_[segment] == address) return true;
      return fault("segment " + std::to_string(segment) + "'s address changed to " + address);
    }
    if (segment > addresses_.size()) return fault("segment " + std::to_string(segment) + " printed out of order");
    if (address == head_id_) return fault("segment " + std::to_string(segment) + " has the head's address");
    for (const std::string& other : addresses_) {
      if (other == address) return fault("two segments at " + address);
    }
    addresses_.push_back(address);
    return true;
  }

  static cell step(cell c, int code) {
    switch (code) {
      case 0: return {(c.row + 1) % 16, c.col};
      case 1: return {(c.row + 15) % 16, c.col};
      case 2: return {c.row, (c.col + 1) % 16};
      default: return {c.row, (c.col + 15) % 16};
    }
  }

  static std::string text(cell c) { return "(" + std::to_string(c.row) + ", " + std::to_string(c.col) + ")"; }

  bool expect_cell(const std::smatch& m, cell expected, const char* what) {
    // Head lines write the col first ("x"); tail, segment and hit-head lines the row.
    const bool col_first = std::regex_match(m[0].str(), head_re);
    const cell seen = col_first ? cell{std::stoi(m[2]), std::stoi(m[1])} : cell{std::stoi(m[1]), std::stoi(m[2])};
    if (seen != expected) return fault(std::string(what) + " at " + text(seen) + ", the rules say " + text(expected));
    return true;
  }

  bool next(const std::regex& re, std::smatch& m, const char* what) {
    if (at_ >= lines_->text.size()) return false;
    const std::string& line = lines_->text[at_];
    if (!std::regex_match(line, m, re)) return fault(std::string("expected ") + what + ", got \"" + line + "\"");
    ++at_;
    return true;
  }

  bool next_exact(const std::string& expected) {
    if (at_ >= lines_->text.size()) return false;
    if (lines_->text[at_] != expected) {
      return fault("expected \"" + expected + "\", got \"" + lines_->text[at_] + "\"");
    }
    ++at_;
    return true;
  }

  bool fault(const std::string& what) {
    const std::size_t line = at_ < lines_->number.size() ? lines_->number[at_] + 1 : 0;
    r_.faults.push_back("line " + std::to_string(line) + ", tick " + std::to_string(r_.ticks + 1) + ": " + what);
    at_ = lines_->text.size();
    return false;
  }

  trace_replay& r_;
  const lines* lines_ = nullptr;
  std::size_t at_ = 0;
  cell head_{2, 2};
  cell food_{0, 0};
  std::vector<cell> body_;
  std::vector<std::string> addresses_;
  std::string head_id_;
  int last_move_ = -1;
};

}  // namespace

trace_replay replay_trace(const std::string& out) {
  trace_replay r;
  // Split the two threads' lines: the GLUT thread writes only key lines.
  lines ticks;
  std::size_t start = 0;
  std::size_t number = 0;
  bool expect_arrow_or_goal = false;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1, ++number) {
    const std::string line = out.substr(start, end - start);
    std::smatch m;
    if (std::regex_match(line, m, goal_re)) {
      ++r.goal_lines;
      expect_arrow_or_goal = true;
    } else if (std::regex_match(line, m, arrow_re)) {
      if (!expect_arrow_or_goal)
        r.faults.push_back("line " + std::to_string(number + 1) + ": a key line without its goal line");
      r.arrows.push_back(std::stoi(line.substr(line.rfind(' ') + 1)));
      expect_arrow_or_goal = false;
    } else {
      ticks.text.push_back(line);
      ticks.number.push_back(number);
    }
  }
  replayer(r).run(ticks);
  return r;
}

int direction_towards_food(int head_row, int head_col, int food_row, int food_col) {
  const int up = (food_row - head_row + 16) % 16;
  const int right = (food_col - head_col + 16) % 16;
  if (right != 0) return right <= 8 ? 2 : 3;
  return up <= 8 ? 0 : 1;
}

const char* arrow_towards_food(const trace_replay& replay) {
  static const char* const keysyms[] = {"Up", "Down", "Right", "Left"};
  return keysyms[direction_towards_food(replay.head_row, replay.head_col, replay.food_row, replay.food_col)];
}
