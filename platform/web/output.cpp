// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Standard output in the browser build. A worker cannot write to the page
// itself: Emscripten turns each write into a synchronous call into the
// page's thread, which the tick thread would wait for at every line (about
// 5 ms a tick). So standard output is fully buffered here, and the page
// empties the buffer once an animation frame (start.js calls
// snake_flush_output on its own thread). The trace keeps its order, since
// every line goes through the one buffer, and a flush the game asks for
// (after each food line) still goes out at once. A buffer that fills is
// written out by whichever thread fills it.
#include <emscripten/emscripten.h>

#include <cstdio>

namespace {

char buffer[1 << 16];

// Before main(): no output may come before the buffer is set.
const bool buffered = std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer) == 0;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void snake_flush_output() { std::fflush(stdout); }
