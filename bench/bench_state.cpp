#include "bench_state.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "state.h"

void release_body() {
  for (snaik_tip* p = snaik.next; p != nullptr;) {
    snaik_tip* next = p->next;
    std::free(p);  // the tick takes segments with malloc
    p = next;
  }
  snaik.next = nullptr;
}

void set_game(int segments, int points, int food_cell) {
  release_body();
  auto place = [](snaik_tip* s, int k) {
    const int row = k / board_size % board_size;
    const int col = row % 2 == 0 ? k % board_size : board_size - 1 - k % board_size;
    s->row = static_cast<unsigned char>(row);
    s->col = static_cast<unsigned char>(col);
  };
  place(&snaik, segments - 1);
  snaik_tip* last = &snaik;
  for (int k = segments - 2; k >= 0; --k) {
    auto* s = new (std::malloc(sizeof(snaik_tip))) snaik_tip;
    place(s, k);
    last->next = s;
    last = s;
  }
  std::fill(std::begin(map), std::end(map), 0);
  map[food_cell] = 1;
  score = points;
  play = true;
  {
    const std::lock_guard<spin_mutex> lock(steer_mutex);
    direction = goal_direction = segments % 32 > 16 ? dir_left : dir_right;
  }
}

redirected_stdout::redirected_stdout(int fd) {
  std::cout.flush();
  std::fflush(stdout);
  saved_ = dup(1);
  dup2(fd, 1);
}

redirected_stdout::~redirected_stdout() {
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
}

double percentile(std::vector<double>& samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto at = static_cast<std::size_t>(std::lround(fraction * static_cast<double>(samples.size() - 1)));
  return samples[std::min(at, samples.size() - 1)];
}
