// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The real programs' windows destroyed by another client, as `xdotool
// windowclose` does: each program ends with status 1 and one line that says
// so, whatever it was doing, and the game's trace ends on a whole line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "programs.h"
#include "square_route.h"
#include "trace_check.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

// Long enough for a sanitizer build's slowest end; the program's own bound
// is a second.
constexpr auto end_limit = 20s;

void expect_ended_for_its_window(child_process& program, const std::string& name) {
  const auto status = program.wait_exit(end_limit);
  ASSERT_TRUE(status) << name << " still runs without its window";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
  EXPECT_EQ(program.err(), name + ": the window was destroyed\n");
}

void expect_whole_trace(const std::string& out) {
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n') << "the trace ends inside a line:\n"
                              << out.substr(out.size() - std::min<std::size_t>(out.size(), 200));
  const trace_replay replay = replay_trace(out);
  EXPECT_TRUE(replay.faults.empty()) << replay.faults.front();
}

// A moment after the first tick, drawn anew for each run: up to two ticks'
// worth of delay, so that runs fall in delays, in ticks and in frames alike.
std::chrono::milliseconds random_moment() {
  static std::mt19937 draw{std::random_device{}()};
  return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1000)(draw));
}

// Waits for `limit` unless the program ends first: a moment to let pass, not
// a condition to wait for.
void let_run(child_process& program, std::chrono::milliseconds limit) {
  program.wait_until([](const std::string&) { return false; }, limit);
}

struct moment {
  const char* name;
  child_process::output trace;
  bool at_its_map;  // destroyed the moment the server maps it, in the midst of its owner's set-up
  bool after_first_tick;
  bool at_random;
};

void PrintTo(const moment& m, std::ostream* out) { *out << m.name; }

const moment moments[] = {
    {"AtItsMap", child_process::output::terminal, true, false, false},
    {"AsSoonAsItShows", child_process::output::terminal, false, false, false},
    {"InTheFirstDelay", child_process::output::terminal, false, true, false},
    {"AtRandomOnATerminal", child_process::output::terminal, false, true, true},
    {"AtRandomIntoAPipe", child_process::output::pipe, false, false, true},
};

class game_window_destroyed : public ::testing::TestWithParam<moment> {};

TEST_P(game_window_destroyed, EndsWithStatusOneAndAWholeTrace) {
  const moment& m = GetParam();
  // Several runs each: a moment at random falls somewhere else every time.
  const int runs = m.at_random ? 6 : 2;
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    x_client x;
    std::optional<child_process> game;
    const auto start = [&] {
      game.emplace(snake_game_path(), std::vector<std::string>{}, std::vector<std::string>{}, m.trace);
    };
    if (m.at_its_map) {
      ASSERT_TRUE(x.destroy_window_at_its_map(start)) << game->err();
    } else {
      start();
      const auto window = x.wait_for_window("Hello world!");
      ASSERT_TRUE(window) << game->err();
      if (m.after_first_tick) {
        ASSERT_TRUE(game->wait_for("SAS 0\n")) << game->out();
      }
      if (m.at_random) let_run(*game, random_moment());
      x.destroy_window(*window);
    }
    expect_ended_for_its_window(*game, "snake_game");
    expect_whole_trace(game->out());
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, game_window_destroyed, ::testing::ValuesIn(moments),
                         [](const auto& info) { return std::string(info.param.name); });

// --- After the game is over ---------------------------------------------

TEST(game_window_destroyed_after_game_over, EndsWithStatusOneAndAWholeTrace) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    x_client x;
    child_process game(snake_game_path(), {}, first_food_at(3, 2));
    const auto window = x.wait_for_window("Hello world!");
    ASSERT_TRUE(window) << game.err();
    std::size_t at = 0;
    for (int tick = 0; tick < 200; ++tick) {
      const auto sas = game.wait_for("SAS ", end_limit, at);
      ASSERT_TRUE(sas) << game.out();
      const std::string out = game.out();
      if (out.find("GAME OWER!!!") != std::string::npos) break;
      at = *sas + 1;
      x.press_key(*window, arrow_round_the_square(out.substr(0, out.find('\n', *sas) + 1)));
    }
    ASSERT_NE(game.out().find("GAME OWER!!!"), std::string::npos) << "the game should have ended by now";
    // The final board, shown for as long as the window lasts.
    let_run(game, run == 0 ? 0ms : random_moment());
    x.destroy_window(*window);
    expect_ended_for_its_window(game, "snake_game");
    expect_whole_trace(game.out());
    EXPECT_TRUE(replay_trace(game.out()).game_over);
  }
}

TEST(hello_polygon_window_destroyed, EndsWithStatusOne) {
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    x_client x;
    std::optional<child_process> demo;
    const auto start = [&] { demo.emplace(hello_polygon_path()); };
    if (run == 0) {  // at its map, then as soon as it shows, then at random
      ASSERT_TRUE(x.destroy_window_at_its_map(start)) << demo->err();
    } else {
      start();
      const auto window = x.wait_for_window("Hello world!");
      ASSERT_TRUE(window) << demo->err();
      if (run > 1) let_run(*demo, random_moment());
      x.destroy_window(*window);
    }
    expect_ended_for_its_window(*demo, "hello_polygon");
    EXPECT_EQ(demo->out(), "");
  }
}

// Where the program cannot tell its own close from another client's (its
// XDestroyWindow not the one freeglut calls), the window goes unwatched: a
// close by the player ends it with status 0, every time, and nothing said.
TEST(unproven_window_watch, StandsDownAndAPlayersCloseStaysStatusZero) {
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    x_client x;
    child_process demo(UNEXPORTED_WATCH_PATH);
    const auto window = x.wait_for_window("Hello world!");
    ASSERT_TRUE(window) << demo.err();
    if (run > 0) let_run(demo, random_moment());
    x.close_window(*window);
    const auto status = demo.wait_exit(end_limit);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status << ": " << demo.err();
    EXPECT_EQ(demo.err(), "");
  }
}

}  // namespace
