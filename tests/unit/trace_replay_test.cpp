// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Whole games played through the library, their trace replayed by the
// checker that the end-to-end tests use on the real program: the library
// and the checker, written apart, must agree tick by tick; and the checker
// must catch a trace that breaks the rules.
#include <random>
#include <string>

#include "game_fixture.h"
#include "steering.h"
#include "tick.h"
#include "trace_check.h"

namespace {

// The arrow key that heads for the food the short way round the board.
int key_towards_food() {
  const auto [row, col] = only_food();
  constexpr int keys[] = {key_up, key_down, key_right, key_left};  // by direction code
  return keys[direction_towards_food(snaik.row, snaik.col, row, col)];
}

class played_game : public game_test {
 protected:
  // Plays until the game ends or `ticks` have run, steering for the food
  // with some random keys between; returns the whole trace.
  std::string play_game(int ticks, unsigned seed) {
    std::mt19937 random(seed);
    capture.start();
    apol();
    for (int t = 0; t < ticks && play; ++t) {
      TEST(random() % 5 == 0 ? 100 + static_cast<int>(random() % 8) : key_towards_food(), 0, 0);
      tick();
      ++played;
    }
    return capture.finish();
  }

  int played = 0;
};

TEST_F(played_game, ReplaysTickByTickAgainstTheRules) {
  for (unsigned seed : {1U, 2U, 3U}) {
    SetUp();
    played = 0;
    const std::string out = play_game(4000, seed);
    const trace_replay replay = replay_trace(out);
    ASSERT_TRUE(replay.faults.empty()) << "seed " << seed << ": " << replay.faults.front();
    EXPECT_EQ(replay.ticks, played);
    EXPECT_EQ(replay.foods * 100, score);
    EXPECT_EQ(static_cast<std::size_t>(replay.body) + 1, cells().size());
    EXPECT_EQ(replay.head_row, snaik.row);
    EXPECT_EQ(replay.head_col, snaik.col);
    EXPECT_EQ(replay.game_over, !play);
    EXPECT_GT(replay.foods, 3) << "the game grew";
    TearDown();
  }
}

TEST_F(played_game, CatchesATraceThatBreaksTheRules) {
  const std::string out = play_game(300, 4);
  ASSERT_TRUE(replay_trace(out).faults.empty());
  const std::size_t move = out.find("snaik: x=", out.find("-\n") + 2);  // the first tick's move
  const std::size_t id = out.find("ID: 0x", out.find("ID: 0x") + 1);
  const std::size_t sas = out.find("SAS ");
  const struct {
    const char* fault;
    std::string trace;
  } broken[] = {
      {"the head jumps", std::string(out).replace(move, 16, "snaik: x=5, y=5\n")},
      {"the SAS line is lost", std::string(out).erase(sas, 6)},
      {"a segment's address changes", std::string(out).replace(id + 6, 1, "z")},
      {"a tail line is lost",
       std::string(out).erase(out.find("tail x: "), out.find('\n', out.find("tail x: ")) + 1 - out.find("tail x: "))},
      {"a key line comes without its goal line", "GLUT_KEY_UP 101\n" + out},
  };
  for (const auto& b : broken) {
    EXPECT_FALSE(replay_trace(b.trace).faults.empty()) << b.fault;
  }
}

}  // namespace
