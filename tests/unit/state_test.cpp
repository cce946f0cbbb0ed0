// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Food placement, the speed-up and the score, and the frame view hand-off.
#include <cstdio>
#include <ctime>
#include <string>

#include "game_fixture.h"
#include "game_setup.h"

namespace {

TEST_F(game_test, PlacementMarksTheCellItTraces) {
  capture.start();
  apol();
  const std::string line = capture.finish();
  int row = -1;
  int col = -1;
  char newline = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "num: %dnum_2: %d%c", &row, &col, &newline), 3) << line;
  EXPECT_EQ(newline, '\n');
  EXPECT_EQ(line, "num: " + std::to_string(row) + "num_2: " + std::to_string(col) + "\n");
  EXPECT_EQ(only_food(), std::make_pair(row, col));
  EXPECT_EQ(score, 0) << "the first food scores nothing";
  EXPECT_EQ(spid, 500000000) << "the first food changes no delay";
}

TEST_F(game_test, TwoPlacementsInOneSecondDrawTheSameCell) {
  // Retried if the clock's second turns between the two placements.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::fill(std::begin(map), std::end(map), 0);
    const std::time_t before = std::time(nullptr);
    capture.start();
    apol();
    apol();
    const std::string lines = capture.finish();
    if (std::time(nullptr) != before) continue;
    const std::string first = lines.substr(0, lines.find('\n') + 1);
    EXPECT_EQ(lines, first + first);
    EXPECT_NE(only_food().first, -1) << "both placements marked one and the same cell";
    return;
  }
  FAIL() << "the clock turned a second during every attempt";
}

struct delay_case {
  int foods;
  int expected_delay;
};

void PrintTo(const delay_case& c, std::ostream* out) { *out << c.foods << " foods"; }

class speed_up : public game_test, public ::testing::WithParamInterface<delay_case> {};

TEST_P(speed_up, DelayAndScoreAfterFoods) {
  int delay = 500000000;
  capture.start();
  for (int i = 0; i < GetParam().foods; ++i) apol(delay);
  capture.finish();
  EXPECT_EQ(delay, GetParam().expected_delay);
  EXPECT_EQ(score, 100 * GetParam().foods);
}

// The divisor is 1.1 - 0.01f widened to double (1.0900000002235175);
// exactly 1.09 would leave 193766422 after the eleventh food.
INSTANTIATE_TEST_SUITE_P(Foods, speed_up,
                         ::testing::Values(delay_case{1, 458715596}, delay_case{2, 420839996}, delay_case{3, 386091739},
                                           delay_case{11, 193766421}, delay_case{211, 0}, delay_case{300, 0}));

TEST_F(game_test, DelayNeverGrowsAndReachesZeroAtThe211thFood) {
  int delay = 500000000;
  capture.start();
  for (int food = 1; food <= 210; ++food) {
    const int before = delay;
    apol(delay);
    ASSERT_LT(delay, before) << "food " << food;
  }
  EXPECT_GT(delay, 0) << "still waiting after 210 foods";
  apol(delay);
  capture.finish();
  EXPECT_EQ(delay, 0);
}

TEST_F(game_test, ViewShowsTheLatestPublishedState) {
  append_segment(2, 1);
  append_segment(unplaced, unplaced);
  map[5 * board_size + 7] = 1;
  score = 300;
  publish_view();
  score = 400;  // published twice before one take: the take sees the latest
  publish_view();
  const frame_view& view = take_view();
  EXPECT_EQ(view.score, 400);
  ASSERT_EQ(view.segments.size(), 3U);
  EXPECT_EQ(view.segments[0].row, 2);
  EXPECT_EQ(view.segments[1].col, 1);
  EXPECT_EQ(view.segments[2].row, unplaced);
  EXPECT_EQ(view.map[5 * board_size + 7], 1);
  score = 500;  // changed but not published: the view stays as it was
  EXPECT_EQ(take_view().score, 400);
}

}  // namespace
