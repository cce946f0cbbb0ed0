// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "state.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "trace.h"

spin_mutex steer_mutex;

// Each as the program is loaded; start_game() sets the start of a game.
unsigned char map[board_cells] = {};
snaik_tip snaik;
unsigned char direction = dir_up;
unsigned char goal_direction = dir_up;
int score = 0;
int spid = start_delay;
float spid_multiplier = start_spid_multiplier;
bool play = true;

namespace {

void place_food() {
  // Reseeded at every placement, so two placements in one second draw the same cell.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // Only the tick thread places food once start-up is over.
  const int row = std::rand() % board_size;  // NOLINT(concurrency-mt-unsafe)
  const int col = std::rand() % board_size;  // NOLINT(concurrency-mt-unsafe)
  trace_food(row, col);
  map[row * board_size + col] = 1;  // not tested first: food may land under the snake
}

// Views: three buffers. `back` belongs to the writer, `front` to the reader,
// and `ready` holds the third with `fresh` set when it is newer than `front`.
// The buffers are never destroyed: the tick thread may still be publishing
// while exit() runs static destructors on the GLUT thread.
constexpr unsigned view_index = 3;
constexpr unsigned fresh = 4;
constexpr std::size_t segments_reserved = std::size_t{2} * board_cells;  // more than a game can grow

frame_view* make_views() {
  auto* views = new frame_view[3]();
  for (int i = 0; i < 3; ++i) {
    views[i].segments.reserve(segments_reserved);
  }
  return views;
}

frame_view* const views = make_views();
std::atomic<unsigned> ready{1};
unsigned back = 0;
unsigned front = 2;

}  // namespace

void start_game() {
  snaik.row = start_row;
  snaik.col = start_col;
  snaik.next = nullptr;
  std::fill(std::begin(map), std::end(map), 0);
  {
    const std::lock_guard<spin_mutex> lock(steer_mutex);
    direction = dir_up;
    goal_direction = dir_up;
  }
  score = 0;
  spid = start_delay;
  play = true;
  apol();
  publish_view();
}

void apol() { place_food(); }

void apol(int& delay) {
  place_food();
  delay = shortened_delay(delay, spid_multiplier);  // divided by 1.0900000002235175
  score += 100;
}

void publish_view() {
  frame_view& view = views[back];
  std::memcpy(view.map, map, sizeof map);
  view.segments.clear();
  for (const snaik_tip* p = &snaik; p != nullptr; p = p->next) {
    view.segments.push_back({p->row, p->col});
  }
  view.score = score;
  back = ready.exchange(back | fresh, std::memory_order_acq_rel) & view_index;
}

const frame_view& take_view() {
  if ((ready.load(std::memory_order_relaxed) & fresh) != 0) {
    front = ready.exchange(front, std::memory_order_acq_rel) & view_index;
  }
  return views[front];
}
