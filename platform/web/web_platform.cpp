// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The browser tab's answers to platform.h. None needs doing: a page's
// standard streams are the program's own (output.cpp buffers standard
// output for the page before main()), a tab has no window class (the page's
// title and icon stand for the window), and a worker's sleeps have no timer
// slack to set.
#include "platform.h"

void hold_standard_streams() {}

void set_window_class(const char* /*name*/) {}

void prepare_tick_thread() {}
