// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The replay's pace on a clock of the test's own: which tick is shown when,
// at each speed, paused, stepped and sought, from a source that keeps up
// and from one that falls behind.
#include <gtest/gtest.h>

#include <vector>

#include "pacer.h"

using namespace std::chrono_literals;

namespace {

constexpr int half_a_second = 500000000;

paced_tick tick_of(int tick, int delay = half_a_second) {
  paced_tick t{tick, tick == 0 ? 0 : delay, false, {}};
  t.view.score = tick;  // tells the ticks apart
  return t;
}

// A source of `ticks` ticks after the start, each of `delay`, read as the
// pacer wants them; restartable as a file is.
class source {
 public:
  source(replay_pacer& pacer, int ticks, int delay = half_a_second) : pacer_(pacer), ticks_(ticks), delay_(delay) {}

  void read() {
    if (pacer_.wants_from_start()) {
      next_ = 0;
      pacer_.restarted();
    }
    while (pacer_.wants_ticks()) {
      if (next_ > ticks_) {
        pacer_.source_ended();
        return;
      }
      pacer_.add(tick_of(next_++, delay_));
    }
  }

 private:
  replay_pacer& pacer_;
  int ticks_;
  int delay_;
  int next_ = 0;
};

int shown(const replay_pacer& pacer) { return pacer.shown() ? pacer.shown()->tick : -1; }

// Advances at `now` after the source has read, as a frame does.
bool frame(replay_pacer& pacer, source& from, pace_time now) {
  from.read();
  const bool changed = pacer.advance(now);
  from.read();
  return changed;
}

TEST(pacer, EachTickComesItsDelayDividedByTheSpeedAfterTheOneBefore) {
  for (const double speed : {1.0 / 16, 0.5, 1.0, 2.0, 64.0}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    replay_pacer pacer(true, 8);
    source from(pacer, 20);
    pacer.set_speed(speed, 0ns);
    ASSERT_TRUE(frame(pacer, from, 0ns));
    EXPECT_EQ(shown(pacer), 0) << "the start at once";
    const auto delay = std::chrono::duration_cast<pace_time>(std::chrono::duration<double, std::milli>(500 / speed));
    for (int tick = 1; tick <= 20; ++tick) {
      const pace_time due = delay * tick;
      EXPECT_EQ(pacer.next_due(), due);
      EXPECT_FALSE(frame(pacer, from, due - 1ns)) << "tick " << tick << " early";
      EXPECT_TRUE(frame(pacer, from, due)) << "tick " << tick;
      EXPECT_EQ(shown(pacer), tick);
    }
    EXPECT_FALSE(pacer.next_due()) << "the last tick stays";
    EXPECT_TRUE(pacer.source_has_ended());
  }
}

TEST(pacer, SpeedsStayWithinTheirBoundsAndATickKeepsThePartOfItsDelayWaited) {
  replay_pacer pacer(true, 8);
  source from(pacer, 5);
  frame(pacer, from, 0ns);
  pacer.set_speed(1000, 0ns);
  EXPECT_EQ(pacer.speed(), replay_pacer::fastest);
  pacer.set_speed(0.001, 0ns);
  EXPECT_EQ(pacer.speed(), replay_pacer::slowest);
  pacer.set_speed(1, 0ns);
  // A quarter of the way through tick 1's delay, twice as fast: the rest,
  // 375 ms at speed 1, takes 187.5 ms.
  pacer.set_speed(2, 125ms);
  EXPECT_EQ(pacer.next_due(), 125ms + 187500us);
}

TEST(pacer, TicksOfNoDelayComeOneAFrame) {
  replay_pacer pacer(true, 8);
  source from(pacer, 10, 0);
  for (int tick = 0; tick <= 10; ++tick) {
    EXPECT_TRUE(frame(pacer, from, 1s));
    EXPECT_EQ(shown(pacer), tick);
  }
  EXPECT_FALSE(frame(pacer, from, 1s));
}

TEST(pacer, APausedBoardStaysAndGoesOnAWholeDelayAfterTheResume) {
  replay_pacer pacer(true, 8);
  source from(pacer, 10);
  frame(pacer, from, 0ns);
  pacer.pause(true, 100ms);
  EXPECT_FALSE(pacer.next_due());
  EXPECT_FALSE(frame(pacer, from, 10s));
  EXPECT_EQ(shown(pacer), 0);
  pacer.pause(false, 10s);
  EXPECT_EQ(pacer.next_due(), 10s + 500ms);
  EXPECT_FALSE(frame(pacer, from, 10s + 499ms));
  EXPECT_TRUE(frame(pacer, from, 10s + 500ms));
  EXPECT_EQ(shown(pacer), 1);
}

TEST(pacer, StepsAndSeeksPauseAndShowTheTickAtOnce) {
  replay_pacer pacer(true, 4);
  source from(pacer, 30);
  frame(pacer, from, 0ns);
  EXPECT_TRUE(pacer.step(1, 1ms));
  EXPECT_TRUE(pacer.paused());
  EXPECT_EQ(shown(pacer), 1);
  from.read();
  EXPECT_TRUE(pacer.step(1, 2ms));
  from.read();
  EXPECT_TRUE(pacer.step(1, 3ms));
  EXPECT_EQ(shown(pacer), 3);
  EXPECT_TRUE(pacer.step(-1, 4ms));
  EXPECT_EQ(shown(pacer), 2) << "kept behind the board";
  EXPECT_EQ(pacer.shown()->view.score, 2);
  from.read();
  EXPECT_TRUE(pacer.step(1, 5ms));
  EXPECT_EQ(shown(pacer), 3) << "the ticks after a step back come again, in order";
  // Past what is read: shown once the source brings it.
  EXPECT_FALSE(pacer.seek(20, 6ms));
  EXPECT_TRUE(frame(pacer, from, 7ms));
  EXPECT_EQ(shown(pacer), 20);
  // Back past what is kept: the source starts again.
  EXPECT_FALSE(pacer.seek(0, 8ms));
  EXPECT_EQ(pacer.wants_from_start(), 0);
  EXPECT_EQ(shown(pacer), 20) << "the board keeps its tick meanwhile";
  EXPECT_TRUE(frame(pacer, from, 9ms));
  EXPECT_EQ(shown(pacer), 0);
  EXPECT_EQ(pacer.shown()->view.score, 0);
  // Past the game's end: its last tick.
  EXPECT_FALSE(pacer.seek(1000, 10ms));
  EXPECT_TRUE(frame(pacer, from, 11ms));
  EXPECT_EQ(shown(pacer), 30);
  EXPECT_EQ(pacer.newest(), 30);
  // Each step back now comes from what is kept, then from the start again.
  for (int tick = 29; tick >= 25; --tick) {
    pacer.step(-1, 12ms);
    frame(pacer, from, 12ms);
    EXPECT_EQ(shown(pacer), tick);
  }
  EXPECT_TRUE(pacer.paused());
  EXPECT_FALSE(frame(pacer, from, 1h)) << "still paused";
}

TEST(pacer, AStreamThatCannotStartAgainStepsBackAsFarAsIsKept) {
  replay_pacer pacer(false, 4);
  source from(pacer, 30, 0);
  for (int frames = 0; frames < 20; ++frames) frame(pacer, from, 1ms);
  ASSERT_EQ(shown(pacer), 19);
  EXPECT_TRUE(pacer.seek(0, 2ms));
  EXPECT_FALSE(pacer.wants_from_start());
  EXPECT_EQ(shown(pacer), 15) << "the oldest of the four kept";
}

TEST(pacer, ReadsABoundedNumberOfTicksAhead) {
  replay_pacer pacer(true, 8);
  int added = 0;
  while (pacer.wants_ticks()) pacer.add(tick_of(added++));
  EXPECT_EQ(added, 8);
  pacer.advance(0ns);
  EXPECT_TRUE(pacer.wants_ticks());
  pacer.add(tick_of(added++));
  EXPECT_FALSE(pacer.wants_ticks());
}

TEST(pacer, ALiveSourceThatFallsBehindIsShownAsItComes) {
  replay_pacer pacer(false, 8);
  pacer.add(tick_of(0));
  EXPECT_TRUE(pacer.advance(0ns));
  EXPECT_FALSE(pacer.next_due()) << "nothing read yet";
  EXPECT_FALSE(pacer.advance(2s));
  // Tick 1 comes 1.5 s late: shown at once, and tick 2 a delay after it.
  pacer.add(tick_of(1));
  EXPECT_TRUE(pacer.advance(2s));
  pacer.add(tick_of(2));
  EXPECT_EQ(pacer.next_due(), 2s + 500ms);
  // A frame a little late (under the bound) keeps the pace: tick 3 is due
  // a delay after tick 2 was due, not after it was shown.
  EXPECT_TRUE(pacer.advance(2s + 550ms));
  pacer.add(tick_of(3));
  EXPECT_EQ(pacer.next_due(), 3s);
}

// A game watched as it is played, joined late: what it has written is
// shown at once, a tick a frame, and each later tick as soon as it comes,
// until the board is paused.
TEST(pacer, AGameJoinedWhileItIsPlayedCatchesUpAndStaysWithIt) {
  replay_pacer pacer(false, 64);
  for (int tick = 0; tick <= 9; ++tick) pacer.add(tick_of(tick));
  pacer.at_live_edge();
  for (int tick = 0; tick <= 9; ++tick) {
    EXPECT_TRUE(pacer.advance(1s)) << "tick " << tick << " a frame after the one before";
    EXPECT_EQ(shown(pacer), tick);
  }
  pacer.add(tick_of(10));  // half a second after tick 9 in the game, a moment after the board caught up
  EXPECT_EQ(pacer.next_due(), pace_time::min());
  EXPECT_TRUE(pacer.advance(1s + 1ms));
  EXPECT_EQ(shown(pacer), 10);
  pacer.pause(true, 2s);
  pacer.add(tick_of(11));
  EXPECT_FALSE(pacer.advance(3s));
  pacer.pause(false, 3s);
  EXPECT_EQ(pacer.next_due(), 3s + 500ms) << "after a pause, paced again until the source is live again";
}

}  // namespace
