// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "game_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "game_setup.h"
#include "steering.h"
#include "tick.h"

// Both pipe ends are non-blocking, so a full pipe refuses a write with EAGAIN instead of hanging
// the test, which is its own reader.
void stalled_stdout::start() {
  ASSERT_EQ(pipe2(pipe_, O_NONBLOCK), 0);
  redirect_.emplace(pipe_[1]);
  const std::string filler(4096, '.');
  while (write(pipe_[1], filler.data(), filler.size()) > 0) {
  }
  // Writes up to PIPE_BUF are atomic, so smaller ones may still fit.
  while (write(pipe_[1], filler.data(), 1) > 0) {
  }
  ASSERT_EQ(errno, EAGAIN);
}

// Ends when the empty pipe gives EAGAIN; the write end is still open, so there is no end of file.
// After start() the text begins with the filler dots.
std::string stalled_stdout::drain() {
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pipe_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

void stalled_stdout::finish() {
  // This comes while the read end is still open, since a flush into a pipe without a reader raises
  // SIGPIPE.
  redirect_.reset();  // flushed into the pipe as far as it takes; descriptor 1 is back
  close(pipe_[0]);
  close(pipe_[1]);
  std::clearerr(stdout);
  std::cout.clear();  // so that a test that failed leaves no failed stream to the next
}

void game_test::SetUp() {
  start_empty_game();
  allocate_segment = std::malloc;
  sleep_delay = sleep_nanoseconds;
}

void game_test::TearDown() {
  release_body();
  // SetUp() sets both hooks too, so a replacement made by one test does not reach the next.
  allocate_segment = std::malloc;
  sleep_delay = sleep_nanoseconds;
}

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
  // Index i is row * board_size + col, so 5 * board_size + 7 gives (5, 7). Two foods give (-1,
  // -1), the same as none.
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
  // Overlapping matches count, since the search goes on one character after the last match's
  // start.
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}
