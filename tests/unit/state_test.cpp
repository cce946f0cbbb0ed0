// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The frame view hand-off.
#include "game_fixture.h"
#include "game_setup.h"

namespace {

TEST_F(game_test, ViewShowsTheLatestPublishedState) {
  append_segment(2, 1);
  append_segment(unplaced, unplaced);
  map[5 * board_size + 7] = 1;
  score = 300;
  publish_view();
  score = 400;  // published twice before one take: the take sees the latest
  publish_view();
  const frame_view& view = take_view();
  EXPECT_EQ(view.score, 400);
  ASSERT_EQ(view.segments.size(), 3U);
  EXPECT_EQ(view.segments[0].row, 2);
  EXPECT_EQ(view.segments[1].col, 1);
  EXPECT_EQ(view.segments[2].row, unplaced);
  EXPECT_EQ(view.map[5 * board_size + 7], 1);
  score = 500;  // changed but not published: the view stays as it was
  EXPECT_EQ(take_view().score, 400);
}

}  // namespace
