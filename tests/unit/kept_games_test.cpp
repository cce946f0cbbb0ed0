// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The kept games' index: written whole and read back, read as hostile input,
// and which games stay when the newest and the best are kept.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kept_games.h"

namespace {

// Checks the index of kept games with records built by hand, so that each expected order or count
// follows from the scores, ticks and times given here. The tests that touch files each get a
// temporary folder, where an index is written through the library or as raw text and then read
// back. The others pass lists of games straight to the ranking and pruning functions and compare
// the file names that come out, since each game's name is unique within its list.
kept_game game(const std::string& start, int score, kept_game::state verdict = kept_game::state::keeps_rules,
               int ticks = 50) {
  kept_game g;
  g.start = "2027-01-0" + start;
  g.file = "game-";
  // The name is made of the start's digits alone: "2 10:00:01" gives the start "2027-01-02
  // 10:00:01" and the file "game-20270102100001.txt.gz". Two games of the same second would share
  // a name.
  for (const char c : g.start) {
    if (c >= '0' && c <= '9') g.file += c;
  }
  g.file += ".txt.gz";
  g.verdict = verdict;
  g.score = score;
  g.ticks = ticks;
  g.game_over = verdict != kept_game::state::playing;
  return g;
}

std::vector<std::string> files_of(const std::vector<kept_game>& games) {
  std::vector<std::string> files;
  files.reserve(games.size());
  for (const kept_game& g : games) files.push_back(g.file);
  return files;
}

class index_folder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, not a pointer to a literal, because mkdtemp() puts the folder's real name
    // over the X's in place.
    char name[] = "/tmp/kept_games_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // test reads it. Binary mode writes line ends exactly as given.
  void write_raw(const std::string& text) const { std::ofstream(folder_ + "/index.tsv", std::ios::binary) << text; }

  std::string folder_;
};

TEST_F(index_folder, WritesWholeAndReadsBackEveryField) {
  EXPECT_TRUE(read_index(folder_).games.empty()) << "no index yet is an empty one";
  std::vector<kept_game> games = {game("2 10:00:01", 300), game("2 10:05:00", 0, kept_game::state::playing),
                                  game("2 10:06:00", 700, kept_game::state::breaks_rules, 99)};
  games[1].pid = 4242;
  games[1].game_over = false;
  std::string why;
  ASSERT_TRUE(write_index(folder_, games, why)) << why;
  const index_reading r = read_index(folder_);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(r.faults.empty()) << r.faults.front();
  ASSERT_EQ(r.games.size(), 3U);
  for (std::size_t i = 0; i < games.size(); ++i) {
    EXPECT_EQ(r.games[i].start, games[i].start);
    EXPECT_EQ(r.games[i].file, games[i].file);
    EXPECT_EQ(r.games[i].verdict, games[i].verdict);
    EXPECT_EQ(r.games[i].score, games[i].score);
    EXPECT_EQ(r.games[i].ticks, games[i].ticks);
    EXPECT_EQ(r.games[i].game_over, games[i].game_over);
    EXPECT_EQ(r.games[i].pid, games[i].pid);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/index.tsv.new")) << "the new index was put in place";
}

TEST_F(index_folder, AnIndexThatCannotBeWrittenLeavesTheOldOneAsItWas) {
  std::string why;
  ASSERT_TRUE(write_index(folder_, {game("2 10:00:01", 300)}, why));
  // A directory cannot be opened for writing even by root, whom a file's missing write permission
  // would not stop.
  std::filesystem::create_directory(folder_ + "/index.tsv.new");  // in the way of the new index
  EXPECT_FALSE(write_index(folder_, {game("2 10:00:01", 300), game("2 11:00:00", 100)}, why));
  EXPECT_NE(why.find("index.tsv.new"), std::string::npos) << why;
  // The refused write held two games, so a count of one shows that the first index is still there.
  EXPECT_EQ(read_index(folder_).games.size(), 1U);
}

TEST_F(index_folder, HostileLinesAreSkippedWithTheirNumberAndReason) {
  const std::string good = "2027-01-02 10:00:01\tgame.txt.gz\tkept\t300\t50\tover\t0";
  write_raw("# a comment\n" + good + "\n" +
            "2027-01-02 10:00:02\t../../etc/passwd\tkept\t300\t50\tover\t0\n"
            "2027-01-02 10:00:03\t.hidden\tkept\t300\t50\tover\t0\n"
            "2027-01-02 10:00:04\tgame2.txt\tkept\t-5\t50\tover\t0\n"
            "2027-01-02 10:00:05\tgame3.txt\tgood\t300\t50\tover\t0\n"
            "2027-01-02\tgame4.txt\tkept\t300\t50\tover\t0\n"
            "only three\tfields\there\n" +
            std::string(10000, 'x') + "\n" + good + "\r\n" + good);
  const index_reading r = read_index(folder_);
  ASSERT_EQ(r.games.size(), 2U) << "the good lines, the one without its newline too";
  const std::vector<std::string> expected = {"index.tsv:3: expected a file name in games/",
                                             "index.tsv:4: expected a file name in games/",
                                             "index.tsv:5: expected a score",
                                             "index.tsv:6: expected a state",
                                             "index.tsv:7: expected a start",
                                             "index.tsv:8: expected 7 fields",
                                             "index.tsv:9: expected a line of at most",
                                             "index.tsv:10: expected a process number"};
  // The sizes must match before the loop, which indexes both lists.
  ASSERT_EQ(r.faults.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // rfind() from position 0 can match only at the start, so this compares the beginning and
    // leaves the rest of the reason free.
    EXPECT_EQ(r.faults[i].rfind(expected[i], 0), 0U) << r.faults[i];
  }
}

// A game noted as played by a keeper that is gone is judged by its trace,
// up to its last whole line; one whose trace is lost is no longer kept;
// one whose keeper runs stays as it is.
TEST_F(index_folder, GamesWhoseKeeperIsGoneAreSettledByTheirTraces) {
  std::filesystem::create_directory(folder_ + "/games");
  const std::string two_ticks =
      "num: 10num_2: 5\n"
      "snaik: x=2, y=2\n\n-------------------------------\nsnaik: x=2, y=3\nTEST: 0\nSAS 0\n"
      "snaik: x=2, y=3\n\n-------------------------------\nsnaik: x=2, y=4\nTEST: 0\nSAS 0\n";
  std::ofstream(folder_ + "/games/gone.txt") << two_ticks << "snaik: x=2, y=4\n\n---";  // cut inside a line
  pid_t child = fork();
  // _exit() skips exit handlers and the flushing of output buffers copied from the parent, so the
  // child leaves no trace in the test's own report.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an ended child still holds its process number as a zombie and could
  // pass for a running keeper.
  waitpid(child, nullptr, 0);  // a process number no keeper has any more
  std::vector<kept_game> games = {game("2 10:00:00", 0, kept_game::state::playing),
                                  game("2 10:01:00", 0, kept_game::state::playing),
                                  game("2 10:02:00", 0, kept_game::state::playing)};
  games[0].file = "gone.txt";
  games[0].pid = child;
  // No file of this name is created in the games folder, which makes its trace the lost one.
  games[1].file = "lost.txt";
  games[1].pid = child;
  games[2].pid = getpid();  // still running
  // Copied before the call, because the lost game is dropped from the list and the running one
  // moves from index 2 to index 1.
  const std::string running = games[2].file;
  settle_stale(games, folder_);
  ASSERT_EQ(files_of(games), (std::vector<std::string>{"gone.txt", running}));
  EXPECT_EQ(games[0].verdict, kept_game::state::keeps_rules) << "judged up to its last whole line";
  // The helper gave this game 50 ticks, so 2 must come from the two whole blocks of its trace.
  EXPECT_EQ(games[0].ticks, 2);
  EXPECT_EQ(games[1].verdict, kept_game::state::playing);
}

TEST(kept_games, TheBestKeepTheRulesByScoreThenFewerTicksThenTheEarlier) {
  // Three games tie on 300: index 2 and index 4 beat index 0 with 60 ticks against 80, and index 2
  // started before index 4. Index 5 follows with 100. The 900 and the 500 are left out by their
  // state, though both would lead on score.
  const std::vector<kept_game> games = {game("2 10:00:00", 300, kept_game::state::keeps_rules, 80),
                                        game("2 10:01:00", 900, kept_game::state::breaks_rules),
                                        game("2 10:02:00", 300, kept_game::state::keeps_rules, 60),
                                        game("2 10:03:00", 500, kept_game::state::playing),
                                        game("2 10:04:00", 300, kept_game::state::keeps_rules, 60),
                                        game("2 10:05:00", 100)};
  EXPECT_EQ(files_of(best_of(games, 10)),
            (std::vector<std::string>{games[2].file, games[4].file, games[0].file, games[5].file}))
      << "a forged game that breaks the rules, or one still played, never ranks";
  EXPECT_EQ(best_of(games, 2).size(), 2U);
}

TEST(kept_games, TheNewestAndTheBestStayAndThosePlayedToo) {
  std::vector<kept_game> games;
  // Index i holds minute i + 10, and scores rise with time except for the 5000 at index 5. That
  // one game is among the best without being among the newest.
  for (int minute = 10; minute < 40; ++minute) {
    games.push_back(game("2 10:" + std::to_string(minute) + ":00", minute == 15 ? 5000 : minute * 10));
  }
  games[12].verdict = kept_game::state::playing;  // a game in another window
  games[13].verdict = kept_game::state::breaks_rules;
  // The highest score of all, so this game would show up among the best if its verdict were
  // overlooked.
  games[13].score = 9000;
  const std::vector<kept_game> kept = kept_of(games, 5, 3);
  // The five newest (minutes 35 to 39), the three best that keep the rules
  // (5000 at minute 15, then minutes 39 and 38, already among the newest),
  // and the one being played; in the index's order.
  std::vector<std::string> expected = {games[5].file, games[12].file};
  // Indices 28 and 29 qualify both as newest and as best, yet each is expected once.
  for (int i = 25; i < 30; ++i) expected.push_back(games[static_cast<std::size_t>(i)].file);
  EXPECT_EQ(files_of(kept), expected);
  // With 100 newest allowed, even the game that breaks the rules stays: the verdict counts for the
  // best, not for the newest.
  EXPECT_EQ(kept_of(games, 100, 10).size(), games.size()) << "fewer games than the numbers: all stay";
  // With no newest and one best, index 5 takes the only place, and index 12 stays on top of it
  // because it is still being played.
  EXPECT_EQ(files_of(kept_of(games, 0, 1)), (std::vector<std::string>{games[5].file, games[12].file}));
}

// NOLINTBEGIN(concurrency-mt-unsafe): the test's one thread
TEST(kept_games, StateFolderFollowsXdgStateHome) {
  std::string why;
  setenv("XDG_STATE_HOME", "/somewhere/state", 1);
  EXPECT_EQ(state_folder(why), "/somewhere/state/snake_game");
  setenv("XDG_STATE_HOME", "relative/state", 1);  // not absolute: not used, as the XDG convention says
  // HOME is set to a fixed path so that the expected fallback does not depend on who runs the
  // test.
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(state_folder(why), "/home/player/.local/state/snake_game");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(state_folder(why), "/home/player/.local/state/snake_game");
}
// NOLINTEND(concurrency-mt-unsafe)

}  // namespace
