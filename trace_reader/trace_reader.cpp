// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "trace_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "lines.h"
#include "steering_replay.h"
#include "trace_lines.h"

namespace {

bool operator==(board_cell a, board_cell b) { return a.row == b.row && a.col == b.col; }

std::string cell_text(board_cell c) { return "row " + std::to_string(c.row) + ", column " + std::to_string(c.col); }

// What `say` gives each direction code that `could` holds (a bit a code),
// listed: "A", "A or B", "A, B or C".
template <typename Say>
std::string either(unsigned could, const Say& say) {
  // The codes are counted first, so that the separator can depend on how many are still to come.
  // With codes 0, 1 and 3 allowed, left is 2 after the first (a comma), 1 after the second (" or
  // ") and 0 after the last (nothing).
  std::string text;
  int left = 0;
  for (int code = 0; code < 4; ++code) left += static_cast<int>((could >> code) & 1U);
  for (int code = 0; code < 4; ++code) {
    if (((could >> code) & 1U) == 0) continue;
    text += say(code);
    --left;
    text += left > 1 ? ", " : left == 1 ? " or " : "";
  }
  return text;
}

// A segment's ID as the trace prints it, kept for the rest of the game.
struct segment_id {
  // Not ended by a zero byte: `size` says how much of it counts, and an ID may fill the array.
  char text[longest_address] = {};
  std::size_t size = 0;

  std::string_view view() const { return {text, size}; }
};

// What the tick thread writes next.
enum class expect {
  // The order within a tick is tick_start, then tail and id for each body segment, blank, dashes,
  // moved_head, link, new_food if the head ate, and pending. A collision puts game_over,
  // hit_segment and hit_head after the ID line of the segment concerned, and the shift then goes
  // on with the next one.
  first_food,
  tick_start,   // the head before the move
  tail,         // the cell in front of body segment `at`
  id,           // that cell's segment's ID
  game_over,    // the collision block's seven lines
  hit_segment,  // the segment the head ran into
  hit_head,     // the head then
  blank,        // the empty line after the shift
  dashes,
  moved_head,
  link,      // "TEST: "
  new_food,  // after a meal
  pending,   // "SAS "
  nothing,   // the game is over
};

}  // namespace

struct trace_reader::replay {
  // What the splitter hands on: every line, and a line too long.
  bool line(std::string_view text, std::size_t number);
  // Returns nothing, unlike line(): the fault it leaves behind is what makes later calls of feed()
  // and finish() fail.
  void too_long(std::string_view start, std::size_t number);

  // The functions from here to pending() take one line each. They return true after moving `next`
  // on as needed, or false through fail(), which records the fault.
  bool key_line(std::string_view text, std::size_t number);
  bool tick_line(std::string_view text, std::size_t number);
  bool first_food(std::string_view text, std::size_t number);
  bool tick_start(std::string_view text, std::size_t number);
  bool tail_cell(std::string_view text, std::size_t number);
  bool collision_block(std::string_view text, std::size_t number);
  bool shift_end(std::string_view text, std::size_t number);
  bool new_food(std::string_view text, std::size_t number);
  bool after_game_over(std::string_view text, std::size_t number);
  bool tail_done(std::size_t number);
  bool moved_head(std::string_view text, std::size_t number);
  bool link(std::string_view text, std::size_t number);
  bool pending(std::string_view text, std::size_t number);
  // `segment` counts from the head, so body segment n is segment n + 1 here and in `ids`.
  bool id(std::string_view text, std::size_t segment, std::size_t number);
  bool new_id(std::string_view address, std::size_t segment, std::string_view text, std::size_t number);
  static std::string segment_name(std::size_t segment) {
    return segment == 0 ? std::string("the head") : "body segment " + std::to_string(segment - 1);
  }

  // Hands the state to the on_tick callback. It is called at the first food line and at the end of
  // each tick, when the view is whole, and not in the middle of a shift.
  void publish(std::size_t number);
  // Returns false so that a caller can record the fault and leave in one statement.
  bool fail(std::size_t number, fault_kind kind, std::string reason);
  bool expected(std::size_t number, fault_kind kind, const std::string& what, std::string_view found);
  // summary.ticks counts finished ticks, so the one being read is one more: "tick 1: " until the
  // first pending line is accepted.
  std::string tick_name() const { return "tick " + std::to_string(summary.ticks + 1) + ": "; }

  line_splitter<trace_reader::longest_line> splitter;
  std::function<void(const trace_tick&)> tick_call;
  std::function<void(const trace_key&)> key_call;
  trace_summary summary;
  std::optional<trace_fault> fault;

  // The game as the trace has played it.
  expect next = expect::first_food;
  frame_view view{};               // the board, the chain (head first) and the score
  board_cell food{0, 0};           // the food's cell
  std::vector<segment_id> ids;     // the IDs seen so far, by segment: 0 the head, then the body in order
  // Because of this start value, a first move down is refused as a reversal.
  int latest_move = dir_up;        // a new game's latest move counts as up
  // Runs ahead of summary.foods, which takes this value over when the tick's pending line is
  // accepted.
  int foods = 0;                   // eaten, the tick being read included
  int delay_before = start_delay;  // the delay before the tick being read
  int delay_after = start_delay;   // the delay after it
  steering_replay steering;        // the goal and the latest move, as the keys and ticks may have left them
  // Set by a goal line and cleared by an arrow line, so one goal line allows at most one arrow
  // line. It may also stay open: a goal line without an arrow line after it is accepted.
  bool goal_line_open = false;     // a "goal_direction: " line waits for a possible arrow line
  std::size_t collision_line = 0;  // where the collision block began

  // The tick being read.
  board_cell before{0, 0};  // the head before the move
  // Starts a tick as the head's old cell, then takes the old cell of each body segment as it moves
  // on.
  board_cell carry{0, 0};   // the cell the next body segment moves to
  std::size_t at = 0;       // the body segment being shifted: segments[at + 1]
  int block_lines = 0;      // "GAME OWER!!!" lines read
  board_cell hit{0, 0};     // the cell of the segment hit
  std::size_t hit_index = 0;
  // Holds the end of the game back until the pending line, since the tick in which the collision
  // shows is still written to its end.
  bool collided = false;
  // Used for the wording of a fault only: it tells a second food line after a meal from a food
  // line without one.
  bool ate = false;
  int moved = dir_up;
};

// The snake starts as a head alone. The first food is not known yet; first_food() puts it on the
// map.
trace_reader::trace_reader() : replay_(std::make_unique<replay>()) {
  replay_->view.score = 0;
  replay_->view.segments.push_back({start_row, start_col});
}

trace_reader::~trace_reader() = default;

void trace_reader::on_tick(std::function<void(const trace_tick&)> call) { replay_->tick_call = std::move(call); }

void trace_reader::on_key(std::function<void(const trace_key&)> call) { replay_->key_call = std::move(call); }

// May be called again and again with pieces of a trace. After a fault it refuses at once, so the
// first fault found is the one that stays.
bool trace_reader::feed(const char* data, std::size_t size) {
  if (replay_->fault) return false;
  replay& r = *replay_;
  return r.splitter.feed(
      data, size, [&r](std::string_view text, std::size_t number) { return r.line(text, number); },
      [&r](std::string_view start, std::size_t number) { r.too_long(start, number); });
}

// Says whether the trace may end here. An end between two lines in the middle of a tick is
// accepted: that tick was not published, and the summary does not count it.
bool trace_reader::finish() {
  replay& r = *replay_;
  if (r.fault) return false;
  const std::size_t number = r.splitter.number();
  // Text still held by the splitter is a line whose newline has not come.
  if (!r.splitter.held().empty()) {
    return r.fail(number, fault_kind::cut_short,
                  "expected the end of the line " + quoted(r.splitter.held()) +
                      ", found the end of the trace (a trace cut short inside a line)");
  }
  if (r.next == expect::first_food) {
    return r.fail(number, fault_kind::no_game,
                  "expected the first food line (" + quoted(food_pattern()) + "), found the end of the trace");
  }
  return true;
}

// Ticks, foods, score, delay and end change at a tick's pending line, so they describe whole
// ticks. The key count moves with the key lines.
const trace_summary& trace_reader::summary() const { return replay_->summary; }

const std::optional<trace_fault>& trace_reader::fault() const { return replay_->fault; }

// --- Lines -----------------------------------------------------------------

bool trace_reader::replay::fail(std::size_t number, fault_kind kind, std::string reason) {
  fault = trace_fault{number, kind, std::move(reason)};
  return false;
}

// For faults inside a tick: puts the tick's name in front and the line found behind.
bool trace_reader::replay::expected(std::size_t number, fault_kind kind, const std::string& what,
                                    std::string_view found) {
  return fail(number, kind, tick_name() + "expected " + what + ", found " + quoted(found));
}

void trace_reader::replay::too_long(std::string_view start, std::size_t number) {
  // Quotes the first 32 bytes only, to keep the message short however long the line is.
  fail(number, fault_kind::too_long,
       "expected a line of at most " + std::to_string(trace_reader::longest_line) +
           " bytes (the game's longest is 31), found one longer, beginning " + quoted(start.substr(0, 32)));
}

bool trace_reader::replay::line(std::string_view text, std::size_t number) {
  // Tested before anything else. Otherwise a trace with CRLF ends would fail in whichever check
  // came first, with a message about food or cells instead of line ends.
  if (!text.empty() && text.back() == '\r') {
    return fail(number, fault_kind::crlf,
                "expected a line that ends with a newline alone, as the game writes it, found " + quoted(text) +
                    " with a carriage return before it (a trace with CRLF line ends: convert it back, "
                    "with dos2unix or tr -d '\\r')");
  }
  // Key lines may stand between any two lines of the tick thread's. Tested
  // by their first byte: no line of the tick thread's begins with g, and
  // only the collision block's with G.
  if (!text.empty() && (text[0] == 'g' || (text[0] == 'G' && text.size() > 1 && text[1] == 'L')) && is_key_line(text)) {
    return key_line(text, number);
  }
  return tick_line(text, number);
}

// Takes both kinds of key line: one that begins with g gives the goal before the key, one with G
// the arrow pressed. Neither changes `next`, so the tick goes on where it was.
bool trace_reader::replay::key_line(std::string_view text, std::size_t number) {
  if (next == expect::first_food) {
    return fail(number, fault_kind::key,
                "expected the first food line (" + quoted(food_pattern()) +
                    "), which the game writes before its "
                    "window can take a key, found the key line " +
                    quoted(text));
  }
  // block_lines is still 0 while the first of the seven lines is awaited, so a key line may come
  // before the block but not between its lines. The dashes are likewise tied to the empty line
  // before them.
  if (next == expect::dashes || (next == expect::game_over && block_lines > 0)) {
    return fail(
        number, fault_kind::key,
        tick_name() + "expected " +
            (next == expect::dashes ? "the 31 dashes right after the empty line that ends the shift"
                                    : quoted(game_over_line) + " (line " + std::to_string(block_lines + 1) + " of 7)") +
            ", which the game writes in one piece with the line before, found the key line " + quoted(text));
  }
  if (text[0] == 'g') {
    const std::optional<int> goal = read_key_goal(text);
    if (!goal) {
      return fail(number, fault_kind::key,
                  "expected a special key's line " + quoted(key_pattern()) + " (D from 0 to 3), found " + quoted(text));
    }
    // Filled in by steering.key() with a bit for each code, which either() turns into the list for
    // the message.
    steering_replay::codes could = 0;
    if (!steering.key(*goal, could)) {
      return fail(number, fault_kind::goal,
                  tick_name() + "expected " + either(could, [](int code) { return quoted(::key_line(code)); }) +
                      " (the goal as the game held it when this key came, after the keys and ticks before "
                      "it), found " +
                      quoted(text));
    }
    // Counted here and not at the arrow line, so an arrow key, which writes both lines, counts
    // once.
    ++summary.keys;
    goal_line_open = true;
    // The 0 stands for a goal line. An arrow key therefore leads to two calls, this one and
    // another with the arrow's own value.
    if (key_call) key_call(trace_key{number, 0});
    return true;
  }
  const std::optional<int> code = read_arrow(text);
  if (!code) {
    return fail(number, fault_kind::key,
                "expected an arrow key's line (" + either(0xF, [](int code) { return quoted(arrow_line(code)); }) +
                    "), found " + quoted(text));
  }
  // Catches an arrow line with no goal line before it, and a second arrow line after the same goal
  // line.
  if (!goal_line_open) {
    return fail(number, fault_kind::key,
                "expected a special key's " + quoted(key_pattern()) + " line before its arrow line, found " +
                    quoted(text) + " after another arrow line or none");
  }
  goal_line_open = false;
  // Steering learns of the arrow before the tick thread's next line is read, so that a later head
  // move or pending line is judged with this key taken into account.
  steering.arrow(*code);
  if (key_call) key_call(trace_key{number, arrow_key(*code)});
  return true;
}

// Picks the check by what is due, not by what the line looks like: a line of the right form in the
// wrong place is a fault.
bool trace_reader::replay::tick_line(std::string_view text, std::size_t number) {
  switch (next) {
    case expect::first_food: return first_food(text, number);
    case expect::tick_start: return tick_start(text, number);
    case expect::tail: return tail_cell(text, number);
    // The ID belongs to segments[at], the segment in front of body segment `at`. The shift is
    // carried out only once the ID has been accepted.
    case expect::id: return id(text, at, number) && tail_done(number);
    case expect::game_over:
    case expect::hit_segment:
    case expect::hit_head: return collision_block(text, number);
    case expect::blank:
    case expect::dashes: return shift_end(text, number);
    case expect::moved_head: return moved_head(text, number);
    case expect::link: return link(text, number);
    case expect::new_food: return new_food(text, number);
    case expect::pending: return pending(text, number);
    case expect::nothing: return after_game_over(text, number);
  }
  return false;
}

// The first food line, before any tick.
bool trace_reader::replay::first_food(std::string_view text, std::size_t number) {
  const std::optional<board_cell> cell = read_food(text);
  if (!cell) {
    return fail(number, fault_kind::no_game,
                "expected the first food line " + quoted(food_pattern()) + " (row and column from 0 to 15), found " +
                    quoted(text));
  }
  food = *cell;
  // The map is laid out row by row: with 16 columns, row 2, column 3 is cell 2 * 16 + 3 = 35.
  view.map[food.row * board_size + food.col] = 1;
  next = expect::tick_start;
  // No tick has been counted yet, so this goes out as tick 0: the board as the game starts.
  publish(number);
  return true;
}

// A tick's first line: the head where the last tick left it.
bool trace_reader::replay::tick_start(std::string_view text, std::size_t number) {
  // Kept for the whole tick: the shift, the collision test and the head's move all start from this
  // cell, even after segments[0] has changed.
  before = view.segments[0];
  if (text != head_line(before)) {
    if (is_food_line(text)) {
      return fail(number, fault_kind::food,
                  tick_name() + "expected the head before the move, " + quoted(head_line(before)) +
                      ", found a food line where no food was eaten, " + quoted(text) +
                      " (a second game's first food? one trace is one game)");
    }
    return expected(number, fault_kind::shift, "the head before the move, " + quoted(head_line(before)), text);
  }
  carry = before;
  at = 0;
  collided = false;
  ate = false;
  // A head alone has no shift to write, so the empty line comes next.
  next = view.segments.size() > 1 ? expect::tail : expect::blank;
  return true;
}

// A body segment's tail line: the cell in front of it, which it moves to.
bool trace_reader::replay::tail_cell(std::string_view text, std::size_t number) {
  // segments[at] already holds its new cell when at > 0, because tail_done() has moved it. The
  // head itself moves after the shift, so body segment 0 is checked against the head's old cell.
  if (text != tail_line(view.segments[at])) {
    return expected(number, fault_kind::shift,
                    quoted(tail_line(view.segments[at])) + " (" +
                        (at == 0 ? std::string("the head's cell before the move")
                                 : "the cell body segment " + std::to_string(at - 1) + " has just moved to") +
                        ", in front of body segment " + std::to_string(at) + ")",
                    text);
  }
  next = expect::id;
  return true;
}

// The collision block: seven "GAME OWER!!!" lines, the segment the head ran
// into, and the head.
bool trace_reader::replay::collision_block(std::string_view text, std::size_t number) {
  if (next == expect::game_over) {
    if (text != game_over_line) {
      return expected(number, fault_kind::collision,
                      quoted(game_over_line) + " (line " + std::to_string(block_lines + 1) + " of 7: body segment " +
                          std::to_string(hit_index) + " stood on the head's cell, " + cell_text(before) + ")",
                      text);
    }
    // Stays in this state until the seventh line has been counted, then goes on to the segment
    // that was hit.
    if (++block_lines == game_over_lines) next = expect::hit_segment;
    return true;
  }
  if (next == expect::hit_segment) {
    const std::string want = hit_segment_line(hit, static_cast<int>(hit_index));
    if (text != want)
      return expected(number, fault_kind::collision, quoted(want) + " (the segment the head ran into)", text);
    next = expect::hit_head;
    return true;
  }
  const std::string want = hit_head_line(before);
  if (text != want) return expected(number, fault_kind::collision, quoted(want) + " (the head at the collision)", text);
  // tail_done() left `at` unchanged on a collision, because the messages above concern that
  // segment. The step to the next one is made up for here, and the remaining segments are shifted
  // as usual.
  ++at;
  next = at + 1 < view.segments.size() ? expect::tail : expect::blank;
  return true;
}

// The empty line and the dashes that end the body's shift.
bool trace_reader::replay::shift_end(std::string_view text, std::size_t number) {
  // Two lines in a row, told apart by `next`: first the empty line, then the dashes.
  if (next == expect::blank) {
    if (!text.empty()) {
      return expected(number, fault_kind::shift,
                      "the empty line that ends the body's shift (after " + std::to_string(view.segments.size() - 1) +
                          " body segment" + (view.segments.size() == 2 ? "" : "s") + ")",
                      text);
    }
    next = expect::dashes;
    return true;
  }
  if (text != shift_done_line)
    return expected(number, fault_kind::shift, "the 31 dashes that end the body's shift", text);
  // Told at the dashes and before the head's line, so that steering can judge which goals this
  // tick may have taken.
  steering.shift_done();
  next = expect::moved_head;
  return true;
}

// The food line after a meal: the meal scores, grows the snake and shortens
// the delay.
bool trace_reader::replay::new_food(std::string_view text, std::size_t number) {
  const std::optional<board_cell> cell = read_food(text);
  if (!cell) {
    return expected(number, fault_kind::food,
                    "the new food's line " + quoted(food_pattern()) +
                        " (row and column from 0 to 15): the head ate "
                        "the food at " +
                        cell_text(food),
                    text);
  }
  // The old mark is cleared before the new one is set. The other way round, a food placed on the
  // same cell again would vanish from the map.
  view.map[food.row * board_size + food.col] = 0;
  food = *cell;
  view.map[food.row * board_size + food.col] = 1;
  // The new segment gets a real cell in the next tick's shift, when it takes the last carry. Until
  // then the view holds it as unplaced, also in the call that ends this tick.
  view.segments.push_back({unplaced, unplaced});
  ate = true;
  ++foods;
  view.score += 100;
  // Only the delay after this tick shrinks. delay_before keeps the old value, which publish()
  // reports for the tick being read.
  delay_after = shortened_delay(delay_after, start_spid_multiplier);
  next = expect::pending;
  // link() leaves this call out when a meal follows, so steering hears of it once a tick, after
  // the last line before the pending one.
  steering.tick_written();
  return true;
}

// Any line of the tick thread's after the game has ended.
bool trace_reader::replay::after_game_over(std::string_view text, std::size_t number) {
  // summary.ticks was raised by the pending line of the tick that ended the game, so it names that
  // tick without adding one.
  const std::string ended = "expected no more lines but key lines: tick " + std::to_string(summary.ticks) +
                            " ended the game (its collision block at line " + std::to_string(collision_line) +
                            "), found ";
  if (is_food_line(text)) {
    return fail(number, fault_kind::after_end,
                ended + "a food line, " + quoted(text) + " (a second game? one trace is one game)");
  }
  return fail(number, fault_kind::after_end, ended + quoted(text));
}

// The ID line of the segment `segment` (0 the head), seen before or new.
bool trace_reader::replay::id(std::string_view text, std::size_t segment, std::size_t number) {
  // `ids` fills up in segment order: the head's ID at the first tail, body segment 0's at the
  // first link line, later ones at the tail line of the segment behind. A segment not seen yet is
  // therefore the next one to be added.
  if (segment < ids.size()) {
    const std::string_view known = ids[segment].view();
    // Compared in parts, prefix and ID, so that the usual case builds no string.
    if (text.size() == id_prefix.size() + known.size() && text.substr(0, id_prefix.size()) == id_prefix &&
        text.substr(id_prefix.size()) == known) {
      return true;
    }
    return expected(number, fault_kind::id,
                    quoted(std::string(id_prefix) + std::string(known)) + " (" + segment_name(segment) +
                        "'s ID, the same all game long)",
                    text);
  }
  const std::optional<std::string_view> address = read_address(text, id_prefix);
  if (!address) {
    return expected(number, fault_kind::id,
                    quoted(std::string(id_prefix) + "0x...") + " (" + segment_name(segment) +
                        "'s address, as the stream prints a pointer)",
                    text);
  }
  return new_id(*address, segment, text, number);
}

// A segment's ID seen for the first time: no other segment's.
bool trace_reader::replay::new_id(std::string_view address, std::size_t segment, std::string_view text,
                                  std::size_t number) {
  // Looks through the IDs seen so far. This happens once a segment, as later lines with its ID are
  // compared with the one kept.
  for (std::size_t other = 0; other < ids.size(); ++other) {
    if (ids[other].view() == address) {
      return fail(number, fault_kind::id,
                  tick_name() + "expected a new ID for " + segment_name(segment) + ", found " + quoted(text) + ", " +
                      segment_name(other) + "'s (every segment has its own)");
    }
  }
  segment_id seen;
  // `address` must not be longer than longest_address, the size of the array it is copied into.
  std::memcpy(seen.text, address.data(), address.size());
  seen.size = address.size();
  ids.push_back(seen);
  return true;
}

// A body segment's shift, its tail and ID lines read: it moves on, and the
// collision test looks at where it stood.
bool trace_reader::replay::tail_done(std::size_t number) {
  // With the head at (5,5) and the body at (5,4) and (5,3), body segment 0 moves to (5,5) and
  // leaves (5,4) as carry. Body segment 1 then moves there and leaves (5,3).
  board_cell& segment = view.segments[at + 1];
  const board_cell old = segment;
  segment = carry;
  carry = old;
  // `before` is where the head arrived a tick ago. A body segment found there means that the head
  // ran into it with its last move, so the game ends one tick after that move.
  if (old == before) {
    collided = true;
    hit = old;
    hit_index = at;
    block_lines = 0;
    // The block begins on the line after the ID line just read.
    collision_line = number + 1;
    next = expect::game_over;
    // Leaves without raising `at`; collision_block() does that once it has read the block.
    return true;
  }
  ++at;
  next = at + 1 < view.segments.size() ? expect::tail : expect::blank;
  return true;
}

bool trace_reader::replay::moved_head(std::string_view text, std::size_t number) {
  // The line gives a cell, not a direction. The direction is found by taking a step each way from
  // the old cell and comparing the lines those steps would give; -1 means that none fits.
  moved = -1;
  for (int code = 0; code < 4; ++code) {
    if (text == head_line(step(before, code))) moved = code;
  }
  if (moved < 0 || moved == reverse_of(latest_move)) {
    std::string what = "the head's move one cell on from " + quoted(head_line(before)) + ": ";
    int listed = 0;
    for (const int code : {dir_up, dir_right, dir_down, dir_left}) {
      // Leaving out the way back leaves three choices, which the separators below join as "A, B or
      // C".
      if (code == reverse_of(latest_move)) continue;
      what += std::string(listed == 0   ? ""
                          : listed == 1 ? ", "
                                        : " or ") +
              quoted(head_line(step(before, code))) + " (" + direction_name(code) + ")";
      ++listed;
    }
    what += std::string(", never back ") + direction_name(reverse_of(latest_move));
    // A move straight back is a well-formed step and gets its own message. Any other line falls
    // through to the general one.
    if (moved >= 0) {
      return fail(number, fault_kind::move,
                  tick_name() + "expected " + what + ", found " + quoted(text) +
                      ", straight back (a reversal the game refuses)");
    }
    return expected(number, fault_kind::move, what, text);
  }
  steering_replay::codes could = 0;
  // The move is one cell and no reversal; what remains is whether the keys so far could have led
  // to it. `could` collects the directions that were possible, for the message.
  if (!steering.head_moved(moved, could)) {
    const auto move_to = [this](int code) {
      return quoted(head_line(step(before, code))) + " (" + direction_name(code) + ")";
    };
    return fail(number, fault_kind::move,
                tick_name() + "expected " + either(could, move_to) +
                    ", the way the goal stood when the tick took it (after the arrow keys before it), "
                    "found " +
                    quoted(text) + " (" + direction_name(moved) + ")");
  }
  // Changed only now, because the checks and messages above compare with the move of the tick
  // before.
  latest_move = moved;
  view.segments[0] = step(before, moved);
  next = expect::link;
  return true;
}

bool trace_reader::replay::link(std::string_view text, std::size_t number) {
  // Three cases: no body, so the line without a link; an ID already known, which must be repeated
  // exactly; or the first body segment's ID, learned from this line.
  if (view.segments.size() == 1) {
    if (text != no_link_line())
      return expected(number, fault_kind::link, quoted(no_link_line()) + " (no body yet)", text);
  } else if (ids.size() > 1) {
    const std::string want = std::string(link_prefix) + std::string(ids[1].view());
    if (text != want) return expected(number, fault_kind::link, quoted(want) + " (the first body segment's ID)", text);
  } else {
    // The first body segment's address, first printed here.
    const std::optional<std::string_view> address = read_address(text, link_prefix);
    if (!address) {
      return expected(number, fault_kind::link,
                      quoted(std::string(link_prefix) + "0x...") +
                          " (the first body segment's address, as the stream prints a pointer)",
                      text);
    }
    if (!new_id(*address, 1, text, number)) return false;
  }
  // The head has moved by now, so standing on the food's cell is a meal, and the new food's line
  // must come before the pending one.
  next = view.segments[0] == food ? expect::new_food : expect::pending;
  if (next == expect::pending) steering.tick_written();
  return true;
}

bool trace_reader::replay::pending(std::string_view text, std::size_t number) {
  const std::optional<int> code = read_pending(text);
  if (!code) {
    std::string what = quoted(pending_pattern()) + " (the direction pending as the tick ends, D from 0 to 3)";
    // A food line here is reported as a food fault and not as a bad pending line, and the message
    // says whether the meal's one food line had already come or no food was eaten.
    if (is_food_line(text)) {
      what += ate ? ": one food line a meal"
                  : ": no food was eaten, the head at " + cell_text(view.segments[0]) + " and the food at " +
                        cell_text(food);
    }
    return expected(number, is_food_line(text) ? fault_kind::food : fault_kind::pending, what, text);
  }
  // Judged by this tick's move, not by the goal before it: after a move up, a pending down is
  // refused whatever the keys were.
  if (*code == reverse_of(moved)) {
    return fail(number, fault_kind::pending,
                tick_name() + "expected a pending direction other than " + direction_name(*code) +
                    ", the reverse of the move just made, which no key can set, found " + quoted(text));
  }
  steering_replay::codes could = 0;
  if (!steering.pending(*code, could)) {
    return fail(number, fault_kind::pending,
                tick_name() + "expected " + either(could, [](int code) { return quoted(pending_line(code)); }) +
                    " (the goal as the tick ended: the move just made, or an arrow key's since), found " +
                    quoted(text));
  }
  // The tick counts from here on. The summary is brought up to date before publish(), which takes
  // the tick number and the end of the game from it.
  ++summary.ticks;
  summary.foods = foods;
  summary.score = view.score;
  summary.game_over = collided;
  summary.delay = delay_after;
  // A collision found during the shift takes effect here. After it, key lines still pass through
  // line(), while a line of the tick thread's is a fault.
  next = collided ? expect::nothing : expect::tick_start;
  publish(number);
  // Comes after publish(), which still needs the delay that passed before this tick. After a meal,
  // the shorter delay is thus reported with the next tick.
  delay_before = delay_after;
  return true;
}

void trace_reader::replay::publish(std::size_t number) {
  if (!tick_call) return;
  // Tick 0 is the starting board, with no wait before it.
  const int delay = summary.ticks == 0 ? 0 : delay_before;
  tick_call(trace_tick{summary.ticks, delay, summary.game_over, number, view});
}
