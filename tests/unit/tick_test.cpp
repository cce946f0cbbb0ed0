// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The rules: food placement, the speed-up and the score; the tick: shift,
// collision, move with wrap-around, eating, growth, trace.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "game_setup.h"
#include "tick.h"

namespace {

using cell_list = std::vector<std::pair<int, int>>;

const std::string rule = "\n-------------------------------\n";

void steer(unsigned char code) {
  direction = code;
  goal_direction = code;
}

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

TEST_F(game_test, TraceOfAOneSegmentTick) {
  EXPECT_EQ(traced_tick(), "snaik: x=2, y=2\n" + rule + "snaik: x=2, y=3\nTEST: 0\nSAS 0\n");
  EXPECT_EQ(cells(), (cell_list{{3, 2}})) << "a new game heads up from (2, 2)";
}

TEST_F(game_test, TraceOfATickWithABody) {
  snaik.row = 5;
  const snaik_tip* first = append_segment(4, 2);
  const snaik_tip* second = append_segment(3, 2);
  steer(dir_right);
  // Each "tail" line shows the segment in front of the one being moved, with
  // the cell it has just received; the head's is its cell before the move.
  // clang-format off
  EXPECT_EQ(traced_tick(), "snaik: x=2, y=5\n"
                           "tail x: 5 y: 2\nID: " + pointer_text(&snaik) + "\n"
                           "tail x: 5 y: 2\nID: " + pointer_text(first) + "\n" + rule +
                           "snaik: x=3, y=5\nTEST: " + pointer_text(first) + "\nSAS 2\n");
  // clang-format on
  EXPECT_EQ(cells(), (cell_list{{5, 3}, {5, 2}, {4, 2}}));
  EXPECT_EQ(second->next, nullptr);
  EXPECT_TRUE(play);
}

struct wrap_case {
  int row, col;
  unsigned char code;
  int expected_row, expected_col;
};

void PrintTo(const wrap_case& c, std::ostream* out) { *out << "(" << c.row << ", " << c.col << ") by " << int{c.code}; }

class wrap : public game_test, public ::testing::WithParamInterface<wrap_case> {};

TEST_P(wrap, HeadMovesOnTheTorus) {
  const wrap_case& c = GetParam();
  snaik.row = static_cast<unsigned char>(c.row);
  snaik.col = static_cast<unsigned char>(c.col);
  steer(c.code);
  traced_tick();
  EXPECT_EQ(cells(), (cell_list{{c.expected_row, c.expected_col}}));
}

INSTANTIATE_TEST_SUITE_P(Edges, wrap,
                         ::testing::Values(wrap_case{15, 4, dir_up, 0, 4}, wrap_case{0, 4, dir_down, 15, 4},
                                           wrap_case{4, 15, dir_right, 4, 0}, wrap_case{4, 0, dir_left, 4, 15},
                                           wrap_case{7, 7, dir_up, 8, 7}, wrap_case{7, 7, dir_down, 6, 7},
                                           wrap_case{7, 7, dir_right, 7, 8}, wrap_case{7, 7, dir_left, 7, 6},
                                           wrap_case{15, 15, dir_right, 15, 0}, wrap_case{0, 0, dir_down, 15, 0}));

TEST_F(game_test, LatchTakesTheGoalAndMovesByIt) {
  goal_direction = dir_left;
  traced_tick();
  EXPECT_EQ(direction, dir_left);
  EXPECT_EQ(cells(), (cell_list{{2, 1}}));
}

TEST_F(game_test, FiveSegmentsTurningFourTimesHitTheirLastSegment) {
  snaik.row = 5;
  append_segment(4, 2);
  append_segment(3, 2);
  append_segment(2, 2);
  append_segment(1, 2);
  for (unsigned char code : {dir_up, dir_right, dir_down, dir_left}) {
    goal_direction = code;
    traced_tick();
    ASSERT_TRUE(play);
  }
  EXPECT_EQ(cells(), (cell_list{{5, 2}, {5, 3}, {6, 3}, {6, 2}, {5, 2}}));

  std::vector<const snaik_tip*> chain;
  for (const snaik_tip* p = &snaik; p != nullptr; p = p->next) chain.push_back(p);
  const std::string trace = traced_tick();
  std::string game_over;
  for (int line = 0; line < 7; ++line) game_over += "GAME OWER!!!\n";
  // The block follows the line of the segment in front of the one hit, and
  // the segments behind it are still shifted and traced (none here).
  // clang-format off
  EXPECT_EQ(trace, "snaik: x=2, y=5\n"
                   "tail x: 5 y: 2\nID: " + pointer_text(chain[0]) + "\n"
                   "tail x: 5 y: 2\nID: " + pointer_text(chain[1]) + "\n"
                   "tail x: 5 y: 3\nID: " + pointer_text(chain[2]) + "\n"
                   "tail x: 6 y: 3\nID: " + pointer_text(chain[3]) + "\n" +
                   game_over + "segment x: 5 y: 2 ID: 3\nhead x: 5 y: 2\n" + rule +
                   "snaik: x=1, y=5\nTEST: " + pointer_text(chain[1]) + "\nSAS 3\n");
  // clang-format on
  EXPECT_FALSE(play);
  EXPECT_EQ(cells(), (cell_list{{5, 1}, {5, 2}, {5, 3}, {6, 3}, {6, 2}})) << "the ending tick still moves";
}

TEST_F(game_test, CollisionInTheMiddleStillShiftsTheRest) {
  // Head at (2, 2) standing on body segment 1, with two more behind it.
  append_segment(2, 3);
  append_segment(2, 2);
  append_segment(3, 2);
  append_segment(4, 2);
  const std::string trace = traced_tick();
  EXPECT_NE(trace.find("segment x: 2 y: 2 ID: 1\nhead x: 2 y: 2\n"), std::string::npos) << trace;
  EXPECT_EQ(count_of(trace, "GAME OWER!!!\n"), 7U) << "one collision block only";
  EXPECT_FALSE(play);
  EXPECT_EQ(cells(), (cell_list{{3, 2}, {2, 2}, {2, 3}, {2, 2}, {3, 2}}));
}

TEST_F(game_test, FewerThanFiveSegmentsNeverCollide) {
  append_segment(2, 1);
  append_segment(2, 0);
  append_segment(2, 15);
  const unsigned char turns[] = {dir_up, dir_right, dir_down, dir_left, dir_up, dir_right, dir_down, dir_left};
  for (unsigned char code : turns) {
    goal_direction = code;
    traced_tick();
    EXPECT_TRUE(play);
  }
}

TEST_F(game_test, SixteenSegmentsRunStraightForEver) {
  for (int row = 1; row >= 0; --row) append_segment(static_cast<unsigned char>(row), 2);
  for (int row = 15; row >= 3; --row) append_segment(static_cast<unsigned char>(row), 2);
  ASSERT_EQ(cells().size(), 16U);
  for (int t = 0; t < 100; ++t) {
    traced_tick();
    ASSERT_TRUE(play) << "tick " << t;
  }
}

TEST_F(game_test, EatingScoresSpeedsUpAndGrowsAnUnplacedSegment) {
  map[3 * board_size + 2] = 1;
  const std::string trace = traced_tick();
  EXPECT_EQ(score, 100);
  EXPECT_EQ(spid, 458715596);
  const auto food = only_food();
  ASSERT_NE(food.first, -1) << "exactly one food after eating";
  const std::string num_line = "num: " + std::to_string(food.first) + "num_2: " + std::to_string(food.second) + "\n";
  EXPECT_EQ(trace, "snaik: x=2, y=2\n" + rule + "snaik: x=2, y=3\nTEST: 0\n" + num_line + "SAS 0\n");
  EXPECT_EQ(cells(), (cell_list{{3, 2}, {unplaced, unplaced}}));

  // The next shift brings the new segment onto the cell the head left.
  map[3 * board_size + 2] = 0;
  map[food.first * board_size + food.second] = 0;
  traced_tick();
  EXPECT_EQ(cells(), (cell_list{{4, 2}, {3, 2}}));
}

TEST_F(game_test, FoodUnderTheBodyIsEatenWhenTheHeadEnters) {
  snaik.row = 3;
  append_segment(3, 3);
  append_segment(2, 3);
  append_segment(2, 2);  // lies on the food
  map[2 * board_size + 2] = 1;
  steer(dir_down);
  traced_tick();
  EXPECT_EQ(score, 100);
  EXPECT_EQ(cells(), (cell_list{{2, 2}, {3, 2}, {3, 3}, {2, 3}, {unplaced, unplaced}}));
}

TEST_F(game_test, EatingInTheEndingTickLeavesTheNewSegmentUnplaced) {
  append_segment(2, 3);
  append_segment(2, 2);  // the head stands on it: this tick ends the game
  map[3 * board_size + 2] = 1;
  traced_tick();
  EXPECT_FALSE(play);
  EXPECT_EQ(cells(), (cell_list{{3, 2}, {2, 2}, {2, 3}, {unplaced, unplaced}}));
}

TEST_F(game_test, GrowthWithoutMemoryKeepsTheChain) {
  append_segment(1, 2);
  allocate_segment = [](std::size_t) -> void* { return nullptr; };
  map[3 * board_size + 2] = 1;
  traced_tick();
  EXPECT_EQ(cells(), (cell_list{{3, 2}, {2, 2}}));
  EXPECT_EQ(snaik.next->next, nullptr);
  EXPECT_EQ(score, 100) << "the food still counts";
  EXPECT_EQ(spid, 458715596);
  EXPECT_NE(only_food().first, -1);
}

TEST_F(game_test, TickPublishesItsUpdateToTheFrameView) {
  append_segment(1, 2);
  map[3 * board_size + 2] = 1;
  traced_tick();
  const frame_view& view = take_view();
  EXPECT_EQ(view.score, 100);
  ASSERT_EQ(view.segments.size(), 3U);
  EXPECT_EQ(view.segments[0].row, 3);
  EXPECT_EQ(view.segments[1].row, 2);
  EXPECT_EQ(view.segments[2].row, unplaced);
  EXPECT_TRUE(std::equal(std::begin(map), std::end(map), std::begin(view.map)));
}

TEST_F(game_test, TaskReturnsAfterTheTickThatEndsTheGame) {
  spid = 0;
  append_segment(2, 3);
  append_segment(3, 3);
  append_segment(3, 2);
  append_segment(2, 2);
  capture.start();
  task();
  const std::string trace = capture.finish();
  EXPECT_FALSE(play);
  EXPECT_EQ(count_of(trace, "SAS "), 1U) << "one tick";
}

// Each sleep of the tick thread: the delay it was given, and the head's row
// at that moment (the head moves up one row a tick).
std::vector<std::pair<int, int>> sleeps;

TEST_F(game_test, EachTickComesAfterOneSleepOfTheDelayAsItStandsThen) {
  map[4 * board_size + 2] = 1;  // the second tick eats and shortens the delay
  sleeps.clear();
  sleep_delay = [](int nanoseconds) {
    sleeps.emplace_back(nanoseconds, snaik.row);
    if (sleeps.size() == 3) play = false;  // as a collision would: the third tick is the last
  };
  capture.start();
  task();
  capture.finish();
  EXPECT_EQ(sleeps, (std::vector<std::pair<int, int>>{{500000000, 2}, {500000000, 3}, {458715596, 4}}));
  EXPECT_EQ(snaik.row, 5) << "three ticks";
}

TEST_F(game_test, TraceComesBackWholeOnceStandardOutputTakesWritesAgain) {
  map[3 * board_size + 2] = 1;  // the first tick eats: its food line's flush fails
  stalled_stdout out;
  out.start();
  tick();
  std::fill(std::begin(map), std::end(map), 0);  // no more meals
  tick();
  tick();
  std::fflush(stdout);
  out.drain();
  std::fflush(stdout);  // whatever the failed writes left behind
  out.drain();

  // Head at (5, 2), its one body segment at (4, 2).
  const snaik_tip* body = snaik.next;
  ASSERT_NE(body, nullptr);
  tick();
  std::fflush(stdout);
  const std::string trace = out.drain();
  out.finish();
  // clang-format off
  EXPECT_EQ(trace, "snaik: x=2, y=5\n"
                   "tail x: 5 y: 2\nID: " + pointer_text(&snaik) + "\n" + rule +
                   "snaik: x=2, y=6\nTEST: " + pointer_text(body) + "\nSAS 0\n");
  // clang-format on
}

}  // namespace
