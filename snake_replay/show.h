// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The window: a recorded game shown again, tick by tick, at the game's own
// pace, drawn by the game's own frame.
#pragma once

#include "input.h"

// Shows the game that `input` holds (open, nothing read yet), with each
// tick's delay as the trace's food count gives it, divided by `speed`
// (above 0: 2 is twice as fast), and the ticks of delay 0 one a frame. The
// final board stays until the window is closed. `glut_argc` and
// `glut_argv` are the program's name and the GLUT options of the command
// line, for glutInit. Called by main() on the main thread, once; returns
// the program's exit status (0 once the window is closed).
int show_game(trace_input& input, double speed, int glut_argc, char** glut_argv);
