// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The last tick of a game, read back: a game played through the rules
// library to each of the ends that a long game's board is most easily got
// wrong at, its trace read by the trace reader and rebuilt from its link,
// must give the board the game's frame was given after every tick, the
// last one most of all. The ends: the head running into the segment that
// took its first cell the tick before, as a snake steered round a square
// of four cells ends (the browser's watch tests play such a game); and the
// head eating in the very tick it runs into itself, so that the snake
// grows and scores as the game ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game_fixture.h"
#include "steering.h"
#include "tick.h"
#include "trace_check.h"
#include "trace_link.h"
#include "trace_reader.h"

namespace {

// The board as a frame draws it, with the game's end.
struct board {
  std::vector<unsigned char> map;
  std::vector<std::pair<int, int>> segments;  // head first
  int score;
  bool over;
  bool operator==(const board& other) const {
    return map == other.map && segments == other.segments && score == other.score && over == other.over;
  }
};

board board_of(const frame_view& view, bool over) {
  board b{std::vector<unsigned char>(view.map, view.map + board_cells), {}, view.score, over};
  for (const board_cell& c : view.segments) b.segments.emplace_back(c.row, c.col);
  return b;
}

// Every board the reader hands over for `trace`, or nothing on a fault.
std::optional<std::vector<board>> read_back(const std::string& trace) {
  std::vector<board> boards;
  trace_reader reader;
  reader.on_tick([&](const trace_tick& tick) { boards.push_back(board_of(tick.view, tick.game_over)); });
  if (!reader.feed(trace) || !reader.finish()) {
    ADD_FAILURE() << "line " << reader.fault()->line << ": " << reader.fault()->reason;
    return std::nullopt;
  }
  return boards;
}

constexpr int arrow_of[] = {key_up, key_down, key_right, key_left};  // by direction code
unsigned char reverse(unsigned char code) { return static_cast<unsigned char>(code ^ 1); }

// How a game is steered once it has eaten its first food, as direction
// codes relative to the move that brought the head onto it (`on`) and a
// turn off that move (`off`).
enum class ending {
  // Round the square that has the food on its corner, lap after lap: every
  // food lands on that cell (the clock's second stays the same), so each
  // lap eats, until the head runs into the fifth segment the tick after it
  // took its first cell.
  into_the_newest_segment,
  // Three laps of that square (five segments, the last just grown), then
  // one step on, round another square beside the food, and back onto the
  // food from that square's first cell, where the fifth segment stands.
  eating_as_it_collides,
};

class game_end : public game_test, public ::testing::WithParamInterface<ending> {
 protected:
  // Plays the game, noting the board the frame is given after every tick;
  // false if the clock's second turned before its end (a food elsewhere).
  bool play_to_end(ending how) {
    frames.clear();
    const std::time_t second = std::time(nullptr);
    capture.start();
    apol();
    publish_view();
    frames.push_back(board_of(take_view(), false));
    const std::pair<int, int> food = only_food();
    auto tick_by = [&](unsigned char code) {
      TEST(arrow_of[code], 0, 0);
      tick();
      frames.push_back(board_of(take_view(), !play));
    };
    for (int ticks = 0; score == 0 && ticks < 64; ++ticks) {
      tick_by(static_cast<unsigned char>(direction_towards_food(snaik.row, snaik.col, food.first, food.second)));
    }
    const unsigned char on = direction;
    const unsigned char off = on < dir_right ? dir_right : dir_up;
    const std::vector<unsigned char> lap{off, reverse(on), reverse(off), on};
    for (int laps = 0; play && laps < (how == ending::eating_as_it_collides ? 3 : 8); ++laps) {
      for (const unsigned char code : lap) {
        if (play) tick_by(code);
      }
    }
    if (how == ending::eating_as_it_collides) {
      for (const unsigned char code : {on, off, on, reverse(off), reverse(on), reverse(on)}) {
        if (play) tick_by(code);
      }
    }
    trace = capture.finish();
    return std::time(nullptr) == second;
  }

  std::vector<board> frames;
  std::string trace;
};

TEST_P(game_end, TheReaderAndTheLinkEndOnTheGamesLastBoard) {
  bool played = false;
  for (int attempt = 0; attempt < 5 && !played; ++attempt) {
    TearDown();
    SetUp();
    played = play_to_end(GetParam());
  }
  ASSERT_TRUE(played) << "the clock turned a second during every game";
  ASSERT_GE(frames.size(), 3U);
  const board& last = frames.back();
  const board& before = frames[frames.size() - 2];
  ASSERT_TRUE(last.over) << "the game ended";
  EXPECT_EQ(before.score, 400) << "four foods eaten before the last tick: five segments";
  if (GetParam() == ending::into_the_newest_segment) {
    // Unplaced two ticks before the end; placed the tick before, where the head then went.
    EXPECT_EQ(frames[frames.size() - 3].segments.back(), std::make_pair(16, 16));
    EXPECT_EQ(before.segments.back(), before.segments.front());
    EXPECT_EQ(last.score, 400) << "no meal in the last tick";
  } else {
    EXPECT_EQ(last.score, 500) << "a meal in the last tick";
    EXPECT_EQ(last.segments.size(), before.segments.size() + 1) << "grown as the game ended";
  }

  const std::optional<std::vector<board>> read = read_back(trace);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), frames.size());
  for (std::size_t t = 0; t < frames.size(); ++t) EXPECT_TRUE((*read)[t] == frames[t]) << "tick " << t;

  const link_answer link = link_of_trace(trace);
  ASSERT_EQ(link.refusal, "");
  const link_answer rebuilt = trace_of_link(link.value);
  ASSERT_EQ(rebuilt.refusal, "");
  const std::optional<std::vector<board>> again = read_back(rebuilt.value);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->size(), frames.size());
  for (std::size_t t = 0; t < frames.size(); ++t) EXPECT_TRUE((*again)[t] == frames[t]) << "linked, tick " << t;
}

INSTANTIATE_TEST_SUITE_P(Ends, game_end,
                         ::testing::Values(ending::into_the_newest_segment, ending::eating_as_it_collides),
                         [](const ::testing::TestParamInfo<ending>& info) {
                           return info.param == ending::into_the_newest_segment ? "IntoTheNewestSegment"
                                                                                : "EatingAsItCollides";
                         });

}  // namespace
