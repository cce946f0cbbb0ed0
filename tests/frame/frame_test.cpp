// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The game's frame, rendered into a real window and read back: every cell,
// the gaps, the shades and the score digits for a table of states. The same
// expectations hold for both builds: on the desktop the window is under
// Xvfb (Mesa's software renderer), in the browser it is the page's canvas
// (WebGL through the browser build's GL layer).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "draw.h"
#include "frame_window.h"
#include "game_setup.h"
#include "state.h"

namespace {

constexpr int side = 800;

struct rgb {
  int r, g, b;
};

const rgb black{0, 0, 0};
const rgb green{26, 204, 0};  // (0.1, 0.8, 0.0)

class frame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { open_frame_window(side); }

  void SetUp() override { start_empty_game(); }
  void TearDown() override { release_body(); }

  // Publishes the state, draws one frame and reads the window back.
  void render() {
    publish_view();
    displayMe();
    pixels = read_frame(side);
  }

  // x from the left, y from the bottom, as GL counts.
  rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * side + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  rgb cell_centre(int row, int col) const { return at(col * 50 + 20, row * 50 + 20); }

  std::vector<unsigned char> pixels;
};

bool same(rgb a, rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Grey levels are converted to 8 bits by rounding, and a shade such as
// 0.49999988 sits just at a rounding boundary: one level either way is the
// renderer's choice, not the game's.
bool grey_near(rgb a, float shade) {
  const float clamped = shade < 0.0F ? 0.0F : shade;
  const int level = static_cast<int>(std::lround(clamped * 255.0F));
  return a.r == a.g && a.g == a.b && std::abs(a.r - level) <= 1;
}

::testing::AssertionResult is(rgb actual, rgb expected) {
  if (same(actual, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of ("
                                       << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

TEST_F(frame, EveryCellAndGapShowsTheBoard) {
  snaik.row = 7;
  snaik.col = 8;
  append_segment(7, 7);
  append_segment(unplaced, unplaced);  // just added: drawn off the window
  map[0] = 1;                          // (0, 0), bottom left
  map[3 * board_size + 12] = 1;
  map[15 * board_size + 0] = 1;  // top left
  render();
  for (int row = 0; row < board_size; ++row) {
    for (int col = 0; col < board_size; ++col) {
      rgb expected = black;
      if (map[row * board_size + col] == 1) expected = green;
      if (row == 7 && col == 8) expected = {255, 255, 255};
      if (row == 7 && col == 7) expected = {242, 242, 242};  // 0.95
      EXPECT_TRUE(is(cell_centre(row, col), expected)) << "cell (" << row << ", " << col << ")";
      // The 10-pixel gaps to the right of and above every square.
      EXPECT_TRUE(is(at(col * 50 + 45, row * 50 + 20), black)) << "gap right of (" << row << ", " << col << ")";
      EXPECT_TRUE(is(at(col * 50 + 20, row * 50 + 45), black)) << "gap above (" << row << ", " << col << ")";
    }
  }
  // Squares are 40 pixels: first and last pixel of the food at (0, 0).
  EXPECT_TRUE(is(at(0, 0), green));
  EXPECT_TRUE(is(at(39, 39), green));
  EXPECT_TRUE(is(at(40, 20), black));
}

TEST_F(frame, OneSegmentDrawsOnlyTheHeadAndTheScore) {
  append_segment(unplaced, unplaced);
  render();
  int lit = 0;
  for (int y = 0; y < 760; ++y) {  // below the score digits
    for (int x = 0; x < side; ++x) lit += same(at(x, y), black) ? 0 : 1;
  }
  EXPECT_EQ(lit, 40 * 40) << "only the head's square; the unplaced segment and its food-free board show nothing";
}

TEST_F(frame, SegmentsHideFoodBeneathThem) {
  snaik.row = 5;
  snaik.col = 5;
  map[5 * board_size + 5] = 1;
  for (int i = 1; i < 62; ++i)
    append_segment(static_cast<unsigned char>(8 + i / 16), static_cast<unsigned char>(i % 16));
  map[(8 + 61 / 16) * board_size + 61 % 16] = 1;  // under the black sixty-second segment
  render();
  EXPECT_TRUE(is(cell_centre(5, 5), {255, 255, 255})) << "the head over its food";
  EXPECT_TRUE(is(cell_centre(8 + 61 / 16, 61 % 16), black)) << "a black segment over food looks empty";
}

TEST_F(frame, SnakeIsShadedFromWhiteTowardsBlack) {
  // Segment n (1 = the head) at row 8 + (n - 1) / 16, col (n - 1) % 16.
  snaik.row = 8;
  snaik.col = 0;
  for (int i = 1; i < 64; ++i)
    append_segment(static_cast<unsigned char>(8 + i / 16), static_cast<unsigned char>(i % 16));
  render();
  const struct {
    int segment;
    float shade;
  } shades[] = {{1, 1.0F},   {2, 0.95F}, {10, 0.55F},  {11, 0.49999988F},
                {12, 0.49F}, {61, 0.0F}, {62, -0.01F}, {64, -0.03F}};
  for (const auto& s : shades) {
    const int i = s.segment - 1;
    const rgb seen = cell_centre(8 + i / 16, i % 16);
    EXPECT_TRUE(grey_near(seen, s.shade)) << "segment " << s.segment << ": " << seen.r;
  }
  EXPECT_TRUE(is(cell_centre(8, 10), {125, 125, 125}) || is(cell_centre(8, 10), {127, 127, 127}) ||
              is(cell_centre(8, 10), {128, 128, 128}))
      << "the eleventh shade stays just under one half";
  const int segment_11 = cell_centre(8, 10).r;
  const int segment_12 = cell_centre(8, 11).r;
  EXPECT_GE(segment_11 - segment_12, 2) << "a step of 0.01 after the eleventh, not 0.05";
  EXPECT_LE(segment_11 - segment_12, 3);
}

// --- Score digits ----------------------------------------------------------

// The seven bars of a digit whose centre is at pixel (cx, 784): a point
// in the middle of each, as GL counts (y from the bottom).
struct bar_probe {
  int dx, dy;
};
constexpr bar_probe bar_probes[7] = {
    {0, 15},   // a, top: on the window's top edge
    {8, 8},    // b, upper right
    {8, -8},   // c, lower right
    {0, -16},  // d, bottom
    {-8, -8},  // e, lower left
    {-8, 8},   // f, upper left
    {0, 0},    // g, middle
};

class score_digits : public frame, public ::testing::WithParamInterface<int> {
 public:
  // Lines are 2 pixels wide around a pixel boundary: look around the point.
  bool green_around(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (y + dy < side && same(at(x + dx, y + dy), green)) return true;
      }
    }
    return false;
  }
};

TEST_P(score_digits, DrawnRightToLeftFromTheUnitsAtTheTopRight) {
  // Cells (15, 14) and (15, 15) stay empty so the board does not touch the digits.
  score = GetParam();
  render();
  const unsigned char expected_codes[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  int rest = score;
  int position = 0;
  do {
    const int cx = 784 - 24 * position;  // x = 0.96 - 0.06 * position
    const unsigned char code = expected_codes[rest % 10];
    for (int bar = 0; bar < 7; ++bar) {
      const bool lit = (code >> bar & 1) != 0;
      EXPECT_EQ(green_around(cx + bar_probes[bar].dx, 784 + bar_probes[bar].dy), lit)
          << "score " << score << ", digit " << position << ", bar " << char('a' + bar);
    }
    rest /= 10;
    ++position;
  } while (rest > 0);
  // Nothing left of the most significant digit.
  for (int x = 0; x < 784 - 24 * position + 12; ++x) {
    for (int y = 766; y < side; ++y) ASSERT_FALSE(same(at(x, y), green)) << "at (" << x << ", " << y << ")";
  }
}

// The bars' width, measured across the middle of each bar of the units
// digit: GL's wide line of width 2 on a pixel boundary covers exactly two
// pixels, with black on both sides. The top bar lies on the window's top
// edge, so only its lower half shows: one pixel, black below it.
TEST_F(frame, ScoreBarsAreTwoPixelsWideWithBlackBesideThem) {
  score = 8;  // every bar lit
  render();
  // Runs of green across a bar: `along` steps across it from `from`, which
  // lies inside the bar; the run's first and last pixel, as GL counts.
  struct bar_cut {
    char bar;
    int x, y;         // a point in the middle of the bar
    int dx, dy;       // the step across it
    int first, last;  // where the green run starts and ends along that step
  };
  const bar_cut cuts[] = {
      {'a', 784, 799, 0, 1, 799, 799},  // on the top edge
      {'b', 792, 792, 1, 0, 791, 792}, {'c', 792, 776, 1, 0, 791, 792}, {'d', 784, 768, 0, 1, 767, 768},
      {'e', 776, 776, 1, 0, 775, 776}, {'f', 776, 792, 1, 0, 775, 776}, {'g', 784, 784, 0, 1, 783, 784},
  };
  for (const bar_cut& c : cuts) {
    auto coordinate = [&](int k) { return c.dx != 0 ? c.x + k * c.dx : c.y + k * c.dy; };
    auto pixel = [&](int k) { return at(c.x + k * c.dx, c.y + k * c.dy); };
    ASSERT_TRUE(is(pixel(0), green)) << "bar " << c.bar << " at its middle";
    int low = 0;
    while (coordinate(low - 1) >= 0 && same(pixel(low - 1), green)) --low;
    int high = 0;
    while (coordinate(high + 1) < side && same(pixel(high + 1), green)) ++high;
    EXPECT_EQ(coordinate(low), c.first) << "bar " << c.bar;
    EXPECT_EQ(coordinate(high), c.last) << "bar " << c.bar;
    EXPECT_TRUE(is(pixel(low - 1), black)) << "bar " << c.bar << ", before it";
    if (coordinate(high + 1) < side) {
      EXPECT_TRUE(is(pixel(high + 1), black)) << "bar " << c.bar << ", after it";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scores, score_digits, ::testing::Values(0, 100, 12345, 67890, 25600));

}  // namespace
