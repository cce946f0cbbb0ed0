// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The steering rule and the special-key trace.
#include <optional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "steering.h"

namespace {

constexpr int key_f1 = 1;
constexpr int key_page_up = 104;

// direction_of_key() alone: the four arrows and nothing else, and no trace.
TEST_F(game_test, OnlyTheArrowKeysHaveADirection) {
  capture.start();
  for (int key = -1; key <= 200; ++key) {
    std::optional<unsigned char> expected;
    if (key == key_up) expected = dir_up;
    if (key == key_down) expected = dir_down;
    if (key == key_right) expected = dir_right;
    if (key == key_left) expected = dir_left;
    EXPECT_EQ(direction_of_key(key), expected) << "key " << key;
  }
  EXPECT_EQ(capture.finish(), "");
  EXPECT_EQ(goal_direction, dir_up);
}

// redirection() alone: refused exactly when the code reverses `direction`.
TEST_F(game_test, RuleRefusesOnlyTheReverseOfTheLatestMove) {
  // accepted[direction][code]
  const bool accepted[4][4] = {
      {true, false, true, true},  // moving up: down refused
      {false, true, true, true},  // moving down: up refused
      {true, true, true, false},  // moving right: left refused
      {true, true, false, true},  // moving left: right refused
  };
  for (int dir = 0; dir < 4; ++dir) {
    for (int code = 0; code < 4; ++code) {
      direction = static_cast<unsigned char>(dir);
      unsigned char goal = 7;
      redirection(goal, code);
      EXPECT_EQ(goal, accepted[dir][code] ? code : 7) << "direction " << dir << ", code " << code;
    }
  }
}

struct key_case {
  const char* name;
  unsigned char direction;      // the latest move
  std::vector<int> keys;        // pressed within one delay
  unsigned char expected_goal;  // what the next tick latches
  const char* expected_trace;
};

void PrintTo(const key_case& c, std::ostream* out) { *out << c.name; }

class key_sequence : public game_test, public ::testing::WithParamInterface<key_case> {};

TEST_P(key_sequence, SetsGoalAndTracesEveryKey) {
  const key_case& c = GetParam();
  direction = c.direction;
  goal_direction = c.direction;
  std::string trace;
  for (int key : c.keys) trace += traced_key(key);
  EXPECT_EQ(goal_direction, c.expected_goal);
  EXPECT_EQ(trace, c.expected_trace);
  EXPECT_EQ(direction, c.direction) << "keys never move the snake";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keys, key_sequence,
    ::testing::Values(
        key_case{"StartDownRefused", dir_up, {key_down}, dir_up, "goal_direction: 0\nGLUT_KEY_DOWN 103\n"},
        key_case{"StartLeft", dir_up, {key_left}, dir_left, "goal_direction: 0\nGLUT_KEY_LEFT 100\n"},
        key_case{"StartRight", dir_up, {key_right}, dir_right, "goal_direction: 0\nGLUT_KEY_RIGHT 102\n"},
        key_case{"StartUp", dir_up, {key_up}, dir_up, "goal_direction: 0\nGLUT_KEY_UP 101\n"},
        // The reverse is refused against the latest move, even after the goal turned away.
        key_case{"UpThenLeftThenDown", dir_up, {key_left, key_down}, dir_left,
                 "goal_direction: 0\nGLUT_KEY_LEFT 100\ngoal_direction: 3\nGLUT_KEY_DOWN 103\n"},
        key_case{"UpThenLeftThenRight", dir_up, {key_left, key_right}, dir_right,
                 "goal_direction: 0\nGLUT_KEY_LEFT 100\ngoal_direction: 3\nGLUT_KEY_RIGHT 102\n"},
        key_case{"RightThenLeftRefused", dir_right, {key_left}, dir_right,
                 "goal_direction: 2\nGLUT_KEY_LEFT 100\n"},
        key_case{"DownThenUpRefused", dir_down, {key_up, key_left}, dir_left,
                 "goal_direction: 1\nGLUT_KEY_UP 101\ngoal_direction: 1\nGLUT_KEY_LEFT 100\n"},
        key_case{"LeftThenRightRefused", dir_left, {key_right, key_down}, dir_down,
                 "goal_direction: 3\nGLUT_KEY_RIGHT 102\ngoal_direction: 3\nGLUT_KEY_DOWN 103\n"},
        key_case{"OtherKeysOnlyTraced", dir_up, {key_f1, key_page_up, 0, -1}, dir_up,
                 "goal_direction: 0\ngoal_direction: 0\ngoal_direction: 0\ngoal_direction: 0\n"}),
    [](const ::testing::TestParamInfo<key_case>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
