#include "game_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "game_setup.h"
#include "steering.h"
#include "tick.h"

void stdout_capture::start() {
  std::fflush(stdout);
  file_ = std::tmpfile();
  saved_ = dup(1);
  dup2(fileno(file_), 1);
}

std::string stdout_capture::finish() {
  std::fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
  std::string text;
  std::rewind(file_);
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
  std::fclose(file_);
  return text;
}

void game_test::SetUp() {
  release_body();
  snaik.row = 2;
  snaik.col = 2;
  std::fill(std::begin(map), std::end(map), 0);
  direction = dir_up;
  goal_direction = dir_up;
  score = 0;
  spid = 500000000;
  play = true;
  allocate_segment = std::malloc;
}

void game_test::TearDown() {
  release_body();
  allocate_segment = std::malloc;
}

snaik_tip* game_test::add_segment(unsigned char row, unsigned char col) { return append_segment(row, col); }

std::vector<std::pair<int, int>> game_test::cells() {
  std::vector<std::pair<int, int>> result;
  for (const snaik_tip* p = &snaik; p != nullptr; p = p->next) result.emplace_back(p->row, p->col);
  return result;
}

std::string game_test::traced_tick() {
  capture.start();
  tick();
  return capture.finish();
}

std::string game_test::traced_key(int key) {
  capture.start();
  TEST(key, 0, 0);
  return capture.finish();
}

std::string game_test::pointer_text(const void* p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

std::pair<int, int> only_food() {
  std::pair<int, int> found{-1, -1};
  int count = 0;
  for (int i = 0; i < board_cells; ++i) {
    if (map[i] == 1) {
      ++count;
      found = {i / board_size, i % board_size};
    }
  }
  return count == 1 ? found : std::pair<int, int>{-1, -1};
}

std::size_t count_of(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}
