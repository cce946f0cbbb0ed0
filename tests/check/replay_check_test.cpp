// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The real snake_replay --check, no window: a game played through the rules
// library, whole, cut, broken and buried in hostile bytes, read from a file
// and from standard input; and the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "child_process.h"
#include "game_player.h"
#include "game_setup.h"
#include "programs.h"
#include "trace_check.h"

using namespace std::chrono_literals;

namespace {

// The most memory a check may hold, whatever it reads: far less than the
// largest input below, with room for the sanitizers' own.
constexpr long most_rss_kib = 64L * 1024;

// The outcome of one finished child, taken by value so that the tests can compare it after the
// process object is gone.
struct run {
  // Stays empty after a timeout or a death by signal, so comparing it with any expected number
  // fails in those cases too.
  std::optional<int> status;  // the exit status, if it ended by itself in time
  std::string out, err;
  long rss_kib = 0;
};

// snake_replay with `args`, or with `args` and standard input from `input`.
run replay(const std::vector<std::string>& args, const std::string& input = "") {
  std::unique_ptr<child_process> p;
  // It is the path that is tested here, not the file's content: an empty file still reaches the
  // program as standard input.
  if (input.empty()) {
    p = std::make_unique<child_process>(snake_replay_path(), args, std::vector<std::string>{},
                                        child_process::output::pipe);
  } else {
    // After -c and its script, sh takes the next argument as $0 and the rest as "$@", so the
    // arguments pass through unsplit. The input's path travels in the environment, where the shell
    // does not parse it as script. With exec the shell becomes snake_replay, so the status waited
    // for is the program's own.
    std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" < \"$INPUT\"", snake_replay_path()};
    shell.insert(shell.end(), args.begin(), args.end());
    p = std::make_unique<child_process>("/bin/sh", shell, std::vector<std::string>{"INPUT=" + input},
                                        child_process::output::pipe);
  }
  // The wait comes before out(), err() and the peak are read, so that they describe the whole run.
  const std::optional<int> status = p->wait_exit(120s);
  run r{std::nullopt, p->out(), p->err(), p->peak_rss_kib().value_or(0)};
  if (status && WIFEXITED(*status)) r.status = WEXITSTATUS(*status);
  return r;
}

// The offset of the `n`-th (from 0) line of `text` that begins with `start`.
std::size_t nth_line(const std::string& text, const std::string& start, int n) {
  // `at` moves from one line start to the next, so `start` is never matched in the middle of a
  // line. The text must end with a newline, because the step is the position of the next newline
  // plus one.
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    // The && lets `n` count down on matching lines alone: with n = 1 the first match lowers it to
    // 0 and the second is returned.
    if (text.compare(at, start.size(), start) == 0 && n-- == 0) return at;
  }
  return std::string::npos;
}

// A folder of its own for each test's files.
class check_files : public ::testing::Test {
 protected:
  // mkdtemp() writes the folder's final name over the X's, so `name` has to be a writable array.
  // The path is kept in `dir_` once the folder exists.
  void SetUp() override {
    char name[] = "/tmp/snake_replay_test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Binary mode keeps carriage returns and NUL bytes as given. The stream is a temporary, closed
  // at the end of its statement, so the file is complete before its path goes to a child process.
  std::string file(const std::string& name, const std::string& content) const {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::string dir_;
};

// A game played through the rules library to its end, with what the game
// itself knows of it.
struct recorded_game {
  std::string trace;
  int ticks, score;
  bool over;
};

// Plays in this process, through the game's own state. `score` and `play` are that state rather
// than part of the player's result, and are read before release_body() ends the use of the game.
recorded_game record_game(bool collide) {
  start_empty_game();
  const played_trace played = play_traced_game(3000, 11, collide);
  recorded_game game{played.trace, played.ticks, score, !play};
  release_body();
  return game;
}

// Checks the exact text of both output forms against the counts the game itself kept, then the
// verdict on a trace that stops early.
TEST_F(check_files, AGameThatKeepsTheRulesIsSaidInOneLineOrJsonFromAFileOrStandardInput) {
  const recorded_game game = record_game(true);
  ASSERT_TRUE(game.over);
  const std::string path = file("game.txt", game.trace);
  // A food is worth 100 points, so a score of 700 is expected to be told as 7 foods.
  const std::string counts = std::to_string(game.ticks) + " ticks, " + std::to_string(game.score / 100) +
                             " foods, score " + std::to_string(game.score);
  const run plain = replay({"--check", path});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out,
            path + ": keeps the rules: " + counts + ", game over at tick " + std::to_string(game.ticks) + "\n");
  const run piped = replay({"--check", "--json", "-"}, path);
  EXPECT_EQ(piped.status, 0) << piped.err;
  // The played game is expected to hold one key for each tick, hence the tick count under "keys"
  // as well.
  EXPECT_EQ(piped.out, "{\"keeps_rules\": true, \"ticks\": " + std::to_string(game.ticks) + ", \"foods\": " +
                           std::to_string(game.score / 100) + ", \"score\": " + std::to_string(game.score) +
                           ", \"game_over\": true, \"keys\": " + std::to_string(game.ticks) + ", \"fault\": null}\n");
  EXPECT_EQ(piped.err, "");

  // Ended between two lines of a tick: its whole ticks, still running.
  const std::size_t cut = game.trace.find("\n-------------------------------\n", game.trace.size() / 2) + 1;
  // The cut falls just after the newline that precedes a dashed line, so the part ends with a
  // whole line. A cut inside a line would be a fault, as the CutInsideALine case shows.
  const std::string part = game.trace.substr(0, cut);
  // The loop's step does the counting. With three "SAS " lines, the searches for 0, 1 and 2
  // succeed, the search for 3 gives npos, and the count stands at 3.
  int whole_ticks = 0;
  for (std::size_t at = nth_line(part, "SAS ", 0); at != std::string::npos;
       at = nth_line(part, "SAS ", ++whole_ticks)) {
  }
  const run running = replay({"--check", "-"}, file("part.txt", part));
  EXPECT_EQ(running.status, 0) << running.err;
  // rfind() with position 0 can match at the very start alone, which makes this a test of the
  // prefix.
  EXPECT_EQ(running.out.rfind("(standard input): keeps the rules: " + std::to_string(whole_ticks) + " ticks, ", 0), 0U)
      << running.out;
  EXPECT_NE(running.out.find(", still running when the trace ends\n"), std::string::npos) << running.out;
}

// A trace broken or buried in hostile bytes: made from the game's own, or
// written straight to a file (for the large ones, which are never held).
struct hostile_case {
  const char* name;
  std::function<std::string(const std::string& trace)> make;  // the input's bytes
  std::function<std::size_t(const std::string& trace)> line;  // where the fault is (0: anywhere)
  const char* kind;                                           // the JSON verdict's fault.kind ("": any)
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const hostile_case& c, std::ostream* out) { *out << c.name; }

// `at` must be the start of a line. The old line goes together with its newline, so `line` has to
// bring its own or it would run into the next one. `text` is a copy, and the caller's trace stays
// whole.
std::string replaced_line(std::string text, std::size_t at, const std::string& line) {
  return text.replace(at, text.find('\n', at) + 1 - at, line);
}

// The first "ID: " line in the trace's second half whose segment has shown
// its ID before.
std::size_t known_id_line(const std::string& trace) {
  for (std::size_t at = trace.find("\nID: ", trace.size() / 2) + 1; at != 0; at = trace.find("\nID: ", at) + 1) {
    const std::string id = trace.substr(at + 4, trace.find('\n', at) - at - 4);
    const std::string before = trace.substr(0, at);
    if (before.find("ID: " + id + "\n") != std::string::npos ||
        before.find("TEST: " + id + "\n") != std::string::npos) {
      return at;
    }
  }
  return std::string::npos;
}

// The first tick (from 0) whose move is not the one before it: a turn.
int first_turn(const std::string& trace) {
  const auto head = [&](int n) {
    const std::size_t at = nth_line(trace, "snaik: ", n);
    return trace.substr(at, trace.find('\n', at) - at);
  };
  const auto cell = [](const std::string& line) {
    int col = 0;
    int row = 0;
    std::sscanf(line.c_str(), "snaik: x=%d, y=%d", &col, &row);
    return std::pair{row, col};
  };
  std::pair<int, int> last_step{1, 0};  // a new game heads up
  for (int tick = 0;; ++tick) {
    const auto [row0, col0] = cell(head(2 * tick));
    const auto [row1, col1] = cell(head(2 * tick + 1));
    const std::pair<int, int> step{(row1 - row0 + 17) % 16 - 1, (col1 - col0 + 17) % 16 - 1};
    if (step != last_step) return tick;
    last_step = step;
  }
}

const hostile_case hostile_cases[] = {
    {"Empty", [](const std::string&) { return std::string(); }, [](const std::string&) { return 1; }, "no_game"},
    {"BinaryJunk",
     [](const std::string&) {
       std::mt19937 random(29);
       std::string junk(1 << 20, '\0');
       for (char& c : junk) c = static_cast<char>(random());
       return junk;
     },
     [](const std::string&) { return 0; }, ""},
    {"NulBytesInALine",
     [](const std::string& t) { return replaced_line(t, nth_line(t, "snaik: ", 0), std::string("snaik\0x=2\n", 10)); },
     [](const std::string& t) { return line_at(t, nth_line(t, "snaik: ", 0)); }, "shift"},
    {"CrlfLineEnds", [](const std::string& t) { return std::regex_replace(t, std::regex("\n"), "\r\n"); },
     [](const std::string&) { return 1; }, "crlf"},
    {"CutInsideALine", [](const std::string& t) { return t.substr(0, t.size() - 3); },
     [](const std::string& t) { return line_at(t, t.size() - 3); }, "cut_short"},
    {"TwoGamesRunTogether", [](const std::string& t) { return t + t; },
     [](const std::string& t) { return line_at(t, t.size()); }, "after_end"},
    {"AnEditedId", [](const std::string& t) { return replaced_line(t, nth_line(t, "ID: ", 1), "ID: 0xdead\n"); },
     [](const std::string& t) { return line_at(t, nth_line(t, "ID: ", 1)); }, "id"},
    {"AWrongFood", [](const std::string& t) { return replaced_line(t, nth_line(t, "num: ", 1), "num: 7num_2: 99\n"); },
     [](const std::string& t) { return line_at(t, nth_line(t, "num: ", 1)); }, "food"},
    {"AWrongMove",
     [](const std::string& t) { return replaced_line(t, nth_line(t, "snaik: ", 9), "snaik: x=9, y=9\n"); },
     [](const std::string& t) { return line_at(t, nth_line(t, "snaik: ", 9)); }, "move"},
    {"AMealLeftOut",  // the score would be 100 short
     [](const std::string& t) {
       const std::size_t at = nth_line(t, "num: ", 1);
       return std::string(t).erase(at, t.find('\n', at) + 1 - at);
     },
     [](const std::string& t) { return line_at(t, nth_line(t, "num: ", 1)); }, "food"},
    {"AMealMadeUp",  // the score would be 100 over
     [](const std::string& t) { return std::string(t).insert(nth_line(t, "SAS ", 2), "num: 0num_2: 0\n"); },
     [](const std::string& t) { return line_at(t, nth_line(t, "SAS ", 2)); }, "food"},
    {"ASegmentsIdChangedForGood",  // from mid-game on, every line that shows one segment's ID shows another
     [](const std::string& t) {
       const std::size_t at = known_id_line(t);
       const std::string id = t.substr(at + 4, t.find('\n', at) - at - 4);
       std::string changed = t.substr(0, at);
       for (std::size_t from = at, found = 0; from < t.size(); from = found + 1) {
         found = t.find('\n', from);
         const std::string line = t.substr(from, found - from);
         const bool shows = line == "ID: " + id || line == "TEST: " + id;
         changed += (shows ? line.substr(0, line.find(' ') + 1) + "0xfeedface" : line) + "\n";
       }
       return changed;
     },
     [](const std::string& t) { return line_at(t, known_id_line(t)); }, "id"},
    {"ATurnWithoutItsKey",  // one more turn than arrow keys: the key that made the first turn left out
     [](const std::string& t) {
       const std::size_t tick = nth_line(t, "snaik: ", first_turn(t) * 2);
       const std::size_t key = t.rfind("goal_direction: ", tick);
       return std::string(t).erase(key, tick - key);
     },
     [](const std::string& t) {
       const std::size_t tick = nth_line(t, "snaik: ", first_turn(t) * 2);
       return line_at(t, nth_line(t, "snaik: ", first_turn(t) * 2 + 1)) -
              (line_at(t, tick) - line_at(t, t.rfind("goal_direction: ", tick)));
     },
     "move"},
    {"EveryKeysGoalSaysDown",
     [](const std::string& t) {
       return std::regex_replace(t, std::regex("goal_direction: [0-3]"), "goal_direction: 1");
     },
     [](const std::string& t) { return line_at(t, nth_line(t, "goal_direction: ", 0)); }, "goal"},
    {"AMissingCollision",
     [](const std::string& t) {
       const std::size_t at = nth_line(t, "GAME OWER!!!", 0);
       return std::string(t).erase(at, t.find('\n', nth_line(t, "head x: ", 0)) + 1 - at);
     },
     [](const std::string& t) { return line_at(t, nth_line(t, "GAME OWER!!!", 0)); }, "collision"},
};

class hostile_trace : public check_files, public ::testing::WithParamInterface<hostile_case> {};

TEST_P(hostile_trace, IsAFaultWithItsLineAndReasonInBoundedMemory) {
  const recorded_game game = record_game(true);
  const hostile_case& c = GetParam();
  const std::string path = file("trace.txt", c.make(game.trace));
  const std::size_t line = c.line(game.trace);
  const run plain = replay({"--check", path});
  ASSERT_EQ(plain.status, 1) << plain.out << plain.err;
  const std::regex verdict(std::regex_replace(path, std::regex("[.]"), "[.]") + ":([0-9]+): (.*)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(plain.out, m, verdict)) << plain.out;
  if (line != 0) {
    EXPECT_EQ(std::stoul(m[1]), line) << m[2];
  }
  for (const char ch : m[2].str()) ASSERT_TRUE(ch >= 0x20 && ch < 0x7F) << "a reason in printable ASCII: " << m[2];
  EXPECT_EQ(plain.err, "");
  EXPECT_LT(plain.rss_kib, most_rss_kib);

  const run piped = replay({"--json", "--check", "-"}, path);
  ASSERT_EQ(piped.status, 1) << piped.out << piped.err;
  EXPECT_EQ(piped.out.rfind("{\"keeps_rules\": false, ", 0), 0U) << piped.out;
  const std::string kind = *c.kind != '\0' ? std::string(c.kind) : std::string();
  EXPECT_NE(piped.out.find("\"fault\": {\"line\": " + m[1].str() + ", \"kind\": \"" + kind), std::string::npos)
      << piped.out;
}

INSTANTIATE_TEST_SUITE_P(Traces, hostile_trace, ::testing::ValuesIn(hostile_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bytes `next()` gives, until it gives none, gzip'd as gzip(1) writes
// them, never held whole.
std::string gzipped(const std::function<std::string_view()>& next) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out;
  char buffer[1 << 16];
  for (bool last = false; !last;) {
    const std::string_view in = next();
    last = in.empty();
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): zlib reads, never writes
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

std::string gzipped(const std::string& text) {
  bool given = false;
  return gzipped([&] { return std::exchange(given, true) ? std::string_view() : std::string_view(text); });
}

// A gzip'd trace is read as it comes, unpacked, from a file or standard
// input: the same verdict as the plain trace's. Damaged or cut gzip data
// cannot be read; a trace that unpacks to a line without end is a fault
// at once, read in bounded memory.
TEST_F(check_files, AGzippedTraceIsUnpackedAsItComes) {
  const recorded_game game = record_game(true);
  const std::string plain = file("game.txt", game.trace);
  const std::string broken_trace = replaced_line(game.trace, nth_line(game.trace, "snaik: ", 9), "snaik: x=9, y=9\n");
  const std::string packed = gzipped(game.trace);
  const std::size_t half = game.trace.size() / 2;
  // One megabyte of the line at a time, the same buffer each time: the
  // test holds no more than that (a sanitizer's build keeps what is freed
  // a while, and a child begins with the test's memory).
  int megabytes = 0;
  const std::string megabyte(1 << 20, 'x');
  const std::string bomb = gzipped([&]() -> std::string_view {
    if (megabytes++ == 0) return "num: 1num_2: 2\n";
    return megabytes <= 201 ? std::string_view(megabyte) : std::string_view();
  });
  const auto verdict_of = [](const run& r) { return r.out.substr(r.out.find(':')); };
  const run expected = replay({"--check", plain});
  ASSERT_EQ(expected.status, 0) << expected.out;
  const run expected_broken = replay({"--check", file("broken.txt", broken_trace)});
  ASSERT_EQ(expected_broken.status, 1) << expected_broken.out;
  const struct {
    const char* name;
    std::string bytes;
    int status;
    std::string said;  // the verdict after the name, or a part of standard error
  } cases[] = {
      {"a whole game", packed, 0, verdict_of(expected)},
      {"in two parts, as cat joins two files", gzipped(game.trace.substr(0, half)) + gzipped(game.trace.substr(half)),
       0, verdict_of(expected)},
      {"a broken game", gzipped(broken_trace), 1, verdict_of(expected_broken)},
      {"cut short", packed.substr(0, packed.size() / 2), 2, "gzip data cut short"},
      {"damaged", std::string(packed).replace(packed.size() / 2, 4, "\xde\xad\xbe\xef"), 2, "gzip data"},
      {"with other bytes after it", packed + "junk", 2, "no gzip data after"},
      {"a small file that unpacks to 200 MB of one line", bomb, 1, ":2: expected a line of at most 64 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = file("trace.gz", c.bytes);
    for (const bool piped : {false, true}) {
      const run r = piped ? replay({"--check", "-"}, path) : replay({"--check", path});
      EXPECT_EQ(r.status, c.status) << r.out << r.err;
      if (c.status == 2) {
        EXPECT_EQ(
            r.err.rfind("snake_replay: cannot read " + (piped ? std::string("(standard input)") : path) + ": ", 0), 0U)
            << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
      } else {
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        EXPECT_LT(r.rss_kib, most_rss_kib);
      }
    }
  }
}

TEST_F(check_files, ALineOf100MBIsAFaultAtOnceAndNeverHeld) {
  const std::string path = dir_ + "/long.txt";
  {
    // The inner block closes the stream, which flushes the file before a child reads it. Writing
    // block by block keeps the long line out of this process's memory too.
    std::ofstream out(path, std::ios::binary);
    out << "num: 3num_2: 4\n";
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) out << block;
    out << "\n";
  }
  for (const bool piped : {false, true}) {
    const run r = piped ? replay({"--check", "-"}, path) : replay({"--check", path});
    ASSERT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(":2: expected a line of at most 64 bytes"), std::string::npos) << r.out;
    EXPECT_LT(r.rss_kib, most_rss_kib) << (piped ? "standard input, read to its end" : "a file");
  }
}

TEST_F(check_files, AFileThatCannotBeReadIsStatusTwo) {
  // One path does not exist; the other is the folder itself, which exists but has no bytes to read
  // as a file.
  for (const std::string& path : {dir_ + "/none.txt", dir_}) {
    const run r = replay({"--check", path});
    EXPECT_EQ(r.status, 2) << path;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("snake_replay: cannot read " + path + ": ", 0), 0U) << r.err;
  }
}

// A name as a message shows it: no byte of it can move the cursor, clear
// the terminal or begin a line that reads as a verdict of its own.
TEST_F(check_files, AHostileFileNameIsShownWithItsControlCharactersEscaped) {
  const recorded_game game = record_game(false);
  const std::string name =
      "game\x1b[2J\x9b"
      "1m\xc2\x9b"
      "2\nx: keeps the rules: 1 tick, \xc3\xa9t\xc3\xa9\\.txt";
  const std::string shown =
      "game\\x1b[2J\\x9b"
      "1m\\xc2\\x9b"
      "2\\x0ax: keeps the rules: 1 tick, \xc3\xa9t\xc3\xa9\\\\.txt";
  const std::string path = file(name, game.trace);
  const std::string shown_path = dir_ + "/" + shown;
  const run kept = replay({"--check", path});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.out.rfind(shown_path + ": keeps the rules: ", 0), 0U) << kept.out;
  const run broken = replay({"--check", file(name, game.trace + "x\n")});
  EXPECT_EQ(broken.status, 1) << broken.err;
  EXPECT_EQ(broken.out.rfind(shown_path + ":", 0), 0U) << broken.out;
  const run missing = replay({"--check", path + "\n"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("snake_replay: cannot read " + shown_path + "\\x0a: ", 0), 0U) << missing.err;
  for (const run& r : {kept, broken, missing}) {
    const std::string said = r.out + r.err;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
  }
}

// A writer that goes on after the checker has found its fault (a game, a
// tee) is never cut off: the rest of standard input is read to its end.
TEST_F(check_files, AWriterThatOutlivesTheVerdictIsNeverCutOff) {
  const recorded_game game = record_game(false);
  const std::string broken = file("broken.txt", "snaik: x=2, y=2\n" + game.trace);
  // Four megabytes more once the verdict is out: far more than a pipe holds.
  const std::string writer = "{ cat \"$1\"; while [ ! -s \"$2\" ]; do sleep 0.01; done; head -c 4000000 /dev/zero; }";
  child_process pipeline("/bin/bash",
                         {"-c", writer + " | \"$0\" --check - > \"$2\"; echo \"${PIPESTATUS[*]}\"", snake_replay_path(),
                          broken, dir_ + "/verdict.txt"},
                         {}, child_process::output::pipe);
  ASSERT_TRUE(pipeline.wait_exit(120s));
  EXPECT_EQ(pipeline.out(), "0 1\n") << "the writer's status, then the checker's: " << pipeline.err();
  std::ifstream verdict(dir_ + "/verdict.txt");
  const std::string said{std::istreambuf_iterator<char>(verdict), std::istreambuf_iterator<char>()};
  EXPECT_EQ(said.rfind("(standard input):1: ", 0), 0U) << said;
}

// Without --check: what cannot be read, or no display, is said before any
// window opens, each with a status of its own.
TEST_F(check_files, TheWindowsStatusesBeforeAnyWindowOpens) {
  const recorded_game game = record_game(false);
  const run folder = replay({dir_});
  EXPECT_EQ(folder.status, 2);
  EXPECT_EQ(folder.err, "snake_replay: cannot read " + dir_ + ": Is a directory\n");
  const run missing = replay({dir_ + "/none.txt"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err.rfind("snake_replay: cannot read " + dir_ + "/none.txt: ", 0), 0U) << missing.err;
  child_process no_display(snake_replay_path(), {file("game.txt", game.trace)}, {"DISPLAY="},
                           child_process::output::pipe);
  const std::optional<int> status = no_display.wait_exit(60s);
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 3);
  EXPECT_EQ(no_display.err().rfind("snake_replay: no window: ", 0), 0U) << no_display.err();
}

// --link makes the link to the browser's watch view, on the site --site
// names; the link, whole or its fragment, is the same game again.
TEST_F(check_files, ALinkMadeOfAGameIsTheSameGameOpenedAgain) {
  const recorded_game game = record_game(true);
  const std::string path = file("game.txt", game.trace);
  const run made = replay({"--link", "--site", "https://games.example.net/snake", path});
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(made.out.rfind("https://games.example.net/snake/watch.html#", 0), 0U) << made.out;
  ASSERT_EQ(std::count(made.out.begin(), made.out.end(), '\n'), 1);
  const std::string link = made.out.substr(0, made.out.size() - 1);
  const std::string fragment = link.substr(link.find('#'));
  const std::string counts = std::to_string(game.ticks) + " ticks, " + std::to_string(game.score / 100) +
                             " foods, score " + std::to_string(game.score) + ", game over at tick " +
                             std::to_string(game.ticks) + "\n";
  for (const std::string& given : {link, fragment}) {
    const run opened = replay({"--check", given});
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, "(link): keeps the rules: " + counts) << given;
  }
  EXPECT_EQ(replay({"--link", path}).out.rfind(SNAKE_SITE "watch.html#", 0), 0U) << "the site set at build time";
  const run cut = replay({"--check", link.substr(0, link.size() - 3)});
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err.rfind("snake_replay: the link is refused: ", 0), 0U) << cut.err;
  const run broken = replay({"--link", file("broken.txt", "snaik: x=1, y=1\n")});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("broken.txt: "), std::string::npos) << broken.err;
}

// The kept games' index is a file a player may edit: a game ranks among the
// best only if its trace keeps the rules with the score the index gives.
TEST_F(check_files, AForgedGameKeptByHandNeverRanks) {
  const recorded_game game = record_game(true);
  std::filesystem::create_directories(dir_ + "/snake_game/games");
  file("snake_game/games/real.txt", game.trace);
  file("snake_game/games/forged.txt",
       replaced_line(game.trace, nth_line(game.trace, "snaik: ", 9), "snaik: x=9, y=9\n"));
  file("snake_game/games/boasted.txt", game.trace);
  const std::string score = std::to_string(game.score);
  const std::string ticks = std::to_string(game.ticks);
  file("snake_game/index.tsv", "2027-01-02 10:00:00\treal.txt\tkept\t" + score + "\t" + ticks + "\tover\t0\n" +
                                   "2027-01-02 10:01:00\tforged.txt\tkept\t99900\t" + ticks + "\tover\t0\n" +
                                   "2027-01-02 10:02:00\tboasted.txt\tkept\t" + std::to_string(game.score + 100) +
                                   "\t" + ticks + "\tover\t0\n");
  const auto with_state = [&](const std::vector<std::string>& args) {
    child_process p(snake_replay_path(), args, {"XDG_STATE_HOME=" + dir_}, child_process::output::pipe);
    EXPECT_TRUE(p.wait_exit(60s));
    return std::pair{p.out(), p.err()};
  };
  const auto [best, said] = with_state({"--best"});
  EXPECT_EQ(best, "rank  score  ticks  started\n   1  " + std::string(5 - score.size(), ' ') + score + "  " +
                      std::string(5 - ticks.size(), ' ') + ticks + "  2027-01-02 10:00:00\n");
  EXPECT_NE(said.find("forged.txt: its trace does not keep the rules"), std::string::npos) << said;
  EXPECT_NE(said.find("boasted.txt: its trace does not keep the rules"), std::string::npos) << said;
  EXPECT_NE(with_state({"--check", "--best", "1"}).first.find("/real.txt: keeps the rules"), std::string::npos);
  EXPECT_NE(with_state({"--check", "--best", "2"}).second.find("no best game number 2"), std::string::npos);
}

TEST_F(check_files, AVerdictThatCannotBeWrittenIsStatusTwo) {
  const recorded_game game = record_game(false);
  // Started directly because replay() always asks for a pipe, while this case needs an output that
  // refuses the verdict.
  child_process p(snake_replay_path(), {"--check", file("game.txt", game.trace)}, {}, child_process::output::full);
  const std::optional<int> status = p.wait_exit(60s);
  // An empty status, after a timeout, stops the test here before it is dereferenced below.
  ASSERT_TRUE(status && WIFEXITED(*status));
  // The trace keeps the rules, yet the status is not 0: a caller that reads the status alone must
  // not take a lost verdict for a good one.
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  EXPECT_EQ(p.err().rfind("snake_replay: cannot write the verdict: ", 0), 0U) << p.err();
}

// The command line: --help and --version print and end at once with
// status 0; wrong arguments end with status 2 and a reason on standard
// error, before any file is opened.
struct argument_case {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* said;  // the start of standard output (status 0) or a part of standard error
};

void PrintTo(const argument_case& c, std::ostream* out) { *out << c.name; }

class arguments : public ::testing::TestWithParam<argument_case> {};

TEST_P(arguments, AreReadOrRefused) {
  const argument_case& c = GetParam();
  const run r = replay(c.args);
  ASSERT_EQ(r.status, c.status) << r.out << r.err;
  // Output goes to one stream and the other must stay empty: an answer to standard output with
  // status 0, a refusal to standard error.
  if (c.status == 0) {
    EXPECT_EQ(r.out.rfind(c.said, 0), 0U) << r.out;
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("snake_replay: ", 0), 0U) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, arguments,
    ::testing::Values(
        argument_case{"Help", {"--help"}, 0, "Usage: snake_replay [--speed X] [--follow] [GLUT options] GAME\n"},
        argument_case{"Version", {"--version"}, 0, "snake_replay " SNAKE_VERSION "\n"},
        argument_case{"HelpAfterOthers", {"--check", "/no/such/file", "--help"}, 0, "Usage: "},
        argument_case{"NoFile", {"--check"}, 2, "no GAME given"},
        argument_case{"TwoFiles", {"--check", "a", "b"}, 2, "one FILE only"},
        argument_case{"UnknownOption", {"--check", "--fast", "a"}, 2, "unknown option --fast"},
        argument_case{"JsonWithoutCheck", {"--json", "a"}, 2, "--json goes with --check"},
        argument_case{"SpeedZero", {"--speed", "0", "a"}, 2, "from 0.0625 (1/16) to 64"},
        argument_case{"SpeedNegative", {"--speed=-2", "a"}, 2, "from 0.0625"},
        argument_case{"SpeedNotANumber", {"--speed", "fast", "a"}, 2, "from 0.0625"},
        argument_case{"SpeedInfinite", {"--speed", "inf", "a"}, 2, "from 0.0625"},
        argument_case{"SpeedBelowTheSlowest", {"--speed", "1e-11", "a"}, 2, "from 0.0625"},
        argument_case{"SpeedPastTheFastest", {"--speed", "64.5", "a"}, 2, "to 64"},
        argument_case{"SpeedTooLargeForADouble", {"--speed", "1e400", "a"}, 2, "to 64, not '1e400'"},
        argument_case{"SpeedWithASpaceBefore", {"--speed", " 2", "a"}, 2, "not ' 2'"},
        argument_case{"SpeedWithASpaceAfter", {"--speed", "2 ", "a"}, 2, "not '2 '"},
        argument_case{"SpeedOfTwoNumbers", {"--speed", "2 3", "a"}, 2, "not '2 3'"},
        argument_case{"SpeedMissing", {"a", "--speed"}, 2, "--speed needs a number"},
        argument_case{"SpeedWithCheck", {"--check", "--speed", "2", "a"}, 2, "--speed is the window's"},
        argument_case{"GlutOptionWithCheck", {"--check", "-display", ":1", "a"}, 2, "GLUT options"},
        argument_case{"ListWithAGame", {"--list", "a"}, 2, "--list goes alone"},
        argument_case{"TwoGames", {"--last", "a"}, 2, "one GAME only"},
        argument_case{"SiteWithoutLink", {"--site", "https://x.example/", "a"}, 2, "--site goes with --link"},
        argument_case{"SiteNotOnTheWeb", {"--link", "--site", "file:///etc", "a"}, 2, "an http:// or https://"},
        argument_case{"SiteWithASpace", {"--link", "--site", "https://x.example/a b", "a"}, 2, "https://"},
        argument_case{"LinkWithCheck", {"--link", "--check", "a"}, 2, "--link prints a link"},
        argument_case{"FollowStandardInput", {"--follow", "-"}, 2, "--follow follows a FILE"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
