// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A game in a link (trace_link.h): real games played through the rules
// library, put into links and rebuilt, tick by tick the same boards, delays
// and end; a 400-tick game's link under 300 characters; every cut and every
// edited character of a link refused; a broken trace given no link.
#include "trace_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "game_player.h"
#include "trace_reader.h"

namespace {

struct replayed_tick {
  std::vector<unsigned char> map;
  std::vector<std::pair<int, int>> segments;
  int score;
  int delay;
  bool game_over;
  bool operator==(const replayed_tick& other) const {
    return map == other.map && segments == other.segments && score == other.score && delay == other.delay &&
           game_over == other.game_over;
  }
};

// Every tick of `trace` as the reader hands it over, and its summary.
struct replayed {
  std::vector<replayed_tick> ticks;
  trace_summary summary;
  bool keeps_rules;
  std::string fault;
};

replayed replay(const std::string& trace) {
  replayed r;
  trace_reader reader;
  reader.on_tick([&](const trace_tick& tick) {
    replayed_tick seen{std::vector<unsigned char>(tick.view.map, tick.view.map + board_cells),
                       {},
                       tick.view.score,
                       tick.delay,
                       tick.game_over};
    for (const board_cell cell : tick.view.segments) seen.segments.emplace_back(cell.row, cell.col);
    r.ticks.push_back(seen);
  });
  r.keeps_rules = reader.feed(trace) && reader.finish();
  r.summary = reader.summary();
  if (reader.fault()) r.fault = std::to_string(reader.fault()->line) + ": " + reader.fault()->reason;
  return r;
}

class game_link : public game_test {
 protected:
  // A new game each time, on a state set up afresh.
  std::string play(int ticks, unsigned seed, bool collide) {
    TearDown();
    SetUp();
    return play_traced_game(ticks, seed, collide).trace;
  }
};

TEST_F(game_link, RebuildsTheSameGameTickByTick) {
  for (const auto& [ticks, seed, collide] : std::vector<std::tuple<int, unsigned, bool>>{
           {1, 1, false}, {60, 2, false}, {400, 3, false}, {400, 4, true}, {1500, 5, true}, {2000, 6, false}}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string trace = play(ticks, seed, collide);
    const replayed original = replay(trace);
    ASSERT_TRUE(original.keeps_rules) << original.fault;
    const link_answer link = link_of_trace(trace);
    ASSERT_EQ(link.refusal, "");
    const link_answer rebuilt = trace_of_link(link.value);
    ASSERT_EQ(rebuilt.refusal, "");
    const replayed again = replay(rebuilt.value);
    ASSERT_TRUE(again.keeps_rules) << again.fault;
    EXPECT_EQ(again.summary.ticks, original.summary.ticks);
    EXPECT_EQ(again.summary.foods, original.summary.foods);
    EXPECT_EQ(again.summary.score, original.summary.score);
    EXPECT_EQ(again.summary.game_over, original.summary.game_over);
    EXPECT_LE(again.summary.keys, original.summary.keys) << "one arrow a turn, no other key";
    EXPECT_TRUE(again.ticks == original.ticks);
    EXPECT_EQ(link_of_trace(rebuilt.value).value, link.value) << "a rebuilt game's link is its own";
    if (collide) {
      EXPECT_TRUE(original.summary.game_over) << "a game that ends, as a link holds it too";
    }
  }
}

TEST_F(game_link, HoldsA400TickGameInUnder300Characters) {
  // Games until three have gone the whole 400 ticks: a game may run into
  // itself sooner, and how often depends on where the clock puts the food.
  int whole = 0;
  for (unsigned seed = 10; whole < 3 && seed < 210; ++seed) {
    const std::string trace = play(400, seed, false);
    const link_answer link = link_of_trace(trace);
    ASSERT_EQ(link.refusal, "");
    const trace_summary summary = replay(trace).summary;
    EXPECT_LT(link.value.size(), 300U) << summary.ticks << " ticks, " << summary.foods << " foods";
    whole += summary.ticks == 400 ? 1 : 0;
  }
  EXPECT_GT(whole, 0) << "at least one of the games went the whole 400 ticks";
}

TEST_F(game_link, RefusesEveryCutAndEveryEditedCharacter) {
  const std::string link = link_of_trace(play(120, 7, false)).value;
  ASSERT_GT(link.size(), 8U);
  const char* const not_whole = "This link is not whole: it was cut or changed on the way.";
  for (std::size_t length = 0; length < link.size(); ++length) {
    EXPECT_EQ(trace_of_link(link.substr(0, length)).refusal, not_whole) << "cut to " << length;
  }
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (std::size_t at = 0; at < link.size(); ++at) {
    for (const char other : {alphabet[(alphabet.find(link[at]) + 1) % 64],
                             alphabet[(alphabet.find(link[at]) + 37) % 64], '=', '%', '\0'}) {
      std::string edited = link;
      edited[at] = other;
      EXPECT_EQ(trace_of_link(edited).refusal, not_whole) << "character " << at << " made " << other;
    }
  }
  EXPECT_EQ(trace_of_link(link + "A").refusal, not_whole);
}

TEST_F(game_link, GivesABrokenTraceNoLink) {
  std::string trace = play(30, 8, false);
  // A head line's column changed to another digit than the one it had.
  char& digit = trace[trace.find("snaik: x=", trace.size() / 2) + 9];
  digit = digit == '9' ? '8' : '9';
  const link_answer link = link_of_trace(trace);
  EXPECT_EQ(link.value, "");
  EXPECT_NE(link.refusal.find("breaks the rules"), std::string::npos) << link.refusal;
  EXPECT_NE(link_of_trace("").refusal, "");
}

}  // namespace
