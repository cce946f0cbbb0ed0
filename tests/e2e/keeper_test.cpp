// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_keep in a real X server, started as the desktop's menu starts it: the
// game's trace kept whole, gzip'd and indexed, nothing of it on standard
// output; closed or killed at any moment, two at once, on a full disk and
// without a folder to keep in; and snake_replay listing, watching and
// checking what is kept.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "programs.h"
#include "square_route.h"
#include "trace_check.h"
#include "x_session.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string gunzipped(const fs::path& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  std::string text;
  if (file == nullptr) return text;
  char buffer[1 << 16];
  int got = 0;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
  gzclose(file);
  return text;
}

// A state folder of the test's own: $XDG_STATE_HOME for the programs.
class kept_games : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/snake_keep_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    home_ = name;
  }
  void TearDown() override {
    fs::permissions(home_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(home_);
  }

  fs::path games() const { return fs::path(home_) / "snake_game" / "games"; }
  std::vector<std::string> environment() const {
    const std::string path = snake_game_path();
    return {"XDG_STATE_HOME=" + home_, "PATH=" + path.substr(0, path.rfind('/')) + ":/usr/bin:/bin"};
  }

  // The keeper as the desktop entry starts it: no terminal, and standard
  // output and error into pipes, as a session's journal takes them.
  std::unique_ptr<child_process> keeper(const std::vector<std::string>& args = {},
                                        const std::vector<std::string>& more_environment = {}) const {
    std::vector<std::string> env = environment();
    env.insert(env.end(), more_environment.begin(), more_environment.end());
    return std::make_unique<child_process>(snake_keep_path(), args, env, child_process::output::pipe);
  }

  // The trace of the game being played, as the keeper has written it so far.
  std::string playing_trace() const {
    for (const auto& entry : fs::directory_iterator(games())) {
      if (entry.path().extension() == ".txt") return read_file(entry.path());
    }
    return "";
  }

  // Waits until the game being played has `ticks` whole ticks kept.
  bool wait_for_ticks(int ticks) const {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(games()) && replay_trace(playing_trace()).ticks >= ticks) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  std::vector<std::string> index_lines() const {
    std::vector<std::string> lines;
    std::ifstream in(fs::path(home_) / "snake_game" / "index.tsv");
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
  }

  // What snake_replay prints with `args`, on this folder's games.
  std::string replay_says(const std::vector<std::string>& args) const {
    child_process p(snake_replay_path(), args, environment(), child_process::output::pipe);
    EXPECT_TRUE(exited_with(p.wait_exit(60s), 0)) << p.err();
    return p.out();
  }

  std::string home_;
};

// The game, as the keeper kept it: its gzip'd file, and its line in the
// index, against what the test's own check of the trace finds.
void expect_kept(const fs::path& games, const std::vector<std::string>& index, const std::string& trace) {
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), '\n') << "the kept trace ends on a whole line";
  const trace_replay replay = replay_trace(trace);
  EXPECT_TRUE(replay.faults.empty()) << replay.faults.front();
  bool found = false;
  for (const std::string& line : index) {
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(line, m, std::regex("([0-9-]+ [0-9:]+)\t([^\t]+)\t(\\w+)\t(\\d+)\t(\\d+)\t(\\w+)\t(\\d+)")))
        << line;
    if (gunzipped(games / m[2].str()) != trace) continue;
    found = true;
    EXPECT_EQ(m[3], "kept") << line;
    EXPECT_EQ(std::stoi(m[4]), replay.foods * 100) << line;
    EXPECT_EQ(std::stoi(m[5]), replay.ticks) << line;
    EXPECT_EQ(m[6], replay.game_over ? "over" : "running") << line;
    EXPECT_EQ(m[2].str().substr(m[2].str().size() - 7), ".txt.gz") << line;
  }
  EXPECT_TRUE(found) << "no game in the index holds the trace";
}

// Steered round the square to its collision, as the desktop's menu starts
// it: the trace kept whole, gzip'd and indexed, nothing on standard output
// or standard error, the game's status passed on.
TEST_F(kept_games, AGamePlayedToItsEndIsKeptWholeGzippedAndIndexed) {
  x_client x;
  auto keep = keeper({}, first_food_at(3, 2));
  const auto window = x.wait_for_window("Hello world!");
  ASSERT_TRUE(window) << keep->err();
  for (int tick = 1; tick < 200; ++tick) {
    ASSERT_TRUE(wait_for_ticks(tick)) << keep->err();
    const std::string trace = playing_trace();
    if (replay_trace(trace).game_over) break;
    x.press_key(*window, arrow_round_the_square(trace));
  }
  const std::string played = playing_trace();
  ASSERT_TRUE(replay_trace(played).game_over);
  x.close_window(*window);
  ASSERT_TRUE(exited_with(keep->wait_exit(30s), 0)) << keep->err();
  EXPECT_EQ(keep->out(), "") << "nothing of the trace on standard output";
  EXPECT_EQ(keep->err(), "");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(games())) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1U);
  EXPECT_EQ(files[0].extension(), ".gz");
  expect_kept(games(), index_lines(), gunzipped(files[0]));
  EXPECT_EQ(gunzipped(files[0]).substr(0, played.size()), played);

  // Listed and ranked, watched and checked from the index.
  const std::string list = replay_says({"--list"});
  EXPECT_NE(list.find("  keeps the rules, game over\n"), std::string::npos) << list;
  const std::string best = replay_says({"--best"});
  EXPECT_NE(best.find("\n   1  "), std::string::npos) << best;
  const std::string checked = replay_says({"--check", "--best", "1"});
  EXPECT_NE(checked.find(": keeps the rules: " + std::to_string(replay_trace(played).ticks) + " ticks"),
            std::string::npos)
      << checked;
}

// Closed or killed at a random moment: the game's file whole up to its last
// line, an index that reads, the game's status passed on.
TEST_F(kept_games, ClosedOrKilledAtAnyMomentLeavesWholeFilesAndAnIndexThatReads) {
  std::mt19937 random{std::random_device{}()};
  const struct {
    const char* name;
    int signal;  // 0: the window closed
    int status;
  } ends[] = {{"closed", 0, 0},
              {"the game killed", SIGKILL, 128 + SIGKILL},
              {"the keeper told to end", SIGTERM, 128 + SIGTERM},
              {"closed", 0, 0},
              {"the game killed", SIGKILL, 128 + SIGKILL}};
  int kept = 0;
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    x_client x;
    auto keep = keeper();
    const auto window = x.wait_for_window("Hello world!");
    ASSERT_TRUE(window) << keep->err();
    ASSERT_TRUE(wait_for_ticks(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1200)(random)));
    if (end.signal == 0) {
      x.close_window(*window);
    } else if (end.signal == SIGKILL) {
      // The game, the keeper's child.
      const std::string children =
          read_file("/proc/" + std::to_string(keep->pid()) + "/task/" + std::to_string(keep->pid()) + "/children");
      ASSERT_FALSE(children.empty());
      kill(std::stoi(children), SIGKILL);
    } else {
      kill(keep->pid(), end.signal);
    }
    ASSERT_TRUE(exited_with(keep->wait_exit(30s), end.status)) << keep->err();
    EXPECT_EQ(keep->out(), "");
    ++kept;
    const std::vector<std::string> index = index_lines();
    ASSERT_EQ(index.size(), static_cast<std::size_t>(kept)) << "every game kept, none lost";
    for (const auto& entry : fs::directory_iterator(games())) {
      const std::string trace = gunzipped(entry.path());
      ASSERT_EQ(entry.path().extension(), ".gz") << entry.path();
      EXPECT_EQ(trace.back(), '\n') << entry.path();
    }
  }
}

// Two games at once, from two windows: each kept, the index loses neither.
TEST_F(kept_games, TwoGamesAtOnceAreBothKept) {
  x_client x;
  auto first = keeper();
  auto second = keeper();
  std::vector<Window> windows;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (windows.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    windows.clear();
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(x.display(), DefaultRootWindow(x.display()), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(x.display(), children[i], &a) != 0 && a.map_state == IsViewable &&
          x.window_title(children[i]) == "Hello world!") {
        windows.push_back(children[i]);
      }
    }
    if (children != nullptr) XFree(children);
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(windows.size(), 2U);
  const auto two_playing = [&] {
    int playing = 0;
    for (const std::string& line : index_lines()) playing += line.find("\tplaying\t") != std::string::npos;
    return playing == 2;
  };
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (!two_playing() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(two_playing());
  std::this_thread::sleep_for(1200ms);  // a few ticks each
  x.close_window(windows[0]);
  x.close_window(windows[1]);
  ASSERT_TRUE(exited_with(first->wait_exit(30s), 0)) << first->err();
  ASSERT_TRUE(exited_with(second->wait_exit(30s), 0)) << second->err();
  const std::vector<std::string> index = index_lines();
  ASSERT_EQ(index.size(), 2U);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(games())) {
    ++files;
    expect_kept(games(), index, gunzipped(entry.path()));
  }
  EXPECT_EQ(files, 2);
}

// A full disk, or no folder to keep in: the game plays all the same, one
// line says that it is not kept, and nothing of the game is left behind. A
// disk with no room is a tmpfs of its own, full (in a mount namespace of
// the keeper's, so root alone can make it); a disk that fills while the
// game is played is a file size limit put on the keeper, not on the game,
// once the game has begun.
TEST_F(kept_games, AFullDiskOrNoFolderLosesOnlyTheKeeping) {
  const std::string no_room = home_ + "/no-room";
  fs::create_directory(no_room);
  std::ofstream(home_ + "/a-file") << "not a folder\n";
  const struct {
    const char* name;
    std::string command;  // the keeper's, in bash
    std::string state_home;
    bool fills = false;  // the limit comes once the game has begun
  } cases[] = {
      {"a disk with no room",
       "exec unshare -m bash -c 'mount -t tmpfs -o size=16k tmpfs \"$XDG_STATE_HOME\" && "
       "head -c 65536 /dev/zero > \"$XDG_STATE_HOME/filler\" 2>/dev/null; exec \"$0\" --tee' \"$0\"",
       no_room},
      {"a disk that fills while the game is played", "exec \"$0\" --tee", home_, true},
      {"no folder", "exec \"$0\" --tee", home_ + "/a-file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.state_home == no_room && getuid() != 0) {
      ADD_FAILURE() << "a tmpfs of its own needs root: run as root, as CI does";
      continue;
    }
    x_client x;
    std::vector<std::string> env = environment();
    env[0] = "XDG_STATE_HOME=" + c.state_home;
    child_process keep("/bin/bash", {"-c", c.command, snake_keep_path()}, env, child_process::output::pipe);
    const auto window = x.wait_for_window("Hello world!");
    ASSERT_TRUE(window) << keep.err();
    if (c.fills) {
      ASSERT_TRUE(wait_for_ticks(3));
      child_process limit("/usr/bin/prlimit", {"--pid", std::to_string(keep.pid()), "--fsize=300"});
      ASSERT_TRUE(exited_with(limit.wait_exit(20s), 0)) << limit.err();
    }
    // Once the keeping is lost, the game plays on: three ticks more.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (keep.err().empty() && std::chrono::steady_clock::now() < deadline) {
      keep.wait_for_bytes(keep.out().size() + 1, 50ms);
    }
    ASSERT_FALSE(keep.err().empty()) << keep.out();
    const std::size_t ticks = static_cast<std::size_t>(replay_trace(keep.out()).ticks);
    ASSERT_TRUE(keep.wait_for_count("SAS ", ticks + 3, 60s)) << keep.out() << keep.err();
    x.close_window(*window);
    ASSERT_TRUE(exited_with(keep.wait_exit(30s), 0)) << keep.err();
    EXPECT_TRUE(std::regex_match(keep.err(), std::regex("snake_keep: the game is not kept: [^\n]+\n"))) << keep.err();
    const trace_replay replay = replay_trace(keep.out());
    EXPECT_TRUE(replay.faults.empty()) << "the trace on standard output, for --tee, is whole";
    EXPECT_TRUE(index_lines().empty());
    if (fs::exists(games())) {
      EXPECT_TRUE(fs::is_empty(games())) << "no part of a game left";
    }
  }
}

// What is kept is watched live: --last follows the game being played, and
// ends once its writer has gone.
TEST_F(kept_games, TheLastGameIsCheckedAsItIsPlayed) {
  x_client x;
  auto keep = keeper();
  const auto window = x.wait_for_window("Hello world!");
  ASSERT_TRUE(window) << keep->err();
  ASSERT_TRUE(wait_for_ticks(1));
  child_process check(snake_replay_path(), {"--check", "--last"}, environment(), child_process::output::pipe);
  ASSERT_TRUE(wait_for_ticks(4));
  x.close_window(*window);
  ASSERT_TRUE(exited_with(keep->wait_exit(30s), 0)) << keep->err();
  ASSERT_TRUE(exited_with(check.wait_exit(30s), 0)) << check.err();
  const std::string said = check.out();
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(said, m, std::regex(": keeps the rules: (\\d+) ticks.*still running when the trace ends")))
      << check.out();
  EXPECT_GE(std::stoi(m[1]), 4) << "read to the game's last tick, past what was there when the check began";
}

}  // namespace
