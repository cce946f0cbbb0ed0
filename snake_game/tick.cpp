// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "tick.h"

#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "platform.h"
#include "state.h"
#include "trace.h"

void* (*allocate_segment)(std::size_t size) = std::malloc;

void (*sleep_delay)(int nanoseconds) = sleep_nanoseconds;

namespace {

void move_head(unsigned char code) {
  switch (code) {
    case dir_up:
      if (++snaik.row == board_size) snaik.row = 0;
      break;
    case dir_down:
      if (snaik.row == 0) snaik.row = board_size;
      --snaik.row;
      break;
    case dir_right:
      if (++snaik.col == board_size) snaik.col = 0;
      break;
    case dir_left:
      if (snaik.col == 0) snaik.col = board_size;
      --snaik.col;
      break;
    default: break;
  }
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
