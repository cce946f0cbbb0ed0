// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The frame: food, the shaded snake and the score digits, drawn with
// fixed-function immediate-mode GL. Runs on the GLUT thread only.
#pragma once

#include "state.h"

// The display callback, registered with glutDisplayFunc. Clears, asks for the
// next frame at once, then draws the latest frame view (see state.h), so
// frames follow each other continuously.
void displayMe();

// Draws `view` as a frame shows it: the food, the snake shaded from its
// white head, and the score, over whatever the caller cleared. Called by
// displayMe() between its clear and its swap, and so by any program that
// shows a game's board as the game itself does.
void draw_view(const frame_view& view);
