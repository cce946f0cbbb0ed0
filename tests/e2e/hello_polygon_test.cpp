// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The real hello_polygon in a real X server.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "child_process.h"
#include "programs.h"
#include "x_session.h"

using namespace std::chrono_literals;

namespace {

TEST(hello_polygon, DrawsTheWhiteTriangleAndClosesQuietly) {
  x_client x;
  child_process demo(hello_polygon_path());
  const auto window = x.wait_for_window("Hello world!");
  ASSERT_TRUE(window) << demo.err();
  const auto g = x.window_geometry(*window);
  EXPECT_EQ(g.x, 100);
  EXPECT_EQ(g.y, 100);
  EXPECT_EQ(g.width, 400);
  EXPECT_EQ(g.height, 300);

  // The right angle sits at the centre (200, 150); the legs run 100 pixels
  // right and 75 up. Pixels are tested a little inside and outside the edges.
  const x_client::rgb white{255, 255, 255};
  const x_client::rgb black{0, 0, 0};
  // Until the first frame is on screen.
  const auto frame =
      x.wait_for_frame(*window, [&](const x_client::image& s) { return s.width == 400 && s.at(210, 140) == white; });
  ASSERT_TRUE(frame);
  const x_client::image& shot = *frame;
  struct probe {
    int x, y;
    bool inside;
  };
  const probe probes[] = {
      {202, 147, true},  {297, 148, true},  {202, 77, true},   {240, 120, true},  // corners and middle
      {198, 140, false}, {210, 152, false}, {297, 140, false}, {210, 73, false},  // just outside each edge
      {260, 100, false}, {100, 200, false}, {300, 250, false}, {5, 5, false},
  };
  for (const probe& p : probes) {
    EXPECT_EQ(shot.at(p.x, p.y), p.inside ? white : black) << "at (" << p.x << ", " << p.y << ")";
  }

  x.close_window(*window);
  const auto status = demo.wait_exit(10s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(demo.out(), "");
  EXPECT_EQ(demo.err(), "");
}

}  // namespace
