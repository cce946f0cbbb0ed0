// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "draw.h"

#include <GL/freeglut.h>

#include "state.h"

namespace {

struct bar {
  unsigned char bit;
  float from_x, from_y, to_x, to_y;
};

constexpr bar bars[] = {
    {0x01, 0.5F, 1.0F, -0.5F, 1.0F},    // a, top
    {0x02, 0.5F, 1.0F, 0.5F, 0.0F},     // b, upper right
    {0x04, 0.5F, 0.0F, 0.5F, -1.0F},    // c, lower right
    {0x08, 0.5F, -1.0F, -0.5F, -1.0F},  // d, bottom
    {0x10, -0.5F, 0.0F, -0.5F, -1.0F},  // e, lower left
    {0x20, -0.5F, 1.0F, -0.5F, 0.0F},   // f, upper left
    {0x40, 0.5F, 0.0F, -0.5F, 0.0F},    // g, middle
};

// Emits the two points of every lit bar of a seven-segment digit (bit 0x01 =
// a, the top bar, ... 0x40 = g, the middle bar) in the digit's own
// coordinates, 1 wide and 2 high around the origin. The caller has begun
// GL_LINES and set the colour, width and matrix.
void number_bit(unsigned char code) {
  for (const bar& b : bars) {
    if ((code & b.bit) != 0) {
      glVertex2f(b.from_x, b.from_y);
      glVertex2f(b.to_x, b.to_y);
    }
  }
}

// The codes of the digits 0 to 9.
constexpr unsigned char digit_codes[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

constexpr GLfloat food_red = 0.1F;
constexpr GLfloat food_green = 0.8F;
constexpr GLfloat food_blue = 0.0F;

// A cell's square: 0.1 wide at a pitch of 0.125, cell (0, 0) at the bottom left.
void move_to_cell(unsigned char row, unsigned char col) {
  glLoadIdentity();
  glTranslatef(static_cast<float>(col) / 8.0F - 1.0F, static_cast<float>(row) / 8.0F - 1.0F, 0.0F);
}

void square() {
  glVertex2f(0.0F, 0.0F);
  glVertex2f(0.1F, 0.0F);
  glVertex2f(0.1F, 0.1F);
  glVertex2f(0.0F, 0.1F);
}

void draw_food(const frame_view& view) {
  for (int row = 0; row < board_size; ++row) {
    for (int col = 0; col < board_size; ++col) {
      if (view.map[row * board_size + col] != 1) continue;
      move_to_cell(static_cast<unsigned char>(row), static_cast<unsigned char>(col));
      glBegin(GL_POLYGON);
      glColor3f(food_red, food_green, food_blue);
      square();
      glEnd();
    }
  }
}

// White head, then 0.05 darker a segment down to just under 0.5, then 0.01 a
// segment; from the sixty-second on the shade is below 0 and GL clamps it to
// black. Each step is worked in double and rounded to float, which is what
// puts the eleventh shade at 0.49999988 rather than 0.5.
void draw_snake(const frame_view& view) {
  float shade = 1.0F;
  for (const board_cell& segment : view.segments) {
    move_to_cell(segment.row, segment.col);
    glBegin(GL_POLYGON);
    glColor3f(shade, shade, shade);
    square();
    shade = static_cast<float>(shade < 0.5F ? shade - 0.01 : shade - 0.05);
    glEnd();
  }
}

// The score in the top-right corner, least significant digit first, from
// right to left; at least one digit.
void draw_score(int score) {
  float inset = 0.04F;
  int rest = score;
  do {
    glLoadIdentity();
    glTranslatef(1.0F - inset, 0.96F, 0.0F);
    glScalef(0.04F, 0.04F, 1.0F);
    inset = static_cast<float>(inset + 0.06);
    glLineWidth(2.0F);
    glBegin(GL_LINES);
    glColor3f(food_red, food_green, food_blue);
    number_bit(digit_codes[rest % 10]);
    glEnd();
    rest /= 10;
  } while (rest > 0);
}

}  // namespace

void draw_view(const frame_view& view) {
  draw_food(view);
  glLoadIdentity();
  draw_snake(view);
  draw_score(view.score);
}

void displayMe() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glutPostRedisplay();
  draw_view(take_view());
  glutSwapBuffers();
  glFlush();
}
