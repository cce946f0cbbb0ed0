// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The trace reader against the game's own library: whole games played
// through the rules, their traces read back in pieces of every size, must
// give tick for tick the board the game published and the delay it slept;
// and a trace broken by hand, or bytes no game writes, must be refused at
// the right line, with the right kind of fault.
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "game_player.h"
#include "steering_model.h"
#include "trace_check.h"
#include "trace_reader.h"
#include "verdict.h"

namespace {

// What the game itself had after a tick (tick 0: the start).
struct game_tick {
  int delay;  // slept before it
  std::vector<unsigned char> map;
  std::vector<std::pair<int, int>> segments;
  int score;
  // Taken from the game's `play` flag on one side and from the reader's game_over on the other, so
  // comparing two ticks also checks that the reader ends the game at the same tick.
  bool over;
};

// Copies the published map and segments out of the view, because the next published state replaces
// what the view shows. The view holds no delay, so the caller hands in the one slept before this
// tick, and the end of the game comes from `play`, which must still be as this tick left it.
game_tick seen_by_the_frame(int delay) {
  const frame_view& view = take_view();
  game_tick t{delay, std::vector<unsigned char>(view.map, view.map + board_cells), {}, view.score, !play};
  for (const board_cell& c : view.segments) t.segments.emplace_back(c.row, c.col);
  return t;
}

// Fills the same record from the reader's side, field for field, so that a tick of the trace can
// be compared with the tick the game had.
game_tick seen_by_the_reader(const trace_tick& tick) {
  game_tick t{tick.delay,
              std::vector<unsigned char>(tick.view.map, tick.view.map + board_cells),
              {},
              tick.view.score,
              tick.game_over};
  for (const board_cell& c : tick.view.segments) t.segments.emplace_back(c.row, c.col);
  return t;
}

// Segments compare in chain order, head first, so two snakes on the same cells in another order
// are different ticks.
bool operator==(const game_tick& a, const game_tick& b) {
  return a.delay == b.delay && a.map == b.map && a.segments == b.segments && a.score == b.score && a.over == b.over;
}

// The trace's ticks, keys and outcome as the reader gives them, read in
// pieces of `piece` bytes (0: pieces of random sizes from 1 to 200).
struct reading {
  std::vector<game_tick> ticks;
  std::vector<trace_key> keys;
  trace_summary summary;
  // Empty when the whole trace keeps the rules; otherwise the fault at which the reading stopped.
  std::optional<trace_fault> fault;
};

// Feeds the trace piece by piece and collects what the callbacks hand over. After a fault the
// ticks, keys and summary cover only what came before it, so a caller checks `fault` first.
reading read_trace(const std::string& trace, std::size_t piece, unsigned seed = 1) {
  reading r;
  trace_reader reader;
  reader.on_tick([&](const trace_tick& tick) {
    // The start is tick 0, so each tick's number equals how many were collected before it; a tick
    // skipped or handed over twice shows here.
    EXPECT_EQ(tick.tick, static_cast<int>(r.ticks.size()));
    r.ticks.push_back(seen_by_the_reader(tick));
  });
  reader.on_key([&](const trace_key& key) { r.keys.push_back(key); });
  // A fixed seed gives the same piece sizes on every run, so a failure at some cut can be
  // repeated.
  std::mt19937 random(seed);
  for (std::size_t at = 0; at < trace.size();) {
    // Each piece has at least one byte, since 1 + random() % 200 lies in 1 to 200, so the loop
    // always advances; the minimum keeps the last piece inside the trace.
    const std::size_t size = std::min(trace.size() - at, piece != 0 ? piece : 1 + random() % 200);
    // A false answer means that a fault has been found, and the bytes after it are not fed.
    if (!reader.feed(trace.data() + at, size)) break;
    at += size;
  }
  // Needed after the last piece: an empty trace never enters the loop, and a last line cut in the
  // middle shows as cut only once the reader knows that no more bytes come.
  reader.finish();
  r.summary = reader.summary();
  r.fault = reader.fault();
  return r;
}

class played_game : public game_test {
 protected:
  // Plays a game (game_player.h), noting what the game's frame was given
  // after each tick.
  std::string play_game(int ticks, unsigned seed, bool collide) {
    // A test may play several games on one fixture, and frames left from the game before would
    // shift every index.
    frames.clear();
    const played_trace played =
        play_traced_game(ticks, seed, collide, [this](int delay) { frames.push_back(seen_by_the_frame(delay)); });
    keys = played.keys;
    return played.trace;
  }

  // One entry for the start and one for each tick, so a game of 20 ticks leaves 21.
  std::vector<game_tick> frames;
  // The special keys pressed in the last game, refused ones included, since each of them writes a
  // goal line.
  int keys = 0;
};

TEST_F(played_game, ReadsBackEveryTickAsTheGameHadItInPiecesOfAnySize) {
  for (const bool collide : {false, true}) {
    for (unsigned seed : {1U, 2U, 3U}) {
      // Six games run in this one test, two kinds by three seeds, so each needs its own set-up
      // here and its tear-down at the end of the loop; the score and the snake would otherwise
      // carry over.
      SetUp();
      const std::string out = play_game(collide ? 3000 : 1500, seed, collide);
      SCOPED_TRACE("seed " + std::to_string(seed) + (collide ? ", to a collision" : ""));
      if (collide) {
        ASSERT_FALSE(play) << "the square ends the game";
      }
      // Scores go up by 100, so more than 300 means at least four meals and a snake of five
      // segments or more: long enough for tail lines, pointers and a collision to be in the trace.
      ASSERT_GT(score, 300) << "the game grew";
      // Random pieces, single bytes and the whole trace at once: the reader must keep its place
      // wherever a line is cut, and the result may not depend on the cuts.
      for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, out.size()}) {
        const reading r = read_trace(out, piece, seed);
        // The message reads the fault only when the assertion fails, which is just when there is
        // one.
        ASSERT_FALSE(r.fault) << "piece " << piece << ": line " << r.fault->line << ": " << r.fault->reason;
        // Checked before the loop below, which uses one index for both lists.
        ASSERT_EQ(r.ticks.size(), frames.size());
        for (std::size_t t = 0; t < frames.size(); ++t) ASSERT_TRUE(r.ticks[t] == frames[t]) << "tick " << t;
        // The frames include the start, which the summary does not count as a tick.
        EXPECT_EQ(r.summary.ticks + 1, static_cast<int>(frames.size()));
        EXPECT_EQ(r.summary.score, score);
        // The food placed at the start scores nothing and is not counted, so foods are meals at
        // 100 points each.
        EXPECT_EQ(r.summary.foods * 100, score);
        EXPECT_EQ(r.summary.game_over, !play);
        EXPECT_EQ(r.summary.keys, keys);
        // This is the delay after the last meal. A tick's own delay is the one slept before it, so
        // the two differ when the last tick ate.
        EXPECT_EQ(r.summary.delay, spid);
      }
      // The tests' checker is the same reader.
      const trace_replay replay = replay_trace(out);
      EXPECT_TRUE(replay.faults.empty());
      EXPECT_EQ(replay.ticks + 1, static_cast<int>(frames.size()));
      // Every special key writes one goal line, arrow or not and taken or refused, so the goal
      // lines count the keys.
      EXPECT_EQ(replay.goal_lines, keys);
      EXPECT_EQ(replay.head_row, snaik.row);
      EXPECT_EQ(replay.head_col, snaik.col);
      TearDown();
    }
  }
}

// The tests' checker (trace_check, over the reader) finds a break too, not
// only the reader read directly.
TEST_F(played_game, TheTestsCheckerCatchesATraceThatBreaksTheRules) {
  const std::string out = play_game(300, 4, false);
  ASSERT_TRUE(replay_trace(out).faults.empty());
  // A tick writes a head line before its shift and another after its move, both with the same
  // start. Searching from behind the dashes, two characters past the \"-\\n\", finds the second
  // one.
  const std::size_t move = out.find("snaik: x=", out.find("-\n") + 2);  // the first tick's move
  const std::size_t sas = out.find("SAS ");
  const std::size_t tail = out.find("tail x: ");
  const struct {
    const char* fault;
    std::string trace;
  } broken[] = {
      {"the head jumps", std::string(out).replace(move, out.find('\n', move) + 1 - move, "snaik: x=5, y=5\n")},
      {"the SAS line is lost", std::string(out).erase(sas, out.find('\n', sas) + 1 - sas)},
      {"a tail line is lost", std::string(out).erase(tail, out.find('\n', tail) + 1 - tail)},
      {"a key line comes without its goal line", "GLUT_KEY_UP 101\n" + out},
  };
  // Only the presence of a fault is asked for here; the line and the kind of each break are
  // checked by the broken_trace test.
  for (const auto& b : broken) {
    EXPECT_FALSE(replay_trace(b.trace).faults.empty()) << b.fault;
  }
}

// A whole game, ended by a collision, to break by hand.
class broken_trace : public played_game {
 protected:
  // Shows first that the unbroken trace is read without a fault, so that a fault in a test can
  // only come from its edit. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    played_game::SetUp();
    trace = play_game(3000, 7, true);
    ASSERT_FALSE(play);
    ASSERT_FALSE(read_trace(trace, 0).fault);
  }

  // The offset of the `n`-th (from 0) line at or after the line start
  // `from` that begins with `start`.
  std::size_t find_line(const std::string& start, int n = 0, std::size_t from = 0) const {
    // Steps from line start to line start, so text inside a line never matches. The count goes
    // down only on a match, because && skips n-- otherwise: with n = 1 the first match lowers it
    // to 0 and the second is returned.
    for (std::size_t at = from; at < trace.size(); at = line_end(at)) {
      if (trace.compare(at, start.size(), start) == 0 && n-- == 0) return at;
    }
    ADD_FAILURE() << "no line " << start;
    return 0;
  }

  // The start of the next line, or the trace's size after the last one. There must be a newline at
  // or after `at`; without one, npos + 1 wraps round to 0.
  std::size_t line_end(std::size_t at) const { return trace.find('\n', at) + 1; }

  // Replaces the line together with its newline, so `line` has to bring its own. The edit is made
  // on a copy, and `trace` stays whole for the next case.
  std::string replaced(std::size_t at, const std::string& line) const {
    return std::string(trace).replace(at, line_end(at) - at, line);
  }

  // Takes the newline out too, so the following line moves up into the lost line's number and no
  // empty line stays behind.
  std::string erased(std::size_t at) const { return std::string(trace).erase(at, line_end(at) - at); }

  std::string trace;
};

struct broken_case {
  const char* name;
  std::string trace;
  // Counted from 1, as the reader counts; 0 means that only the kind of fault is checked.
  std::size_t line;
  fault_kind kind;
};

TEST_F(broken_trace, EachBreakIsTheFaultAtItsLine) {
  // Lines the cases break.
  const std::size_t first_tick = find_line("snaik: ");
  // The second head line of the first tick, written after the move.
  const std::size_t first_move = find_line("snaik: ", 1);
  const std::size_t first_sas = find_line("SAS ");
  std::size_t hungry_sas = first_sas;  // the first SAS line of a tick that ate nothing
  // The line before a SAS line is the TEST line unless a food line, or a key's, came between. The
  // newline just before SAS is at hungry_sas - 1, so the search back starts at - 2 and finds the
  // one that ends the line before that.
  while (trace.compare(trace.rfind('\n', hungry_sas - 2) + 1, 6, "TEST: ") != 0) {
    hungry_sas = find_line("SAS ", 0, line_end(hungry_sas));
  }
  // The first food line is the start's own, so the second belongs to the first meal.
  const std::size_t meal = find_line("num: ", 1);  // the food line of the first meal
  const std::size_t tail = find_line("tail x: ");
  const std::size_t head_id = find_line("ID: ");
  const std::size_t second_id = find_line("ID: ", 1);  // the head's again, a tick later
  const std::size_t link = find_line("TEST: 0x");      // the first body segment's first
  std::size_t body_id = 0;  // body segment 0's first ID line: the one after a tick's second tail line
  // A tick writes one tail and ID pair for each body segment, and the first pair names the head.
  // An ID line followed at once by a tail line is therefore in a tick with two body segments or
  // more, and the ID after that tail line is body segment 0's. The game ends in a collision, so
  // the snake grows long enough for the loop to find one.
  for (std::size_t at = head_id; body_id == 0; at = line_end(at)) {
    if (trace.compare(at, 4, "ID: ") == 0 && trace.compare(line_end(at), 8, "tail x: ") == 0) {
      body_id = line_end(line_end(at));
    }
  }
  const std::size_t block = find_line("GAME OWER!!!");
  const std::size_t arrow = find_line("GLUT_KEY_");
  std::string without_arrows;
  std::string crlf;
  // Builds two copies in one pass: one without the arrow lines but with their goal lines kept, so
  // the turns lose their cause, and one with every line end made CRLF.
  for (std::size_t at = 0; at < trace.size(); at = line_end(at)) {
    const std::string line = trace.substr(at, line_end(at) - at - 1);
    if (line.compare(0, 9, "GLUT_KEY_") != 0) without_arrows += line + "\n";
    crlf += line + "\r\n";
  }
  // Cuts from the first \"GAME OWER!!!\" line to the end of the \"head x: \" line that closes the
  // block, so nothing of the collision is left.
  const std::string without_block = std::string(trace).erase(block, line_end(find_line("head x: ", 0, block)) - block);
  // The text between \"ID: \" and the newline: 4 characters before it and 1 after it are left out,
  // so \"ID: 0x1f\\n\" gives \"0x1f\".
  const std::string head_address = trace.substr(head_id + 4, line_end(head_id) - head_id - 5);
  // The codes come in opposite pairs, 0 and 1 for up and down, 2 and 3 for right and left, so
  // flipping the lowest bit reverses one: 2 becomes 3. A goal never reverses the latest move, so
  // no game writes this line.
  const std::string reversed_sas = "SAS " + std::to_string((trace[first_sas + 4] - '0') ^ 1) + "\n";
  const std::string first_food = trace.substr(0, line_end(0));

  // Line numbers are taken from the unbroken trace, which holds because nothing before the edit
  // changes. A lost SAS line is noticed only at the next head line, now one line higher, hence the
  // - 1. The binary case gives its length, 15 bytes of food line and 4 more, because a plain C
  // string would end at the zero byte.
  const broken_case cases[] = {
      {"the head jumps", replaced(first_move, "snaik: x=9, y=9\n"), line_at(trace, first_move), fault_kind::move},
      {"the head turns back", replaced(first_move, "snaik: x=2, y=1\n"), line_at(trace, first_move), fault_kind::move},
      {"the head starts elsewhere", replaced(first_tick, "snaik: x=3, y=2\n"), line_at(trace, first_tick),
       fault_kind::shift},
      {"a SAS line is lost", erased(first_sas), line_at(trace, find_line("snaik: ", 0, first_sas)) - 1,
       fault_kind::pending},
      {"the SAS line reverses the move", replaced(first_sas, reversed_sas), line_at(trace, first_sas),
       fault_kind::pending},
      {"a tail line is lost", erased(tail), line_at(trace, tail), fault_kind::shift},
      {"a tail line names another cell", replaced(tail, "tail x: 9 y: 9\n"), line_at(trace, tail), fault_kind::shift},
      {"the head's ID changes", replaced(second_id, "ID: 0x1234\n"), line_at(trace, second_id), fault_kind::id},
      {"a body segment's ID changes", replaced(body_id, "ID: 0x4321\n"), line_at(trace, body_id), fault_kind::id},
      {"a body segment has the head's ID", replaced(link, "TEST: " + head_address + "\n"), line_at(trace, link),
       fault_kind::id},
      {"an ID that no pointer prints", replaced(head_id, "ID: 0xXYZ\n"), line_at(trace, head_id), fault_kind::id},
      {"a meal's food line is lost", erased(meal), line_at(trace, meal), fault_kind::food},
      {"a food off the board", replaced(meal, "num: 16num_2: 0\n"), line_at(trace, meal), fault_kind::food},
      {"a food where none was eaten", std::string(trace).insert(hungry_sas, "num: 1num_2: 1\n"),
       line_at(trace, hungry_sas), fault_kind::food},
      {"the collision block is lost", without_block, line_at(trace, block), fault_kind::collision},
      {"a collision where none was", std::string(trace).insert(head_id, "GAME OWER!!!\n"), line_at(trace, head_id),
       fault_kind::id},
      {"a tick after the game's end", trace + "snaik: x=0, y=0\n", line_at(trace, trace.size()), fault_kind::after_end},
      {"two games in one trace", trace + trace, line_at(trace, trace.size()), fault_kind::after_end},
      {"a turn with no key for it", without_arrows, 0, fault_kind::move},
      {"an arrow line without its key's first line", std::string(trace).insert(arrow, "GLUT_KEY_UP 101\n"),
       line_at(trace, arrow) + 1, fault_kind::key},
      {"a key before the first food", "goal_direction: 0\n" + trace, 1, fault_kind::key},
      {"a key line of no key", std::string(trace).insert(first_sas, "GLUT_KEY_F1 1\n"), line_at(trace, first_sas),
       fault_kind::key},
      {"a number with a leading zero", replaced(0, "num: 03num_2: 2\n"), 1, fault_kind::no_game},
      {"CRLF line ends", crlf, 1, fault_kind::crlf},
      {"cut inside a line", trace.substr(0, trace.size() - 2), line_at(trace, trace.size() - 2), fault_kind::cut_short},
      {"empty", "", 1, fault_kind::no_game},
      {"no first food", "snaik: x=2, y=2\n", 1, fault_kind::no_game},
      {"a line longer than any", first_food + std::string(100, 'a') + "\n", 2, fault_kind::too_long},
      {"a long line never ended", first_food + std::string(1 << 20, 'a'), 2, fault_kind::too_long},
      {"binary", std::string("num: 1num_2: 1\n\x00\xff\x7f\n", 19), 2, fault_kind::shift},
  };
  for (const broken_case& c : cases) {
    // The last size is longer than the trace, so it goes in as one piece; the + 1 keeps it from
    // being 0, which would ask for random sizes, when the trace is empty.
    for (const std::size_t piece : {std::size_t{0}, std::size_t{7}, c.trace.size() + 1}) {
      const reading r = read_trace(c.trace, piece);
      ASSERT_TRUE(r.fault) << c.name;
      if (c.line != 0) {
        EXPECT_EQ(r.fault->line, c.line) << c.name << ": " << r.fault->reason;
      }
      EXPECT_EQ(r.fault->kind, c.kind) << c.name << ": " << r.fault->reason;
      // Reasons may quote the trace, which can hold any bytes, so they must come out as printable
      // ASCII. A byte from 0x80 up fails the test whether char is signed or not.
      for (const char ch : r.fault->reason) ASSERT_TRUE(ch >= 0x20 && ch < 0x7F) << c.name << ": " << r.fault->reason;
    }
  }
}

TEST_F(broken_trace, ATraceEndedBetweenLinesCountsItsWholeTicksAndStillRuns) {
  const reading whole = read_trace(trace, 0);
  // Counted from 0, this is the dashes line of tick 21. The cut leaves 20 whole ticks and the head
  // and shift of one more, and as it falls at a line start it is no fault.
  const std::size_t mid_tick = find_line("-------------------------------", 20);
  const reading cut = read_trace(trace.substr(0, mid_tick), 0);
  EXPECT_FALSE(cut.fault);
  EXPECT_EQ(cut.summary.ticks, 20);
  EXPECT_FALSE(cut.summary.game_over);
  EXPECT_TRUE(whole.summary.game_over);
  const reading start = read_trace(trace.substr(0, line_end(0)), 0);
  EXPECT_FALSE(start.fault);
  EXPECT_EQ(start.summary.ticks, 0);
  EXPECT_EQ(start.ticks.size(), 1U) << "the start alone";
}

// --- The keys, replayed as the game's two threads may have written them -----

constexpr int left = 100, up = 101, right = 102, down = 103, f1 = 1;

// The lines of a trace, from line 1.
std::vector<std::string> lines_of(const std::string& trace) {
  std::vector<std::string> lines;
  // Every line must end in a newline: without one, npos + 1 is 0 and the loop would begin again at
  // the top.
  for (std::size_t at = 0; at < trace.size(); at = trace.find('\n', at) + 1) {
    lines.push_back(trace.substr(at, trace.find('\n', at) - at));
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  // The reverse of lines_of(): it puts back the newline that was taken off each line.
  std::string trace;
  for (const std::string& line : lines) trace += line + "\n";
  return trace;
}

// The number of the `n`-th (from 0) line that begins with `start`.
std::size_t line_number(const std::string& trace, const std::string& start, int n = 0) {
  const std::vector<std::string> lines = lines_of(trace);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Gives i + 1 because the reader counts lines from 1, which leaves 0 free to mean not found.
    if (lines[i].compare(0, start.size(), start) == 0 && n-- == 0) return i + 1;
  }
  ADD_FAILURE() << "no line " << start;
  return 0;
}

// One order of the two threads' steps (steering_model.h): the GLUT thread's
// for a key are read, "goal_direction: ", the arrow's line and its rule;
// the tick's are its head, the shift's end, the latch, the move, "TEST: ",
// the read for "SAS " and that line.
struct interleaving {
  const char* name;
  // GLUT key codes in the order pressed, which need not all be arrows.
  std::vector<int> keys;
  // May stop before all steps are named: the first case names one tick's seven steps and the key's
  // four, though it plays two ticks.
  std::string order;                 // 'k' and 't', spaces only to read it by
  // Its size is also the number of ticks to play.
  std::vector<std::string> moves;    // the head's lines after each tick
  // The goal as read late in the tick, which can be newer than the direction the tick moved by: a
  // key whose rule runs just after the latch gives a move up with \"SAS 2\".
  std::vector<std::string> pending;  // the "SAS " lines
};

std::string trace_of(const interleaving& i) {
  std::string order = i.order;
  // The spaces are for the reader of the table only; the model is given just the step letters.
  order.erase(std::remove(order.begin(), order.end(), ' '), order.end());
  return interleaved_trace(i.keys, static_cast<int>(i.moves.size()), order);
}

std::vector<std::string> lines_from(const std::string& trace, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(trace)) {
    if (line.compare(0, start.size(), start) == 0) found.push_back(line);
  }
  return found;
}

// The next test takes entries 0, 2, 6 and 10 by index, so new ones belong at the end. To follow
// one, take \"tt kkk t k\": the key prints its lines, the tick latches up and the head goes to
// y=3, then the rule sets the goal to right. This tick therefore writes \"SAS 2\", and only the
// next one moves to x=3.
const interleaving interleavings[] = {
    {"a key between two ticks", {right}, "ttttttt kkkk", {"snaik: x=2, y=3", "snaik: x=3, y=3"}, {"SAS 0", "SAS 2"}},
    {"a key whose lines come before the latch, its rule after it",
     {right},
     "tt kkk t k",
     {"snaik: x=2, y=3", "snaik: x=3, y=3"},
     {"SAS 2", "SAS 2"}},
    {"a key whose lines and rule come after the shift, before the latch",
     {right},
     "tt kkkk",
     {"snaik: x=3, y=2"},
     {"SAS 2"}},
    {"a key whose rule comes between the latch and the read for SAS",
     {right},
     "ttt kkkk",
     {"snaik: x=2, y=3", "snaik: x=3, y=3"},
     {"SAS 2", "SAS 2"}},
    {"a key whose rule comes after the read for SAS, before its line",
     {right},
     "ttt kkk ttt k",
     {"snaik: x=2, y=3", "snaik: x=3, y=3"},
     {"SAS 0", "SAS 2"}},
    {"a key that read the goal before a whole tick",
     {left, right},
     "kkkk k ttttttt kkk",
     {"snaik: x=1, y=2", "snaik: x=0, y=2"},
     {"SAS 3", "SAS 3"}},
    {"a refused key after an accepted one, both in one delay",
     {left, down},
     "kkkkkkkk",
     {"snaik: x=1, y=2"},
     {"SAS 3"}},
    {"a key taken against the move latched after its lines",
     {right, down},
     "kkkk tt kkk t k",
     {"snaik: x=3, y=2", "snaik: x=3, y=1"},
     {"SAS 1", "SAS 1"}},
    {"a key refused against the move latched after its lines",
     {right, left},
     "tt kkkk kkk t k",
     {"snaik: x=3, y=2", "snaik: x=4, y=2"},
     {"SAS 2", "SAS 2"}},
    {"a special key that is no arrow, inside a tick",
     {f1, right},
     "ttt kk tttt kkkk",
     {"snaik: x=2, y=3", "snaik: x=3, y=3"},
     {"SAS 0", "SAS 2"}},
    {"a turn down once the snake heads right",
     {right, down},
     "kkkk ttttttt kkkk",
     {"snaik: x=3, y=2", "snaik: x=3, y=1"},
     {"SAS 2", "SAS 1"}},
};

GTEST_TEST(key_replay, KeysAtAnyMomentOfATickKeepTheRules) {
  for (const interleaving& i : interleavings) {
    const std::string trace = trace_of(i);
    SCOPED_TRACE(std::string(i.name) + "\n" + trace);
    // Two head lines a tick, before the shift and after the move; checked first because the loop
    // below indexes them.
    ASSERT_EQ(lines_from(trace, "snaik: ").size(), 2 * i.moves.size());
    std::vector<std::string> moves;
    // The odd entries are the lines after the move: index 1 for the first tick, 3 for the second.
    for (std::size_t t = 0; t < i.moves.size(); ++t) moves.push_back(lines_from(trace, "snaik: ")[2 * t + 1]);
    // Holds the model to the table before the reader is judged by its traces, so a mistake in the
    // model is not taken for one in the reader.
    EXPECT_EQ(moves, i.moves) << "the model's game";
    EXPECT_EQ(lines_from(trace, "SAS "), i.pending) << "the model's game";
    for (const std::size_t piece : {std::size_t{1}, trace.size()}) {
      const reading r = read_trace(trace, piece);
      EXPECT_FALSE(r.fault) << r.fault->line << ": " << r.fault->reason;
      EXPECT_EQ(r.summary.ticks, static_cast<int>(i.moves.size()));
      // Refused keys and keys that are no arrow count too.
      EXPECT_EQ(r.summary.keys, static_cast<int>(i.keys.size()));
    }
  }
}

// A trace of the interleavings above, edited into one that no order of the
// threads' steps writes: the fault is at the first line that none can, the
// line the model says too.
GTEST_TEST(key_replay, AKeyNoGameCouldHaveWrittenThereIsTheFault) {
  // Splits a copy of the trace into lines, lets the case change them and joins them again; the
  // base traces below serve several cases unchanged.
  const auto edited = [](const std::string& trace, const std::function<void(std::vector<std::string>&)>& edit) {
    std::vector<std::string> lines = lines_of(trace);
    edit(lines);
    return joined(lines);
  };
  // Finds the first line equal to the whole text, counted from 0. A text that is not there gives
  // the index past the end, which the edits must not use, so each names a line its trace has.
  const auto line_index = [](const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
  };
  const std::string between = trace_of(interleavings[0]);       // right between ticks 1 and 2
  const std::string before_latch = trace_of(interleavings[2]);  // right, taken before tick 1's latch
  const std::string refused = trace_of(interleavings[6]);       // left, then down refused
  const std::string down_turn = trace_of(interleavings[10]);    // right, a tick, then down
  const struct {
    const char* name;
    std::string trace;
    std::size_t line;
    fault_kind kind;
  } cases[] = {
      {"a key's goal line says a goal the game never held",
       edited(between, [&](auto& l) { l[line_index(l, "goal_direction: 0")] = "goal_direction: 1"; }), 8,
       fault_kind::goal},
      {"the first key's goal is not up",
       edited(before_latch, [&](auto& l) { l[line_index(l, "goal_direction: 0")] = "goal_direction: 3"; }), 5,
       fault_kind::goal},
      {"a key moved, its goal line as it was",
       edited(down_turn,
              [&](auto& l) {
                const auto goal = l.begin() + static_cast<long>(line_index(l, "goal_direction: 2"));
                std::rotate(l.begin() + 1, goal, goal + 2);  // before the first key
              }),
       2, fault_kind::goal},
      {"a refused key moved to seem to cause a later turn",
       edited(down_turn,
              [&](auto& l) {
                // With its goal line rewritten to 0, the moved key fits where it now stands, and
                // nothing is wrong until the head turns down. The rotation keeps the number of
                // lines, so that move has the same line number as in the unedited trace.
                const auto goal = l.begin() + static_cast<long>(line_index(l, "goal_direction: 2"));
                *goal = "goal_direction: 0";
                std::rotate(l.begin() + 1, goal, goal + 2);  // before the first key: down refused, heading up
              }),
       line_number(down_turn, "snaik: x=3, y=1"), fault_kind::move},
      {"a turn whose key came after its move",
       edited(before_latch,
              [&](auto& l) {
                const auto goal = l.begin() + static_cast<long>(line_index(l, "goal_direction: 0"));
                std::rotate(goal, goal + 2, goal + 3);  // the move's line before the key's two
              }),
       5, fault_kind::move},
      {"an arrow line lost, its goal line kept",
       edited(before_latch,
              [&](auto& l) { l.erase(l.begin() + static_cast<long>(line_index(l, "GLUT_KEY_RIGHT 102"))); }),
       6, fault_kind::move},
      {"a SAS line that shows a key's goal before the key came",
       edited(between, [&](auto& l) { l[line_index(l, "SAS 0")] = "SAS 2"; }), 7, fault_kind::pending},
      {"a refused key shown as taken by the next key's goal line",
       edited(refused, [&](auto& l) { l.insert(l.begin() + 5, "goal_direction: 1"); }), 6, fault_kind::goal},
      {"a key line between the shift's empty line and its dashes",
       edited(between, [&](auto& l) { l.insert(l.begin() + 3, "goal_direction: 0"); }), 4, fault_kind::key},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "\n" + c.trace);
    // How many lines from the top some order of the two threads' steps can write. Fewer than all
    // means that the edit really is impossible, and the line after them is where the fault
    // belongs, found without the reader.
    const std::size_t writable = lines_a_model_game_writes(c.trace);
    ASSERT_LT(writable, lines_of(c.trace).size()) << "the model writes it";
    EXPECT_EQ(writable + 1, c.line) << "the model's first line that no game writes";
    for (const std::size_t piece : {std::size_t{1}, c.trace.size()}) {
      const reading r = read_trace(c.trace, piece);
      // Stops the test when there is no fault, since the next two lines read it.
      ASSERT_TRUE(r.fault);
      EXPECT_EQ(r.fault->line, c.line) << r.fault->reason;
      EXPECT_EQ(r.fault->kind, c.kind) << r.fault->reason;
    }
  }
}
GTEST_TEST(trace_verdict, SaysTheOutcomeInOneLineOrOneJsonObject) {
  trace_summary over;
  over.ticks = 123;
  over.foods = 4;
  over.score = 400;
  over.game_over = true;
  over.keys = 17;
  // One tick and one food, for the singular words; keys and game_over are not set, and the JSON
  // below expects 0 and false for them.
  trace_summary running;
  running.ticks = 1;
  running.foods = 1;
  running.score = 100;
  // The reason holds quotation marks, which the plain line must keep as they are and the JSON must
  // escape.
  const trace_fault fault{57, fault_kind::pending, "tick 9: expected \"SAS D\", found \"x\""};
  EXPECT_EQ(verdict_line("game.txt", over, std::nullopt),
            "game.txt: keeps the rules: 123 ticks, 4 foods, score 400, game over at tick 123");
  EXPECT_EQ(verdict_line("-", running, std::nullopt),
            "-: keeps the rules: 1 tick, 1 food, score 100, still running when the trace ends");
  // A fault takes the place of the summary in the line form, which then reads as file, line and
  // reason; the kind appears only in the JSON.
  EXPECT_EQ(verdict_line("game.txt", running, fault), "game.txt:57: tick 9: expected \"SAS D\", found \"x\"");
  EXPECT_EQ(verdict_json(over, std::nullopt),
            "{\"keeps_rules\": true, \"ticks\": 123, \"foods\": 4, \"score\": 400, \"game_over\": true, \"keys\": 17, "
            "\"fault\": null}");
  // The JSON keeps the counts up to the fault next to it, so a broken trace still says how far it
  // got.
  EXPECT_EQ(verdict_json(running, fault),
            "{\"keeps_rules\": false, \"ticks\": 1, \"foods\": 1, \"score\": 100, \"game_over\": false, \"keys\": 0, "
            "\"fault\": {\"line\": 57, \"kind\": \"pending\", \"reason\": \"tick 9: expected \\\"SAS D\\\", found "
            "\\\"x\\\"\"}}");
}

}  // namespace
