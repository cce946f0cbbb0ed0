// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A short real game under valgrind's memcheck: no invalid read or write
// anywhere, and nothing of the game's own lost. Segments are never released
// by design; they stay reachable from the head until exit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "child_process.h"
#include "programs.h"
#include "trace_check.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

TEST(memcheck, ShortGameHasNoInvalidAccessAndLosesNothingOfItsOwn) {
  x_client x;
  child_process game(VALGRIND_PATH,
                     {"--leak-check=full", "--show-leak-kinds=definite,possible", "--errors-for-leak-kinds=none",
                      "--num-callers=40", std::string("--suppressions=") + MEMCHECK_SUPPRESSIONS, snake_game_path()});
  const auto window = x.wait_for_window("Hello world!", 180s);
  ASSERT_TRUE(window) << game.err();

  // Steer for the food until the snake has grown, so that a segment from
  // the heap is part of the run.
  std::size_t from = 0;
  for (int tick = 0; tick < 80 && game.out().find("TEST: 0x") == std::string::npos; ++tick) {
    const auto sas = game.wait_for("SAS ", 60s, from);
    ASSERT_TRUE(sas) << game.out();
    from = *sas + 1;
    x.press_key(*window, arrow_towards_food(replay_trace(game.out())));
  }
  EXPECT_NE(game.out().find("TEST: 0x"), std::string::npos) << "the snake never grew";

  x.close_window(*window);
  const auto status = game.wait_exit(180s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const std::string& log = game.err();
  EXPECT_EQ(log.find("Invalid read"), std::string::npos) << log;
  EXPECT_EQ(log.find("Invalid write"), std::string::npos) << log;
  EXPECT_EQ(log.find("Invalid free"), std::string::npos) << log;
  // Lost blocks are listed with their stacks. The caller of the allocator
  // is who allocated; the driver's own blocks, allocated inside a GL call,
  // show the game's frames further out, which is not the game losing them.
  for (std::size_t at = log.find(" lost in loss record"); at != std::string::npos;
       at = log.find(" lost in loss record", at + 1)) {
    const std::size_t allocator = log.find('\n', at);
    const std::size_t caller = log.find('\n', allocator + 1);
    const std::string line = log.substr(caller + 1, log.find('\n', caller + 1) - caller - 1);
    for (const char* own : {"state.cpp", "tick.cpp", "steering.cpp", "draw.cpp", "snake_game/main.cpp"}) {
      EXPECT_EQ(line.find(own), std::string::npos) << "lost by the game: " << line << "\n" << log;
    }
  }
  EXPECT_NE(log.find("still reachable: "), std::string::npos) << log;
}

}  // namespace
