// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "square_route.h"

#include <array>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

constexpr std::array<std::pair<int, int>, 4> steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};  // by direction code
constexpr std::array<const char*, 4> arrow_keys{"Up", "Down", "Right", "Left"};
constexpr std::array<int, 4> reverse_of{1, 0, 3, 2};
const std::map<std::pair<int, int>, int> square{{{3, 2}, 2}, {{3, 3}, 1}, {{2, 3}, 3}, {{2, 2}, 0}};

int wrap(int v) { return (v + 16) % 16; }

struct place {
  int row, col, code;  // the head's cell and the move that brought it there
};

// The head after the trace's last complete tick, from that tick's two head lines.
place last_move(const std::string& trace) {
  const std::size_t end = trace.rfind("SAS ");
  const std::size_t after = trace.rfind("snaik: x=", end);
  const std::size_t before = after == 0 ? std::string::npos : trace.rfind("snaik: x=", after - 1);
  if (end == std::string::npos || after == std::string::npos || before == std::string::npos) return {2, 2, 0};
  int from_col = 0;
  int from_row = 0;
  int to_col = 0;
  int to_row = 0;
  std::sscanf(trace.c_str() + before, "snaik: x=%d, y=%d", &from_col, &from_row);
  std::sscanf(trace.c_str() + after, "snaik: x=%d, y=%d", &to_col, &to_row);
  for (int code = 0; code < 4; ++code) {
    if (wrap(from_row + steps[code].first) == to_row && wrap(from_col + steps[code].second) == to_col) {
      return {to_row, to_col, code};
    }
  }
  return {to_row, to_col, 0};
}

bool on_square(int row, int col, int latest) {
  const auto at = square.find({row, col});
  return at != square.end() && at->second != reverse_of[latest];
}

std::size_t index_of(const place& p) { return (static_cast<std::size_t>(p.row) * 16 + p.col) * 4 + p.code; }

// The first move of a shortest way onto the square, or round it, that never
// reverses: a breadth-first search over (cell, latest move).
int next_move(const place& head) {
  if (on_square(head.row, head.col, head.code)) return square.at({head.row, head.col});
  std::vector<std::pair<place, int>> frontier{{head, -1}};  // a place, and the first move towards it
  std::vector<bool> seen(std::size_t{16} * 16 * 4, false);
  seen[index_of(head)] = true;
  while (!frontier.empty()) {
    std::vector<std::pair<place, int>> next;
    for (const auto& [from, first_move] : frontier) {
      for (int move = 0; move < 4; ++move) {
        if (move == reverse_of[from.code]) continue;
        const place to{wrap(from.row + steps[move].first), wrap(from.col + steps[move].second), move};
        const int first = first_move < 0 ? move : first_move;
        if (on_square(to.row, to.col, move)) return first;
        if (seen[index_of(to)]) continue;
        seen[index_of(to)] = true;
        next.emplace_back(to, first);
      }
    }
    frontier = std::move(next);
  }
  return 0;
}

}  // namespace

const char* arrow_round_the_square(const std::string& trace) { return arrow_keys[next_move(last_move(trace))]; }
