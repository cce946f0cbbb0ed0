// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "tick.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>
#include <thread>

#include "platform.h"
#include "state.h"
#include "trace.h"

void* (*allocate_segment)(std::size_t size) = std::malloc;

void (*sleep_delay)(int nanoseconds) = sleep_nanoseconds;

std::time_t (*food_clock)() = [] { return std::time(nullptr); };

namespace {

void place_food() {
  // Reseeded at every placement, so two placements in one second draw the same cell.
  std::srand(static_cast<unsigned>(food_clock()));
  // Only the tick thread places food once start-up is over.
  const int row = std::rand() % board_size;  // NOLINT(concurrency-mt-unsafe)
  const int col = std::rand() % board_size;  // NOLINT(concurrency-mt-unsafe)
  trace_food(row, col);
  map[row * board_size + col] = 1;  // not tested first: food may land under the snake
}

void move_head(unsigned char code) {
  const board_cell moved = step({snaik.row, snaik.col}, code);
  snaik.row = moved.row;
  snaik.col = moved.col;
}

// Appends an unmoved segment after the last one. The segment is fully set up
// before it is linked, so the chain is never seen half-grown.
void grow() {
  snaik_tip* last = &snaik;
  while (last->next != nullptr) last = last->next;
  void* memory = allocate_segment(sizeof(snaik_tip));
  if (memory == nullptr) return;  // no memory: the chain stays as it was
  auto* segment = new (memory) snaik_tip;
  segment->row = unplaced;
  segment->col = unplaced;
  last->next = segment;
}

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

void tail(bool& running) {
  const unsigned char hr = snaik.row;
  const unsigned char hc = snaik.col;
  trace_head(snaik);
  unsigned char carry_row = hr;
  unsigned char carry_col = hc;
  int index = 0;
  for (snaik_tip* p = &snaik; p->next != nullptr; p = p->next) {
    snaik_tip* q = p->next;
    const unsigned char old_row = q->row;
    const unsigned char old_col = q->col;
    trace_tail(*p);
    trace_id(p);
    q->row = carry_row;
    q->col = carry_col;
    if (old_row == hr && old_col == hc) {
      // The head stands where this segment stood: the game is over, but the
      // rest of the body is still shifted and traced.
      trace_collision(old_row, old_col, index, hr, hc);
      running = false;
    }
    carry_row = old_row;
    carry_col = old_col;
    ++index;
  }
  trace_shift_done();
}

void tick() {
  tail(play);

  unsigned char code = 0;
  {
    const std::lock_guard<spin_mutex> lock(steer_mutex);
    direction = goal_direction;
    code = direction;
  }
  move_head(code);
  trace_head(snaik);
  trace_head_link(snaik.next);

  unsigned char& cell = map[snaik.row * board_size + snaik.col];
  if (cell == 1) {
    cell = 0;
    apol(spid);
    grow();
    announce_meal(score);
  }
  publish_view();

  unsigned char goal = 0;
  {
    const std::lock_guard<spin_mutex> lock(steer_mutex);
    goal = goal_direction;  // a key may have changed it since the latch
  }
  trace_goal(goal);
}

void sleep_nanoseconds(int nanoseconds) {
  // std::this_thread::sleep_for goes on after EINTR with the time that is left.
  std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
}

void task() {
  prepare_tick_thread();
  while (play) {
    sleep_delay(spid);  // the delay as it stands now: a meal shortens the next one
    tick();
  }
  announce_game_over(score);
}
