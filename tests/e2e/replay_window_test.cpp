// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_replay's window in a real X server: a real game's boards shown
// again, each the same to the pixel as the game's own after that tick, and
// how the window ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "programs.h"
#include "square_route.h"
#include "trace_check.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

bool exited_with(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// A file of the test's own, removed when the object goes.
class trace_file {
 public:
  explicit trace_file(const std::string& text) {
    std::string pattern = ::testing::TempDir() + "replay-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    path_ = pattern;
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~trace_file() { std::remove(path_.c_str()); }
  trace_file(const trace_file&) = delete;
  trace_file& operator=(const trace_file&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The game's board after a tick: the trace up to that tick's last line, and
// the window's picture of it.
struct board_after {
  std::string trace;
  x_client::image shot;
};

// The window's picture of the last tick of the trace so far: two captures
// alike with no line written before, between or after them, so that no
// tick can have come meanwhile. Tried again at once until they agree (a
// frame being drawn, or a tick, can come between them), for as long as a
// slow build on a busy machine may need.
std::optional<board_after> steady_board(x_client& x, Window window, child_process& game) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string before = game.out();
    const x_client::image first = x.capture(window);
    const x_client::image second = x.capture(window);
    if (game.wait_for_bytes(before.size() + 1, 20ms)) continue;
    if (first.pixels == second.pixels && first.width == 800) return board_after{before, second};
  }
  return std::nullopt;
}

// A real game with every food on (3, 2), steered round the square there
// until it ends, its board taken after ticks 2, 6 and 10 and at the end.
std::vector<board_after> play_and_take_boards() {
  std::vector<board_after> boards;
  x_client x;
  child_process game(snake_game_path(), {}, first_food_at(3, 2));
  const auto window = x.wait_for_window("Hello world!");
  EXPECT_TRUE(window) << game.err();
  if (!window) return boards;
  std::size_t at = 0;
  for (int tick = 1; tick < 200; ++tick) {
    const auto sas = game.wait_for("SAS ", 20s, at);
    if (!sas) break;
    at = *sas + 1;
    const std::string out = game.out();
    if (out.find("GAME OWER!!!") != std::string::npos) break;
    x.press_key(*window, arrow_round_the_square(out.substr(0, out.find('\n', *sas) + 1)));
    if (tick == 2 || tick == 6 || tick == 10) {
      if (auto board = steady_board(x, *window, game)) boards.push_back(std::move(*board));
    }
  }
  // The final board stays: after game over no tick comes.
  if (auto board = steady_board(x, *window, game)) {
    EXPECT_NE(board->trace.find("GAME OWER!!!"), std::string::npos) << "the game should have ended by now";
    boards.push_back(std::move(*board));
  }
  x.close_window(*window);
  EXPECT_TRUE(exited_with(game.wait_exit(20s), 0));
  return boards;
}

TEST(replay_window, ShowsEachTickAsTheGameDrewIt) {
  const std::vector<board_after> boards = play_and_take_boards();
  ASSERT_GE(boards.size(), 3U);
  for (const board_after& board : boards) {
    const trace_replay replay = replay_trace(board.trace);
    SCOPED_TRACE("after tick " + std::to_string(replay.ticks));
    ASSERT_TRUE(replay.faults.empty()) << replay.faults.front();
    // Each trace ends at the tick taken: the replay's final board, which
    // stays, is that tick's. Fast, so that the test waits little for it.
    const trace_file file(board.trace);
    x_client x;
    child_process replay_window(snake_replay_path(), {"--speed", "50", file.path()});
    const auto window = x.wait_for_window("snake_replay");
    ASSERT_TRUE(window) << replay_window.err();
    const auto shown = x.wait_for_frame(
        *window, [&](const x_client::image& shot) { return shot.pixels == board.shot.pixels; }, 20s);
    ASSERT_TRUE(shown) << "the replay never showed the game's board";
    x.close_window(*window);
    EXPECT_TRUE(exited_with(replay_window.wait_exit(20s), 0));
    EXPECT_EQ(replay_window.err(), "");
  }
}

TEST(replay_window, ShowsATraceUpToItsFaultAndEndsWithStatusOne) {
  // A trace whose second tick moves the head two cells at once.
  const std::string trace =
      "num: 10num_2: 5\n"
      "snaik: x=2, y=2\n\n-------------------------------\nsnaik: x=2, y=3\nTEST: 0\nSAS 0\n"
      "snaik: x=2, y=3\n\n-------------------------------\nsnaik: x=2, y=5\nTEST: 0\nSAS 0\n";
  const trace_file file(trace);
  x_client x;
  child_process replay_window(snake_replay_path(), {file.path()});
  const auto window = x.wait_for_window("snake_replay");
  ASSERT_TRUE(window) << replay_window.err();
  // The head of tick 1 at (3, 2): a 40-pixel square every 50 pixels from the bottom left.
  const auto shown = x.wait_for_frame(*window, [](const x_client::image& shot) {
    return shot.width == 800 && shot.at(2 * 50 + 20, 799 - (3 * 50 + 20)) == x_client::rgb{255, 255, 255};
  });
  EXPECT_TRUE(shown) << "tick 1, before the fault, is not shown";
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (replay_window.err().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(replay_window.err().rfind(file.path() + ":11: ", 0), 0U) << replay_window.err();
  x.close_window(*window);
  EXPECT_TRUE(exited_with(replay_window.wait_exit(20s), 1));
}

}  // namespace
