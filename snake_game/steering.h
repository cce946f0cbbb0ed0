// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Steering input: the special-key callback and the steering rule. Runs on the
// GLUT thread; the move itself happens at the next tick.
#pragma once

#include <optional>

// GLUT's special-key values for the arrows (start-up checks them against GLUT's header).
constexpr int key_left = 100;
constexpr int key_up = 101;
constexpr int key_right = 102;
constexpr int key_down = 103;

// GLUT's value of the arrow key that steers towards each direction code.
constexpr int key_of_direction[] = {key_up, key_down, key_right, key_left};

// The direction code an arrow key steers towards (GLUT_KEY_UP to 0, up, and
// so on), or none for every other special key. Pure: no trace, no state.
std::optional<unsigned char> direction_of_key(int key);

// The special-key callback, registered with glutSpecialFunc: traces every
// special key, and hands an arrow's direction code to redirection(). The
// pointer position x, y is not used.
void TEST(int key, int x, int y);

// The steering rule: stores `code` (0..3) in `goal` unless it reverses
// `direction`, the latest move. The caller holds steer_mutex.
void redirection(unsigned char& goal, int code);
