// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The real snake_game in a real X server: start-up, window, ticks, keys,
// what is on screen, and how it ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "programs.h"
#include "trace_check.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

const std::regex food_line("num: ([0-9]|1[0-5])num_2: ([0-9]|1[0-5])\n");
const std::string rule = "\n-------------------------------\n";

// The game running in a window, with its first tick done. The environment
// is added to the game's own.
class game_window {
 public:
  explicit game_window(const std::vector<std::string>& environment = {}) : game{snake_game_path(), {}, environment} {}

  void start() {
    const auto found = x.wait_for_window("Hello world!");
    ASSERT_TRUE(found) << "no window; stderr: " << game.err();
    window = *found;
    ASSERT_TRUE(game.wait_for("SAS 0\n")) << game.out();
  }

  void close_and_expect_clean_exit() {
    x.close_window(window);
    const auto status = game.wait_exit(10s);
    EXPECT_TRUE(exited_with(status, 0)) << (status ? *status : -1);
    EXPECT_EQ(game.err(), "");
  }

  x_client x;
  child_process game;
  Window window = 0;
};

// With the real clock: tests that hold wherever the food lies.
class running_game : public ::testing::Test, public game_window {
 protected:
  void SetUp() override { start(); }
};

// A first food the test knows, for the cells where it changes what the
// first ticks do or show: on the start path (eaten by the first tick),
// under the start, beside the first turn (either way), under the score's
// digits, and the corners. The clock stays fixed, so each later food lands
// on the same cell (under the head that just ate it).
struct food_cell {
  const char* name;
  int row, col;
};

void PrintTo(const food_cell& c, std::ostream* out) { *out << c.name << " (" << c.row << ", " << c.col << ")"; }

const food_cell food_cells[] = {
    {"OnTheStartPath", 3, 2},     {"UnderTheStart", 2, 2},   {"RightOfTheFirstTurn", 3, 3},
    {"LeftOfTheFirstTurn", 3, 1}, {"UnderTheScore", 15, 14}, {"BottomLeft", 0, 0},
    {"BottomRight", 0, 15},       {"TopLeft", 15, 0},        {"TopRight", 15, 15},
};

std::string food_line_of(int row, int col) {
  return "num: " + std::to_string(row) + "num_2: " + std::to_string(col) + "\n";
}

class game_from_food : public ::testing::TestWithParam<food_cell>, public game_window {
 protected:
  game_from_food() : game_window(first_food_at(GetParam().row, GetParam().col)) {}
  void SetUp() override { start(); }

  bool eaten_by_first_tick() const { return GetParam().row == 3 && GetParam().col == 2; }
};

TEST_P(game_from_food, OpensItsWindowAfterTheFirstFoodAndTicksUpward) {
  const auto g = x.window_geometry(window);
  EXPECT_EQ(g.x, 100);
  EXPECT_EQ(g.y, 100);
  EXPECT_EQ(g.width, 800);
  EXPECT_EQ(g.height, 800);
  EXPECT_EQ(x.window_title(window), "Hello world!");

  // The first tick leaves (2, 2) upward, and eats only a food on (3, 2),
  // whose next one lands there again: under the head.
  const std::string food = food_line_of(GetParam().row, GetParam().col);
  const std::string first_tick = food + "snaik: x=2, y=2\n" + rule + "snaik: x=2, y=3\nTEST: 0\n" +
                                 (eaten_by_first_tick() ? food : "") + "SAS 0\n";
  EXPECT_EQ(game.out().substr(0, first_tick.size()), first_tick) << game.out();
  close_and_expect_clean_exit();
}

TEST_P(game_from_food, ArrowKeysSteerAndOtherKeysAreOnlyTraced) {
  x.press_key(window, "Right");
  const auto key = game.wait_for("goal_direction: 0\nGLUT_KEY_RIGHT 102\n");
  ASSERT_TRUE(key) << game.out();
  // The second tick turns right; the head has a body behind it once it has eaten.
  const std::string link = eaten_by_first_tick() ? "TEST: 0x" : "TEST: 0\n";
  ASSERT_TRUE(game.wait_for("snaik: x=3, y=3\n" + link, 20s, *key)) << game.out();

  x.press_key(window, "F1");
  const auto f1 = game.wait_for("goal_direction: 2\n", 20s, *key + 1);
  ASSERT_TRUE(f1) << game.out();
  x.press_key(window, "Left");  // reverses the latest move: traced, refused
  const auto left = game.wait_for("goal_direction: 2\nGLUT_KEY_LEFT 100\n", 20s, *f1);
  ASSERT_TRUE(left) << game.out();
  EXPECT_EQ(game.out().find("GLUT_KEY", *f1), *left + std::string("goal_direction: 2\n").size())
      << "F1 writes no key line";
  x.press_key(window, "Up", {"Shift_L"});  // with a modifier it is still the arrow
  const auto up = game.wait_for("goal_direction: 2\nGLUT_KEY_UP 101\n", 20s, *left);
  ASSERT_TRUE(up) << game.out();
  ASSERT_TRUE(game.wait_for("SAS 0\n", 20s, *up)) << game.out();

  const trace_replay replay = replay_trace(game.out());
  EXPECT_TRUE(replay.faults.empty()) << replay.faults.front() << "\n" << game.out();
  EXPECT_EQ(replay.arrows, (std::vector<int>{102, 100, 101}));
  close_and_expect_clean_exit();
}

TEST_P(game_from_food, ScreenFollowsTheTicks) {
  // The frame after a tick shows the head on the cell the tick traced. The
  // screen is read until it does, for as long as no further tick comes.
  int matched = 0;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (matched < 2 && std::chrono::steady_clock::now() < deadline) {
    const std::string out = game.out();
    const std::size_t last = out.rfind("snaik: x=");
    int col = -1;
    int row = -1;
    ASSERT_EQ(std::sscanf(out.c_str() + last, "snaik: x=%d, y=%d", &col, &row), 2);
    const auto shot = x.capture(window);
    // A tick that wrote during the capture may be on screen already: its
    // lines reach the reader within a moment.
    if (game.wait_for_bytes(out.size() + 1, 5ms) || shot.width != 800) continue;
    // Cell (row, col) is a 40-pixel square every 50 pixels from the bottom left.
    const int px = col * 50 + 20;
    const int py = 799 - (row * 50 + 20);
    if (!(shot.at(px, py) == x_client::rgb{255, 255, 255})) continue;
    EXPECT_EQ(shot.at(px + 25, py), (x_client::rgb{0, 0, 0})) << "the gap between cells";
    const int left_py = 799 - ((row + 15) % 16 * 50 + 20);  // the cell below, round the board
    EXPECT_FALSE(shot.at(px, left_py) == (x_client::rgb{255, 255, 255})) << "the cell the head left";
    ++matched;
    ASSERT_TRUE(game.wait_for("SAS ", 20s, out.size())) << "the next tick";
  }
  EXPECT_EQ(matched, 2) << "the head never showed on its traced cell";
  close_and_expect_clean_exit();
}

// The timer slack, in nanoseconds, of the thread `tid` (of any process), or
// -1 when it cannot be read.
long timer_slack(pid_t tid) {
  std::ifstream in("/proc/" + std::to_string(tid) + "/timerslack_ns");
  long slack = -1;
  in >> slack;
  return in ? slack : -1;
}

TEST_F(running_game, TheTickThreadSleepsWithATimerSlackOfOneNanosecond) {
  // The kernel's default slack (50 us) would add itself to every delay. The
  // tick thread asks for 1 ns for itself alone: GLUT's thread keeps the
  // slack the game was started with.
  // Another process's slack is readable only with CAP_SYS_NICE (as root, say).
  const long glut_slack = timer_slack(game.pid());
  if (glut_slack < 0) GTEST_SKIP() << "the game's timer slack cannot be read without CAP_SYS_NICE";
  std::vector<pid_t> others;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(game.pid()) + "/task")) {
    const pid_t tid = std::stoi(entry.path().filename().string());
    if (tid != game.pid()) others.push_back(tid);
  }
  EXPECT_EQ(glut_slack, timer_slack(getpid())) << "GLUT's thread";
  EXPECT_TRUE(std::any_of(others.begin(), others.end(), [](pid_t tid) { return timer_slack(tid) == 1; }))
      << "no thread of the game's " << others.size() + 1 << " has a slack of 1 ns";
  close_and_expect_clean_exit();
}

TEST_F(running_game, ClosingDuringADelayEndsWithStatusZero) { close_and_expect_clean_exit(); }

TEST_F(running_game, ClosingAsATickWritesEndsWithStatusZero) {
  const auto tick = game.wait_for("snaik: x=2, y=3\n", 20s, game.out().size());
  ASSERT_TRUE(tick) << game.out();
  close_and_expect_clean_exit();
}

// The number of "goal_direction" lines in the trace: one per special key.
std::size_t goal_lines(const std::string& out) {
  std::size_t count = 0;
  for (std::size_t at = out.find("goal_direction: "); at != std::string::npos;
       at = out.find("goal_direction: ", at + 1)) {
    ++count;
  }
  return count;
}

TEST_F(running_game, EverySpecialKeyIsTracedAndOnlyArrowsSteer) {
  struct key {
    const char* keysym;
    const char* modifier;  // or nullptr
    int arrow;             // the key line's value, or 0 for none
  };
  const key keys[] = {
      {"F1", nullptr, 0},       {"F2", nullptr, 0},         {"F3", nullptr, 0},       {"F4", nullptr, 0},
      {"F5", nullptr, 0},       {"F6", nullptr, 0},         {"F7", nullptr, 0},       {"F8", nullptr, 0},
      {"F9", nullptr, 0},       {"F10", nullptr, 0},        {"F11", nullptr, 0},      {"F12", nullptr, 0},
      {"Prior", nullptr, 0},    {"Next", nullptr, 0},       {"Home", nullptr, 0},     {"End", nullptr, 0},
      {"Insert", nullptr, 0},   {"Left", "Shift_L", 100},   {"Up", "Control_L", 101}, {"Right", "Alt_L", 102},
      {"Down", "Shift_L", 103}, {"Left", "Control_L", 100}, {"Up", "Alt_L", 101},     {"Right", nullptr, 102},
  };
  // freeglut reports Shift, Ctrl and Alt as special keys of their own: each
  // modifier press writes its "goal_direction" line too, and no key line.
  std::size_t expected_goal_lines = 0;
  std::vector<int> expected_arrows;
  for (const key& k : keys) {
    x.press_key(window, k.keysym, k.modifier ? std::vector<const char*>{k.modifier} : std::vector<const char*>{});
    expected_goal_lines += k.modifier ? 2 : 1;
    if (k.arrow != 0) expected_arrows.push_back(k.arrow);
  }
  ASSERT_TRUE(game.wait_for_count("goal_direction: ", expected_goal_lines, 60s)) << game.out();
  // Two more ticks, so that the keys' moves show in the trace.
  const std::size_t keys_done = game.out().size();
  ASSERT_TRUE(game.wait_for("SAS ", 20s, keys_done));
  ASSERT_TRUE(game.wait_for("SAS ", 20s, *game.wait_for("SAS ", 20s, keys_done) + 1));

  const trace_replay replay = replay_trace(game.out());
  EXPECT_EQ(static_cast<std::size_t>(replay.goal_lines), expected_goal_lines) << game.out();
  EXPECT_EQ(replay.arrows, expected_arrows) << game.out();
  EXPECT_TRUE(replay.faults.empty()) << replay.faults.front() << "\n" << game.out();
  close_and_expect_clean_exit();
}

// One row of the key table both builds are tested against
// (tests/support/special_keys.tsv).
struct key_row {
  std::string name;
  std::string keysym;
  std::vector<std::string> lines;  // "goal_direction: D" with the goal left out
};

std::vector<key_row> key_table() {
  std::ifstream in(SPECIAL_KEYS_PATH);
  std::vector<key_row> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string field; std::getline(cells, field, '\t');) fields.push_back(field);
    if (fields.size() != 4) continue;
    key_row row{fields[0], fields[1], {}};
    std::stringstream written(fields[3]);
    for (std::string part; std::getline(written, part, '|');) {
      if (part == "goal") row.lines.emplace_back("goal_direction: D");
      if (part != "goal" && part != "-") row.lines.push_back(part);
    }
    rows.push_back(row);
  }
  return rows;
}

// The key lines of a trace, in order, with each goal left out.
std::vector<std::string> key_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::stringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("goal_direction: ", 0) == 0) lines.emplace_back("goal_direction: D");
    if (line.rfind("GLUT_KEY_", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST_F(running_game, EveryKeyOfTheKeyTableWritesItsLines) {
  // After each key F1, whose one line shows that every line of the key
  // before it has been written (one thread writes them all, in order).
  const std::vector<key_row> table = key_table();
  ASSERT_GE(table.size(), 30U) << SPECIAL_KEYS_PATH;
  std::vector<std::string> expected;
  std::vector<std::string> pressed;  // which key each expected line belongs to
  for (const key_row& row : table) {
    x.press_key(window, row.keysym.c_str());
    x.press_key(window, "F1");
    for (const std::string& line : row.lines) {
      expected.push_back(line);
      pressed.push_back(row.name);
    }
    expected.emplace_back("goal_direction: D");
    pressed.emplace_back("F1 after " + row.name);
  }
  const auto goals = static_cast<std::size_t>(std::count(expected.begin(), expected.end(), "goal_direction: D"));
  ASSERT_TRUE(game.wait_for_count("goal_direction: ", goals, 60s)) << game.out();
  const std::vector<std::string> seen = key_lines(game.out());
  for (std::size_t i = 0; i < std::max(seen.size(), expected.size()); ++i) {
    ASSERT_EQ(i < seen.size() ? seen[i] : "(nothing)", i < expected.size() ? expected[i] : "(nothing)")
        << "line " << i << " of the keys, for " << (i < pressed.size() ? pressed[i] : "no key");
  }
  close_and_expect_clean_exit();
}

TEST_F(running_game, AFloodOfKeysKeepsTheTraceAndTheRules) {
  const char* const names[] = {"Left", "Up", "Right", "Down", "F1", "F5", "Home", "Next"};
  std::mt19937 random(20261222);
  std::vector<const char*> flood;
  std::vector<int> expected_arrows;
  for (int i = 0; i < 10000; ++i) {
    const std::size_t pick = random() % 8;
    flood.push_back(names[pick]);
    if (pick < 4) expected_arrows.push_back(100 + static_cast<int>(pick));
  }
  for (auto batch = flood.begin(); batch != flood.end(); batch += 500) {
    x.press_keys(window, std::vector<const char*>(batch, batch + 500));
  }
  ASSERT_TRUE(game.wait_for_count("goal_direction: ", flood.size(), 90s))
      << goal_lines(game.out()) << " of " << flood.size() << " keys traced";
  ASSERT_TRUE(game.wait_for("SAS ", 20s, game.out().size())) << "the ticks go on";

  const trace_replay replay = replay_trace(game.out());
  EXPECT_EQ(static_cast<std::size_t>(replay.goal_lines), flood.size());
  EXPECT_EQ(replay.arrows, expected_arrows);
  EXPECT_TRUE(replay.faults.empty()) << replay.faults.front();
  EXPECT_GE(replay.ticks, 2);
  close_and_expect_clean_exit();
}

// The board cell whose centre is white: a one-segment snake's head.
std::optional<std::pair<int, int>> head_cell(const x_client::image& shot) {
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      if (shot.at(col * 50 + 20, 799 - (row * 50 + 20)) == x_client::rgb{255, 255, 255}) return std::pair{row, col};
    }
  }
  return std::nullopt;
}

// The score shows 100 or more. At 0 only the units digit, centred at
// x = 784, is drawn; from 100 on the tens digit (x = 760) and the hundreds
// digit (x = 736) are lit too. The food's cell may lie under one of them
// (columns 14 and 15 of the top row reach into the score's corner), so the
// digit looked at is the one the food's column leaves clear.
bool shows_a_meal(const x_client::image& shot, int food_col) {
  const int left = food_col == 15 ? 724 : 748;
  for (int y = 0; y < 34; ++y) {
    for (int x = left; x < left + 24; ++x) {
      if (shot.at(x, y) == x_client::rgb{26, 204, 0}) return true;
    }
  }
  return false;
}

// Into a pipe the trace is written in blocks, but each food line is flushed:
// a script reading the pipe learns of every meal at once, and everything
// written before it has come with it.
class trace_on_a_pipe : public ::testing::TestWithParam<food_cell> {};

TEST_P(trace_on_a_pipe, EachFoodLineReachesTheReaderAtOnceWithEverythingBeforeIt) {
  x_client x;
  child_process game(snake_game_path(), {}, first_food_at(GetParam().row, GetParam().col), child_process::output::pipe);
  const auto window = x.wait_for_window("Hello world!");
  ASSERT_TRUE(window) << game.err();
  ASSERT_TRUE(game.wait_for("\n")) << "the first food line comes before the window";
  std::smatch first;
  const std::string start = game.out();
  ASSERT_TRUE(std::regex_search(start, first, food_line, std::regex_constants::match_continuous)) << start;
  const int food_row = std::stoi(first[1]);
  const int food_col = std::stoi(first[2]);
  ASSERT_EQ(first.str(), food_line_of(GetParam().row, GetParam().col));

  // Steered by what the screen shows: up a column to the food's row, then
  // right along it, a key for each cell the head is seen on; a turn that
  // came too late (a slow capture, a slow build) is made good the next time
  // round the board. The pipe is read only for the food line.
  std::optional<x_client::image> meal;
  std::optional<std::pair<int, int>> steered_at;
  const auto deadline = std::chrono::steady_clock::now() + 90s;
  while (!meal && std::chrono::steady_clock::now() < deadline) {
    const auto shot = x.capture(*window);
    if (shot.width != 800) continue;
    if (shows_a_meal(shot, food_col)) {
      meal = shot;
      break;
    }
    const auto head = head_cell(shot);
    if (head && head != steered_at) {
      x.press_key(*window, head->first == food_row ? "Right" : "Up");
      steered_at = head;
    }
  }
  ASSERT_TRUE(meal) << "no meal within the time; food at (" << food_row << ", " << food_col << ")";

  // The frame shows a meal only after its food line was written.
  const auto line = game.wait_for("num: ", 10s, first.length());
  ASSERT_TRUE(line) << "the food line is still held back: " << game.out();
  const std::string before = game.out().substr(0, *line);
  const std::string eaten = "snaik: x=" + std::to_string(food_col) + ", y=" + std::to_string(food_row) + "\nTEST: 0\n";
  ASSERT_GE(before.size(), eaten.size());
  EXPECT_EQ(before.substr(before.size() - eaten.size()), eaten) << "the meal's own lines come before its food line";
  const trace_replay replay = replay_trace(before);
  EXPECT_TRUE(replay.faults.empty()) << replay.faults.front() << "\n" << before;
}

const auto food_cell_name = [](const ::testing::TestParamInfo<food_cell>& info) {
  return std::string(info.param.name);
};
INSTANTIATE_TEST_SUITE_P(FirstFoods, game_from_food, ::testing::ValuesIn(food_cells), food_cell_name);
INSTANTIATE_TEST_SUITE_P(FirstFoods, trace_on_a_pipe, ::testing::ValuesIn(food_cells), food_cell_name);

// Where the process `pid` has its descriptor `fd`: a path, or a kind and
// number such as "socket:[1234]".
std::string descriptor_target(pid_t pid, int fd) {
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  char target[256] = {};
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  return length < 0 ? "(none)" : std::string(target, static_cast<std::size_t>(length));
}

// Standard output that takes nothing: the game still plays, its trace goes
// nowhere (never into the X connection), and closing ends it cleanly.
class without_trace : public ::testing::TestWithParam<child_process::output> {};

TEST_P(without_trace, PlaysAndClosesWithStatusZero) {
  x_client x;
  child_process game(snake_game_path(), {}, {}, GetParam());
  const auto window = x.wait_for_window("Hello world!");
  ASSERT_TRUE(window) << game.err();
  // The first tick moves the head from (2, 2) to (3, 2): wait for the frame
  // that shows it.
  const x_client::rgb white{255, 255, 255};
  const auto moved = x.wait_for_frame(*window, [&](const x_client::image& shot) {
    return shot.width == 800 && shot.at(2 * 50 + 20, 799 - (3 * 50 + 20)) == white &&
           !(shot.at(2 * 50 + 20, 799 - (2 * 50 + 20)) == white);
  });
  EXPECT_TRUE(moved) << "the head never left (2, 2); stderr: " << game.err();
  // A key, traced and then shown: a later tick turns the head into column 3.
  x.press_key(*window, "Right");
  const auto turned = x.wait_for_frame(*window, [&](const x_client::image& shot) {
    if (shot.width != 800) return false;
    for (int row = 0; row < 16; ++row) {
      if (shot.at(3 * 50 + 20, 799 - (row * 50 + 20)) == white) return true;
    }
    return false;
  });
  EXPECT_TRUE(turned) << "the head never turned right; stderr: " << game.err();
  // Ticks and a key were traced meanwhile: into what standard output was
  // given, or, closed, into /dev/null, never into whatever the game opened
  // next (the X connection).
  EXPECT_EQ(descriptor_target(game.pid(), 1), GetParam() == child_process::output::full ? "/dev/full" : "/dev/null");
  x.close_window(*window);
  const auto status = game.wait_exit(10s);
  EXPECT_TRUE(exited_with(status, 0)) << (status ? *status : -1);
  EXPECT_EQ(game.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, without_trace,
                         ::testing::Values(child_process::output::full, child_process::output::closed),
                         [](const auto& info) {
                           return std::string(info.param == child_process::output::full ? "DevFull" : "Closed");
                         });

struct no_display_case {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> environment;
};

void PrintTo(const no_display_case& c, std::ostream* out) { *out << c.name; }

class without_display : public ::testing::TestWithParam<no_display_case> {};

TEST_P(without_display, WritesTheFirstFoodThenGlutEndsIt) {
  child_process game(snake_game_path(), GetParam().args, GetParam().environment);
  const auto status = game.wait_exit(20s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0);
  EXPECT_TRUE(std::regex_match(game.out(), food_line)) << game.out();
  EXPECT_NE(game.err().find("failed to open display"), std::string::npos) << game.err();
}

INSTANTIATE_TEST_SUITE_P(Displays, without_display,
                         ::testing::Values(no_display_case{"Unset", {}, {"DISPLAY="}},
                                           no_display_case{"NoServer", {"-display", ":4077"}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --help and --version: each program prints and ends with status 0 at once,
// with no display and before anything of the game's; other arguments
// before them change nothing.
struct own_argument_case {
  const char* name;
  bool game;  // snake_game, or hello_polygon
  std::vector<std::string> args;
  const char* expected;  // the start of standard output
};

void PrintTo(const own_argument_case& c, std::ostream* out) { *out << c.name; }

class own_arguments : public ::testing::TestWithParam<own_argument_case> {};

TEST_P(own_arguments, PrintAndExitWithoutAWindow) {
  const own_argument_case& c = GetParam();
  child_process program(c.game ? snake_game_path() : hello_polygon_path(), c.args, {"DISPLAY="});
  const auto status = program.wait_exit(20s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(exited_with(status, 0)) << *status << "\n" << program.err();
  EXPECT_EQ(program.out().rfind(c.expected, 0), 0U) << program.out();
  EXPECT_EQ(program.out().find("num: "), std::string::npos) << "the game did not start";
  EXPECT_EQ(program.err(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, own_arguments,
    ::testing::Values(own_argument_case{"GameVersion", true, {"--version"}, "snake_game " SNAKE_VERSION "\n"},
                      own_argument_case{"GameHelp", true, {"--help"}, "Usage: snake_game [GLUT options]\n"},
                      own_argument_case{
                          "GameHelpAfterGlutOptions", true, {"-display", ":4077", "--help"}, "Usage: snake_game"},
                      own_argument_case{"DemoVersion", false, {"--version"}, "hello_polygon " SNAKE_VERSION "\n"},
                      own_argument_case{"DemoHelp", false, {"--help"}, "Usage: hello_polygon [GLUT options]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// An answer to --help or --version that cannot be written (a full disk) is
// no success: status 2, and a line on standard error that says why.
TEST(own_arguments_unwritten, EndWithStatusTwoAndSayWhy) {
  const struct {
    const char* name;
    std::string path;
  } programs[] = {{"snake_game", snake_game_path()},
                  {"hello_polygon", hello_polygon_path()},
                  {"snake_replay", snake_replay_path()}};
  for (const auto& program : programs) {
    for (const char* argument : {"--help", "--version"}) {
      child_process p(program.path, {argument}, {"DISPLAY="}, child_process::output::full);
      const auto status = p.wait_exit(20s);
      EXPECT_TRUE(exited_with(status, 2)) << program.name << " " << argument;
      EXPECT_EQ(p.err(), std::string(program.name) + ": cannot write to standard output: No space left on device\n");
    }
  }
}

}  // namespace

void PrintTo(child_process::output kind, std::ostream* out) {
  *out << (kind == child_process::output::full ? "/dev/full" : "closed");
}
