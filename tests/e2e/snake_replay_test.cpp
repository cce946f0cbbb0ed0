// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_replay --check on the real game's trace, in a real X server: a game
// played with keys to its collision and checked from its file, and a game
// checked live through a pipe while it is played.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "child_process.h"
#include "programs.h"
#include "square_route.h"
#include "trace_check.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

// How many lines of `trace` begin with `start`.
int lines_beginning(const std::string& trace, const std::string& start) {
  int count = 0;
  for (std::size_t at = 0; at < trace.size();) {
    if (trace.compare(at, start.size(), start) == 0) ++count;
    const std::size_t end = trace.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return count;
}

// The value of `key` in snake_replay's JSON object: a number, true, false
// or null.
std::string json_value(const std::string& json, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\": ([0-9]+|true|false|null)"))) return "(none)";
  return m[1];
}

// The game's trace as the test counts it itself: a tick ends with its SAS
// line, a meal writes a food line after the first, every special key a
// goal line, and a collision the "GAME OWER!!!" block.
void expect_verdict_agrees(const std::string& json, const std::string& trace) {
  const int foods = lines_beginning(trace, "num: ") - 1;
  EXPECT_EQ(json_value(json, "keeps_rules"), "true") << json << "\n" << trace;
  EXPECT_EQ(json_value(json, "ticks"), std::to_string(lines_beginning(trace, "SAS "))) << json;
  EXPECT_EQ(json_value(json, "foods"), std::to_string(foods)) << json;
  EXPECT_EQ(json_value(json, "score"), std::to_string(100 * foods)) << json;
  EXPECT_EQ(json_value(json, "game_over"), lines_beginning(trace, "GAME OWER!!!") == 7 ? "true" : "false") << json;
  EXPECT_EQ(json_value(json, "keys"), std::to_string(lines_beginning(trace, "goal_direction: "))) << json;
  EXPECT_EQ(json_value(json, "fault"), "null") << json;
}

// Steered round the square of square_route.h until the snake, five
// segments long, runs into itself.
TEST(replayed_real_game, PlayedWithKeysToACollisionKeepsTheRules) {
  x_client x;
  child_process game(snake_game_path(), {}, first_food_at(3, 2));
  const auto window = x.wait_for_window("Hello world!");
  ASSERT_TRUE(window) << game.err();
  int presses = 0;
  std::size_t from = 0;
  const auto deadline = std::chrono::steady_clock::now() + 150s;
  for (;;) {
    const auto tick = game.wait_for("SAS ", 20s, from);
    ASSERT_TRUE(tick) << "no tick: " << game.out();
    from = *tick + 1;
    const trace_replay seen = replay_trace(game.out());
    ASSERT_TRUE(seen.faults.empty()) << seen.faults.front();
    if (seen.game_over) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no collision in time: " << game.out();
    const std::string out = game.out();
    x.press_key(*window, arrow_round_the_square(out.substr(0, out.find('\n', *tick) + 1)));
    ++presses;
  }
  ASSERT_TRUE(game.wait_for_count("goal_direction: ", static_cast<std::size_t>(presses), 30s)) << game.out();
  x.close_window(*window);
  ASSERT_TRUE(exited_with(game.wait_exit(20s), 0)) << game.err();

  const std::string trace = game.out();
  char path[] = "/tmp/snake_replay_game.XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path, std::ios::binary) << trace;
  child_process json(snake_replay_path(), {"--check", "--json", path}, {}, child_process::output::pipe);
  child_process line(snake_replay_path(), {"--check", path}, {}, child_process::output::pipe);
  EXPECT_TRUE(exited_with(json.wait_exit(60s), 0)) << json.out() << json.err();
  EXPECT_TRUE(exited_with(line.wait_exit(60s), 0)) << line.out() << line.err();
  std::remove(path);
  expect_verdict_agrees(json.out(), trace);
  EXPECT_EQ(json_value(json.out(), "game_over"), "true");
  EXPECT_EQ(json_value(json.out(), "keys"), std::to_string(presses));
  EXPECT_GE(lines_beginning(trace, "num: ") - 1, 4) << "a collision takes five segments";
  const std::string ticks = json_value(json.out(), "ticks");
  const std::string foods = json_value(json.out(), "foods");
  EXPECT_EQ(line.out(), std::string(path) + ": keeps the rules: " + ticks + " ticks, " + foods + " foods, score " +
                            json_value(json.out(), "score") + ", game over at tick " + ticks + "\n");
}

// snake_game | snake_replay --check --json -, with a copy of the trace kept
// by tee for the test: the check reads the pipe to its end, which comes
// when the window is closed, and says the game is still running.
TEST(replayed_real_game, ALiveGameIsCheckedThroughAPipe) {
  char path[] = "/tmp/snake_replay_live.XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  x_client x;
  child_process pipeline(
      "/bin/sh", {"-c", "\"$0\" | tee \"$2\" | \"$1\" --check --json -", snake_game_path(), snake_replay_path(), path},
      {}, child_process::output::pipe);
  const auto window = x.wait_for_window("Hello world!");
  ASSERT_TRUE(window) << pipeline.err();
  // The trace goes into the pipe in blocks: the screen shows the ticks. The
  // first leaves (2, 2) for (3, 2); then a key turns the head into column 3.
  const x_client::rgb white{255, 255, 255};
  ASSERT_TRUE(x.wait_for_frame(*window, [&](const x_client::image& shot) {
    return shot.width == 800 && shot.at(2 * 50 + 20, 799 - (3 * 50 + 20)) == white &&
           !(shot.at(2 * 50 + 20, 799 - (2 * 50 + 20)) == white);
  })) << pipeline.err();
  x.press_key(*window, "Right");
  x.press_key(*window, "F1");
  ASSERT_TRUE(x.wait_for_frame(*window, [&](const x_client::image& shot) {
    if (shot.width != 800) return false;
    for (int row = 0; row < 16; ++row) {
      if (shot.at(3 * 50 + 20, 799 - (row * 50 + 20)) == white) return true;
    }
    return false;
  })) << pipeline.err();
  x.close_window(*window);
  const auto status = pipeline.wait_exit(60s);
  std::ifstream in(path, std::ios::binary);
  const std::string trace{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::remove(path);
  EXPECT_TRUE(exited_with(status, 0)) << pipeline.out() << pipeline.err() << "\n" << trace;
  expect_verdict_agrees(pipeline.out(), trace);
  EXPECT_EQ(json_value(pipeline.out(), "game_over"), "false");
  EXPECT_GE(lines_beginning(trace, "SAS "), 2);
  EXPECT_GE(lines_beginning(trace, "goal_direction: "), 2) << "Right and F1";
}

}  // namespace
