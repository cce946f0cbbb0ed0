// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The window: a recorded game shown again, tick by tick, at the game's own
// pace, drawn by the game's own frame.
#pragma once

#include "input.h"

// The speeds the window shows a game at, as --speed takes them: from 1/16
// of the game's pace to 64 times it.
constexpr double slowest_speed = 1.0 / 16;
constexpr double fastest_speed = 64;

// The exit status when no window can be opened (no display, say).
constexpr int no_window = 3;

// Shows the game that `input` holds (open, nothing read yet), with each
// tick's delay as the trace's food count gives it, divided by `speed`
// (above 0: 2 is twice as fast), and the ticks of delay 0 one a frame. The
// final board stays until the window is closed. `glut_argc` and
// `glut_argv` are the program's name and the GLUT options of the command
// line, for glutInit. A trace that breaks the rules is shown up to its
// last whole tick before the fault, and the fault, "NAME:LINE: reason", is
// written to standard error once the window has shown that tick. Once the
// window is closed the rest of the trace is still read and checked, to its
// end (from a pipe, until its writer is done); then the program ends, with
// status 0, or 1 if the trace broke the rules anywhere or could not be read
// to its end (the fault on standard error, if not written already), or
// no_window when no window opens. Called by main() on the main thread, once.
[[noreturn]] void show_game(trace_input& input, double speed, int glut_argc, char** glut_argv);
