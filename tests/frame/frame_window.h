// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Where the frame tests draw: a window of the platform's own, `side` pixels
// square, with its GL context current, and the read-back of its pixels.
// frame_window_desktop.cpp opens it under the test run's X server;
// the browser build's frame_window_web.cpp uses the page's canvas.
#pragma once

#include <vector>

// Opens the window once; later calls do nothing.
void open_frame_window(int side);

// What the window shows once all drawing is done: RGB bytes, row 0 at the
// bottom, as GL counts.
std::vector<unsigned char> read_frame(int side);
