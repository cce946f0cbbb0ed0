// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// What the game asks of the platform it runs on, beyond GL and GLUT
// themselves (<GL/freeglut.h>), which every platform supplies too. Each
// platform answers in files of its own, and the game includes nothing of
// theirs:
//   platform/desktop/  Linux and X11: desktop_system.cpp, desktop_window.cpp
//   platform/web/      a browser tab: web_platform.cpp, beside the GL layer
//                      (gl_immediate.cpp) and the buffering of standard
//                      output (output.cpp)
#pragma once

// Makes sure that standard input, output and error lead somewhere, so that
// no file the program opens later (a display connection, say) takes the
// place of one the caller left closed, and the trace cannot be written into
// it. Called by start-up first (after --help and --version, which end the
// program at once), before anything else is written or opened.
void hold_standard_streams();

// Gives the game's window the desktop class `name`, by which a desktop shell
// ties the window to its launcher and icon (a desktop entry's
// StartupWMClass). Called by start-up on the main thread, right after the
// window is created, with its GL context current.
void set_window_class(const char* name);

// Sets the window's title to `text` (UTF-8), as the desktop shows it in
// its title bar and window list. Called on the main thread with the
// window's GL context current (snake_replay, as its title changes).
void set_window_title(const char* text);

// Readies end_with_window() for the window start-up is about to create,
// under the program's name: the window can be taken away the moment it is
// mapped, while GLUT is still setting it up, and what the program then asks
// of it must already count as its end. Called by start-up on the main
// thread, after glutInit and right before the window is created.
void prepare_window_watch(const char* program);

// Ends the program when its window is destroyed by anything but the program
// itself (another client's XDestroyWindow, say): within a second, with
// status 1 and the one line "PROGRAM: the window was destroyed" on standard
// error, once standard output has been flushed whole line by whole line. A
// window the program closes itself ends it as before. Called by start-up on
// the main thread after prepare_window_watch(), once the window is created,
// with its GL context current. A platform whose windows cannot be taken
// away does nothing, and so does one where the program cannot tell its own
// closing of the window from another's (desktop_window.cpp checks that it
// can).
void end_with_window();

// Readies the calling thread for the tick's sleeps, so that each wakes as
// close to its deadline as the platform allows; a platform may also hold
// the thread here until the player is ready (the browser's page does, with
// the board drawn at the start). Called by the tick thread first, before
// its first sleep.
void prepare_tick_thread();

// Tells the platform that the snake has eaten, with the score it has now,
// for a player who reads no trace: a platform may sound it (the browser's
// page does, sound.js). Called by the tick thread after each meal, once
// the meal's food line is written; it must not wait for the GLUT thread.
void announce_meal(int score);

// Tells the platform that the game is over, with the final score, for a
// player who reads no trace: a platform may say so beside the final board.
// Called once by the tick thread, as its loop ends; it must not wait for
// the GLUT thread.
void announce_game_over(int score);
