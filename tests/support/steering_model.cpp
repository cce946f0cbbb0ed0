// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "steering_model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>

namespace {

// Direction codes as the game's: 0 up (row + 1), 1 down, 2 right (col + 1), 3 left.
constexpr int reverse[] = {1, 0, 3, 2};
constexpr const char* arrow_lines[] = {"GLUT_KEY_UP 101", "GLUT_KEY_DOWN 103", "GLUT_KEY_RIGHT 102",
                                       "GLUT_KEY_LEFT 100"};
constexpr const char* first_food = "num: 10num_2: 10";
constexpr const char* dashes = "-------------------------------";

// The direction code of an arrow key's GLUT value, or none.
std::optional<int> code_of_key(int key) {
  switch (key) {
    case 101: return 0;
    case 103: return 1;
    case 102: return 2;
    case 100: return 3;
    default: return std::nullopt;
  }
}

std::string head(int row, int col) { return "snaik: x=" + std::to_string(col) + ", y=" + std::to_string(row); }

// Both threads, between two steps.
struct threads {
  // The GLUT thread.
  enum key_step { idle, has_read, goal_written, arrow_written } key = idle;
  int key_value = 0;  // the goal it read, or the arrow's code whose rule waits
  // The tick thread: its next step in the tick (0 to 6), the ticks done, the head.
  int step = 0;
  int ticks = 0;
  int row = 2;
  int col = 2;
  int tick_read = 0;  // the goal it read for "SAS "
  // Shared.
  int goal = 0;
  int move = 0;

  std::uint64_t packed(std::size_t lines) const {
    return lines << 28 | static_cast<std::uint64_t>(key) << 26 | static_cast<std::uint64_t>(key_value) << 24 |
           static_cast<std::uint64_t>(step) << 20 | static_cast<std::uint64_t>(ticks) << 16 |
           static_cast<std::uint64_t>(row) << 12 | static_cast<std::uint64_t>(col) << 8 |
           static_cast<std::uint64_t>(tick_read) << 4 | static_cast<std::uint64_t>(goal) << 2 |
           static_cast<std::uint64_t>(move);
  }
};

void apply_rule(threads& s) {
  if (s.move != reverse[s.key_value]) s.goal = s.key_value;
  s.key = threads::idle;
}

// The tick thread's next step; the lines it writes go to `write`.
void tick_step(threads& s, const std::function<void(const std::string&)>& write) {
  switch (s.step++) {
    case 0: write(head(s.row, s.col)); break;
    case 1:
      write("");
      write(dashes);
      break;
    case 2: s.move = s.goal; break;
    case 3:
      if (s.move == 0) s.row = (s.row + 1) % 16;
      if (s.move == 1) s.row = (s.row + 15) % 16;
      if (s.move == 2) s.col = (s.col + 1) % 16;
      if (s.move == 3) s.col = (s.col + 15) % 16;
      write(head(s.row, s.col));
      break;
    case 4: write("TEST: 0"); break;
    case 5: s.tick_read = s.goal; break;
    default:
      write("SAS " + std::to_string(s.tick_read));
      s.step = 0;
      ++s.ticks;
      break;
  }
}

std::vector<std::string> whole_lines(std::string_view trace) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end = 0; (end = trace.find('\n', at)) != std::string_view::npos; at = end + 1) {
    lines.emplace_back(trace.substr(at, end - at));
  }
  return lines;
}

// The search of lines_a_model_game_writes(): every state the threads reach
// while writing the target's lines, once each, walked from a list (not by
// recursion, whose depth grows with the trace).
class search {
 public:
  explicit search(std::vector<std::string> target) : target_(std::move(target)) {}

  std::size_t run() {
    if (target_.empty() || target_[0] != first_food) return 0;
    reach(threads{}, 1);
    while (!todo_.empty()) {
      const auto [s, at] = todo_.back();
      todo_.pop_back();
      if (at == target_.size()) continue;
      key_steps(s, at);
      if (s.ticks < model_ticks) tick_steps(s, at);
    }
    return best_;
  }

 private:
  bool matches(std::size_t at, const std::string& line) const { return at < target_.size() && target_[at] == line; }

  void reach(const threads& s, std::size_t at) {
    if (!seen_.insert(s.packed(at)).second) return;
    best_ = std::max(best_, at);
    todo_.emplace_back(s, at);
  }

  void key_steps(const threads& s, std::size_t at) {
    threads n = s;
    switch (s.key) {
      case threads::idle:
        n.key = threads::has_read;
        n.key_value = s.goal;
        reach(n, at);
        break;
      case threads::has_read:
        if (matches(at, "goal_direction: " + std::to_string(s.key_value))) {
          n.key = threads::goal_written;
          reach(n, at + 1);
        }
        break;
      case threads::goal_written:
        for (int code = 0; code < 4; ++code) {
          if (matches(at, arrow_lines[code])) {
            n.key = threads::arrow_written;
            n.key_value = code;
            reach(n, at + 1);
          }
        }
        n.key = threads::idle;  // or the key was no arrow
        reach(n, at);
        break;
      case threads::arrow_written:
        apply_rule(n);
        reach(n, at);
        break;
    }
  }

  void tick_steps(const threads& s, std::size_t at) {
    threads n = s;
    std::size_t written = at;
    bool all_match = true;
    tick_step(n, [&](const std::string& line) {
      if (!all_match) return;
      if (written == target_.size()) {
        // The trace ends inside this step's lines: those before its end count.
        best_ = std::max(best_, written);
        all_match = false;
      } else if (!matches(written++, line)) {
        best_ = std::max(best_, written - 1);
        all_match = false;
      }
    });
    if (all_match) reach(n, written);
  }

  std::vector<std::string> target_;
  std::unordered_set<std::uint64_t> seen_;
  std::vector<std::pair<threads, std::size_t>> todo_;  // reached, their steps not yet taken
  std::size_t best_ = 0;
};

}  // namespace

std::string interleaved_trace(const std::vector<int>& keys, int ticks, std::string_view order) {
  std::string out = std::string(first_food) + "\n";
  const auto write = [&out](const std::string& line) { out += line + "\n"; };
  threads s;
  std::size_t next_key = 0;
  std::optional<int> arrow;  // the code of the key being pressed, if it is an arrow
  for (std::size_t at = 0;; ++at) {
    const bool keys_left = s.key != threads::idle || next_key < keys.size();
    const bool ticks_left = s.ticks < std::min(ticks, model_ticks);
    if (!keys_left && !ticks_left) break;
    const char wanted = at < order.size() ? order[at] : 't';
    if (!ticks_left || (keys_left && wanted == 'k')) {
      switch (s.key) {
        case threads::idle:
          arrow = code_of_key(keys[next_key++]);
          s.key = threads::has_read;
          s.key_value = s.goal;
          break;
        case threads::has_read:
          write("goal_direction: " + std::to_string(s.key_value));
          s.key = arrow ? threads::goal_written : threads::idle;
          break;
        case threads::goal_written:
          s.key_value = *arrow;
          write(arrow_lines[s.key_value]);
          s.key = threads::arrow_written;
          break;
        case threads::arrow_written: apply_rule(s); break;
      }
    } else {
      tick_step(s, write);
    }
  }
  return out;
}

std::size_t lines_a_model_game_writes(std::string_view trace) { return search(whole_lines(trace)).run(); }
