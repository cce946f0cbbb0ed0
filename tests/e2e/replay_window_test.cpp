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
#include <iterator>
#include <map>
#include <optional>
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

// The window's picture of the last tick of the trace so far: captured once
// the game has drawn frames begun after that tick's lines were read (the
// tick publishes its board before its last line, but a busy machine may
// hold back the frame that shows it), two captures alike with no line
// written before, between or after them, so that no tick can have come
// meanwhile. Tried again at once until they agree (a frame being drawn, or
// a tick, can come between them), for as long as a slow build on a busy
// machine may need.
std::optional<board_after> steady_board(x_client& x, Window window, child_process& game) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string before = game.out();
    if (!x.wait_for_frames(window, 3)) continue;
    const x_client::image first = x.capture(window);
    const x_client::image second = x.capture(window);
    if (game.wait_for_bytes(before.size() + 1, 20ms)) continue;
    if (first.pixels == second.pixels && first.width == 800) return board_after{before, second};
  }
  return std::nullopt;
}

// A real game with every food on (3, 2), steered round the square there
// until it ends, its board taken after ticks 2, 6 and 10 (or a tick or so
// later, where a busy machine holds a capture back) and at the end.
std::vector<board_after> play_and_take_boards() {
  std::vector<board_after> boards;
  x_client x;
  child_process game(snake_game_path(), {}, first_food_at(3, 2));
  const auto window = x.wait_for_window("Hello world!");
  EXPECT_TRUE(window) << game.err();
  if (!window) return boards;
  // The start, once the game's first frame is up: the head at (2, 2).
  if (x.wait_for_frame(*window, [](const x_client::image& shot) {
        return shot.width == 800 && shot.at(2 * 50 + 20, 799 - (2 * 50 + 20)) == x_client::rgb{255, 255, 255};
      })) {
    if (auto board = steady_board(x, *window, game)) boards.push_back(std::move(*board));
  }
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
    const auto window = x.wait_for_window_of_class("snake_replay");
    ASSERT_TRUE(window) << replay_window.err();
    const auto shown = x.wait_for_frame(
        *window, [&](const x_client::image& shot) { return shot.pixels == board.shot.pixels; }, 20s);
    ASSERT_TRUE(shown) << "the replay never showed the game's board";
    x.close_window(*window);
    EXPECT_TRUE(exited_with(replay_window.wait_exit(20s), 0));
    EXPECT_EQ(replay_window.err(), "");
  }
}

// A one-segment game heading up column 2 from (2, 2) for `ticks` ticks at
// the game's first delay, its food out of the way; with `jump_at`, that
// tick's move goes two cells at once, a fault.
std::string straight_game(int ticks, int jump_at = 0) {
  std::string trace = "num: 10num_2: 5\n";
  int row = 2;
  for (int tick = 1; tick <= ticks; ++tick) {
    const int to = (row + (tick == jump_at ? 2 : 1)) % 16;
    trace += "snaik: x=2, y=" + std::to_string(row) +
             "\n\n-------------------------------\nsnaik: x=2, y=" + std::to_string(to) + "\nTEST: 0\nSAS 0\n";
    row = to;
  }
  return trace;
}

// The window shows the head of a one-segment snake on column 2 at `row`.
bool head_at_row(const x_client::image& shot, int row) {
  return shot.width == 800 && shot.at(2 * 50 + 20, 799 - (row * 50 + 20)) == x_client::rgb{255, 255, 255};
}

// When the window's title first names tick `tick` or a later one (the
// window sets it as it shows the tick); a failure if it never does.
std::optional<std::chrono::steady_clock::time_point> tick_seen(x_client& x, Window window, int tick) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  do {
    const std::string title = x.window_title(window);
    const auto at = title.rfind(": tick ");
    if (at != std::string::npos && std::atoi(title.c_str() + at + 7) >= tick) return std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2ms);
  } while (std::chrono::steady_clock::now() < deadline);
  ADD_FAILURE() << "tick " << tick << " is not shown: " << x.window_title(window);
  return std::nullopt;
}

// Waits until the window's title holds `part`, and `also` after it, and its
// picture is `shot`; if it never is, says where the last picture differs.
// (A key that changes the title alone, such as a speed, is seen only once
// the title says so.)
::testing::AssertionResult shows(x_client& x, Window window, const std::string& part, const x_client::image& shot,
                                 const std::string& also = "") {
  const auto seen = x.wait_for_frame(
      window,
      [&](const x_client::image& frame) {
        if (frame.pixels != shot.pixels) return false;
        const std::string title = x.window_title(window);
        const std::size_t at = title.find(part);
        return at != std::string::npos && title.find(also, at + part.size()) != std::string::npos;
      },
      30s);
  if (seen) return ::testing::AssertionSuccess();
  const x_client::image last = x.capture(window);
  int differ = 0;
  std::string first;
  for (int y = 0; y < std::min(last.height, shot.height); ++y) {
    for (int px = 0; px < std::min(last.width, shot.width); ++px) {
      if (last.at(px, y) == shot.at(px, y)) continue;
      if (differ++ == 0) {
        const x_client::rgb a = last.at(px, y);
        const x_client::rgb b = shot.at(px, y);
        first = " first at (" + std::to_string(px) + ", " + std::to_string(y) + "): " + std::to_string(a.r) + "," +
                std::to_string(a.g) + "," + std::to_string(a.b) + " against " + std::to_string(b.r) + "," +
                std::to_string(b.g) + "," + std::to_string(b.b);
      }
    }
  }
  return ::testing::AssertionFailure() << "title \"" << x.window_title(window) << "\", " << differ
                                       << " pixels unlike the game's board" << first;
}

// A player's keys on a real game's trace, gzip'd: after each, the board
// shown is the game's own at the tick the title names, and the title says
// the speed, the pause and the game's end.
TEST(replay_window, ThePlayersKeysPauseStepSeekAndChangeTheSpeed) {
  const std::vector<board_after> boards = play_and_take_boards();
  ASSERT_GE(boards.size(), 4U);
  const std::string& trace = boards.back().trace;
  const int last = replay_trace(trace).ticks;
  std::map<int, const x_client::image*> shot_at;  // the game's own board after each tick taken
  for (const board_after& b : boards) shot_at[replay_trace(b.trace).ticks] = &b.shot;
  x_client x;
  std::optional<x_client::image> start;
  if (!shot_at.count(0)) {
    // The game's window came up after its first tick (a slow machine): the
    // start as the replay shows a trace of the first food alone.
    const trace_file first_food(trace.substr(0, trace.find('\n') + 1));
    child_process start_window(snake_replay_path(), {first_food.path()});
    const auto window = x.wait_for_window_of_class("snake_replay");
    ASSERT_TRUE(window) << start_window.err();
    start = x.wait_for_frame(*window, [&](const x_client::image& shot) {
      return shot.width == 800 && x.window_title(*window).find(": tick 0 of 0") != std::string::npos &&
             shot.at(2 * 50 + 20, 799 - (2 * 50 + 20)) == x_client::rgb{255, 255, 255};
    });
    ASSERT_TRUE(start);
    shot_at[0] = &*start;
    x.close_window(*window);
    ASSERT_TRUE(exited_with(start_window.wait_exit(20s), 0));
  }
  // The ticks taken on the way, three at least (each a tick or so after the
  // one asked for, on a machine busy enough to hold a capture back).
  std::vector<int> on_the_way;
  for (const auto& [tick, shot] : shot_at) {
    if (tick > 0 && tick < last) on_the_way.push_back(tick);
  }
  ASSERT_GE(on_the_way.size(), 3U);
  const int a = on_the_way[0];
  const int b = on_the_way[1];
  const int c = on_the_way[2];
  const auto keys = [](std::vector<const char*> first, int count, const char* key) {
    first.insert(first.end(), static_cast<std::size_t>(count), key);
    return first;
  };
  const trace_file plain(trace);
  const std::string packed = plain.path() + ".gz";
  child_process gzip("/bin/sh", {"-c", "gzip -c \"$0\" > \"$1\"", plain.path(), packed});
  ASSERT_TRUE(exited_with(gzip.wait_exit(20s), 0));
  child_process replay_window(snake_replay_path(), {"--speed", "64", packed});
  const auto window = x.wait_for_window_of_class("snake_replay");
  ASSERT_TRUE(window) << replay_window.err();
  const std::string of = " of " + std::to_string(last) + ", ";
  ASSERT_TRUE(shows(x, *window, ": tick " + std::to_string(last) + of, *shot_at[last])) << x.window_title(*window);
  EXPECT_NE(x.window_title(*window).find(", 64x, game over"), std::string::npos) << x.window_title(*window);
  const struct {
    std::vector<const char*> keys;
    int tick;
    const char* also;  // what the title says besides
  } presses[] = {
      {{"Home"}, 0, ", paused"},
      {keys({}, a, "Right"), a, ", paused"},
      {keys({}, b - a, "Right"), b, ", paused"},
      {keys({}, c - b, "Right"), c, ", paused"},
      {{"End"}, last, ", game over, paused"},
      {keys({}, last - c, "Left"), c, ", 64x, paused"},
      {{"Down", "Down", "minus"}, c, ", 8x, paused"},
      {{"Up", "plus"}, c, ", 32x, paused"},
      {keys({"Home"}, b, "Right"), b, ", paused"},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE("to tick " + std::to_string(p.tick) + ", " + p.also);
    for (const char* key : p.keys) x.press_key(*window, key);
    EXPECT_TRUE(shows(x, *window, ": tick " + std::to_string(p.tick) + of, *shot_at[p.tick], p.also))
        << x.window_title(*window);
  }
  // Space: the game goes on from there, to its end.
  x.press_key(*window, "space");
  EXPECT_TRUE(shows(x, *window, ": tick " + std::to_string(last) + of, *shot_at[last])) << x.window_title(*window);
  EXPECT_EQ(x.window_title(*window).find("paused"), std::string::npos) << x.window_title(*window);
  x.press_key(*window, "q");
  EXPECT_TRUE(exited_with(replay_window.wait_exit(20s), 0));
  EXPECT_EQ(replay_window.err(), "");
  std::remove(packed.c_str());
}

// A resized window keeps the board square, as large as the window allows,
// centred, with black beside it; Esc closes it.
TEST(replay_window, AResizedWindowKeepsTheBoardSquareAndCentred) {
  const trace_file file(straight_game(3));
  x_client x;
  child_process replay_window(snake_replay_path(), {"--speed", "64", file.path()});
  const auto window = x.wait_for_window_of_class("snake_replay");
  ASSERT_TRUE(window) << replay_window.err();
  ASSERT_TRUE(x.wait_for_frame(*window, [](const x_client::image& shot) { return head_at_row(shot, 5); }));
  x.resize_window(*window, 1000, 600);
  // The head at (5, 2) and the food at (10, 5), on a board of 600 pixels from x = 200.
  const auto at = [](int row, int col) {
    return std::pair{200 + (col * 50 + 20) * 3 / 4, 599 - (row * 50 + 20) * 3 / 4};
  };
  const auto shown = x.wait_for_frame(*window, [&](const x_client::image& shot) {
    if (shot.width != 1000 || shot.height != 600) return false;
    const auto [hx, hy] = at(5, 2);
    const auto [fx, fy] = at(10, 5);
    return shot.at(hx, hy) == x_client::rgb{255, 255, 255} && shot.at(fx, fy) == x_client::rgb{26, 204, 0};
  });
  ASSERT_TRUE(shown) << "the board is not where a square one would be";
  for (int y = 0; y < 600; y += 7) {
    for (const int x_at : {0, 150, 199, 800, 850, 999}) {
      ASSERT_EQ(shown->at(x_at, y), (x_client::rgb{0, 0, 0})) << "beside the board at (" << x_at << ", " << y << ")";
    }
  }
  x.press_key(*window, "Escape");
  EXPECT_TRUE(exited_with(replay_window.wait_exit(20s), 0));
}

// Closed while ticks come fast, the moment the title first names a tick
// (its first board): a timer then falls due in the very turn of GLUT's
// loop that closes the window, nearly every time. The replay ends as any
// close ends it, with no frame asked for the window gone. Several times,
// since the close may land between timers.
TEST(replay_window, ClosedWhileTicksComeFastEndsAsAnyClose) {
  const trace_file file(straight_game(2000));
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    x_client x;
    child_process replay_window(snake_replay_path(), {"--speed", "64", file.path()});
    const auto window = x.wait_for_window_of_class("snake_replay");
    ASSERT_TRUE(window) << replay_window.err();
    tick_seen(x, *window, 0);
    x.close_window(*window);
    EXPECT_TRUE(exited_with(replay_window.wait_exit(20s), 0));
    EXPECT_EQ(replay_window.err(), "");
  }
}

// Another program taking the window away ends the replay as it ends the
// game: status 1 and the one line that says so, at the window's map (while
// GLUT still sets it up) as once it shows.
TEST(replay_window, TakenAwayEndsWithStatusOneAndSaysSo) {
  const trace_file file("num: 10num_2: 5\n");
  for (const bool at_its_map : {true, false}) {
    SCOPED_TRACE(at_its_map ? "at its map" : "once it shows");
    x_client x;
    std::optional<child_process> replay_window;
    const auto start = [&] { replay_window.emplace(snake_replay_path(), std::vector<std::string>{file.path()}); };
    if (at_its_map) {
      ASSERT_TRUE(x.destroy_window_at_its_map(start)) << replay_window->err();
    } else {
      start();
      const auto window = x.wait_for_window_of_class("snake_replay");
      ASSERT_TRUE(window) << replay_window->err();
      x.destroy_window(*window);
    }
    EXPECT_TRUE(exited_with(replay_window->wait_exit(20s), 1));
    EXPECT_EQ(replay_window->err(), "snake_replay: the window was destroyed\n");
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
  const auto window = x.wait_for_window_of_class("snake_replay");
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

TEST(replay_window, AFaultReadBeforeTheWindowShowsItStillEndsWithStatusOne) {
  const trace_file file(straight_game(40, 35));
  x_client x;
  child_process replay_window(snake_replay_path(), {file.path()});
  const auto window = x.wait_for_window_of_class("snake_replay");
  ASSERT_TRUE(window) << replay_window.err();
  ASSERT_TRUE(x.wait_for_frame(*window, [](const x_client::image& shot) { return head_at_row(shot, 3); }));
  x.close_window(*window);  // at tick 1 or so: tick 35 is many seconds away
  EXPECT_TRUE(exited_with(replay_window.wait_exit(20s), 1));
  EXPECT_EQ(replay_window.err().rfind(file.path() + ":" + std::to_string(1 + 34 * 6 + 4) + ": tick 35: ", 0), 0U)
      << replay_window.err();
}

// The pace at two speeds, read from the tick the title names. A tick is
// never shown before its time: tick k comes at least k - 1 of the game's
// delays of half a second, over the speed, after the program starts,
// however late the test sees it. So each speed is bounded from below from
// the moment the test started the program, which a busy machine can only
// make longer; and from the first tick seen to the last, the faster must
// take far the shorter time a tick.
TEST(replay_window, ShowsTheGameAtTheSpeedAskedFor) {
  const trace_file file(straight_game(25));
  struct pace {
    std::chrono::steady_clock::duration since_start;  // to the last tick's
    std::chrono::steady_clock::duration a_tick;       // from the first tick seen to the last
  };
  const auto paced = [&](const char* speed, int last) -> std::optional<pace> {
    const auto started = std::chrono::steady_clock::now();
    x_client x;
    child_process replay_window(snake_replay_path(), {"--speed", speed, file.path()});
    const auto window = x.wait_for_window_of_class("snake_replay");
    EXPECT_TRUE(window) << replay_window.err();
    if (!window) return std::nullopt;
    const auto first = tick_seen(x, *window, 1);
    const auto to = tick_seen(x, *window, last);
    x.close_window(*window);
    EXPECT_TRUE(exited_with(replay_window.wait_exit(20s), 0));
    if (!first || !to) return std::nullopt;
    return pace{*to - started, (*to - *first) / (last - 1)};
  };
  const auto slow = paced("0.5", 5);  // ticks 1 to 5: 4 delays of 1 s
  const auto fast = paced("4", 25);   // ticks 1 to 25: 24 of 125 ms
  ASSERT_TRUE(slow && fast);
  const auto ms = [](std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  };
  EXPECT_GE(ms(slow->since_start), 4000);
  EXPECT_GE(ms(fast->since_start), 3000);
  EXPECT_LT(ms(fast->a_tick) * 2, ms(slow->a_tick)) << "milliseconds a tick at 4 and at 0.5";
}

// snake_game | tee game.txt | snake_replay -: the replay's window closed
// while the game goes on. The game and the tee are not cut off: the replay
// reads its standard input to its end, and the kept trace is whole. The
// game's output is line-buffered (stdbuf), so that a reader gone would show
// at once.
TEST(replay_window, ClosedOnALivePipeNeverCutsOffTheGameOrItsTee) {
  const trace_file kept("");
  x_client x;
  child_process pipeline("/bin/bash",
                         {"-c", "stdbuf -oL \"$0\" | tee \"$1\" | \"$2\" -; echo \"${PIPESTATUS[*]}\"",
                          snake_game_path(), kept.path(), snake_replay_path()},
                         {"ASAN_OPTIONS=verify_asan_link_order=0"}, child_process::output::pipe);
  const auto game_window = x.wait_for_window("Hello world!");
  ASSERT_TRUE(game_window) << pipeline.err();
  const auto replay_window = x.wait_for_window_of_class("snake_replay");
  ASSERT_TRUE(replay_window) << pipeline.err();
  const auto kept_ticks = [&] {
    std::ifstream in(kept.path(), std::ios::binary);
    const std::string trace{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return replay_trace(trace).ticks;
  };
  const auto wait_for_ticks = [&](int ticks) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (kept_ticks() < ticks && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
    return kept_ticks() >= ticks;
  };
  ASSERT_TRUE(wait_for_ticks(1));
  x.close_window(*replay_window);
  const int at_close = kept_ticks();
  EXPECT_TRUE(wait_for_ticks(at_close + 3)) << "the game went on after the replay's window closed: " << pipeline.err();
  x.close_window(*game_window);
  ASSERT_TRUE(pipeline.wait_exit(60s)) << pipeline.err();
  EXPECT_EQ(pipeline.out(), "0 0 0\n") << "snake_game, tee, snake_replay: " << pipeline.err();
  std::ifstream in(kept.path(), std::ios::binary);
  const std::string trace{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), '\n') << "the kept trace ends on a whole line";
  const trace_replay replay = replay_trace(trace);
  EXPECT_TRUE(replay.faults.empty()) << replay.faults.front();
}

}  // namespace
