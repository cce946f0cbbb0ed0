// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "state.h"

#include <atomic>
#include <cstring>

spin_mutex steer_mutex;

// Each as the program is loaded; start_game() (tick.cpp) sets the start of a game.
unsigned char map[board_cells] = {};
snaik_tip snaik;
unsigned char direction = dir_up;
unsigned char goal_direction = dir_up;
int score = 0;
int spid = start_delay;
float spid_multiplier = start_spid_multiplier;
bool play = true;

namespace {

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
