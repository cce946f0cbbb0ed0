// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The GL and GLUT calls a frame makes, recorded as the frame makes them and
// replayed bare. The benchmark program stands in front of each of the calls
// below (gl_recorder.cpp): every call, the game's and the replay's alike,
// goes through the same thin stand-in to the system's own function, so the
// two cost the same per call.
#pragma once

#include <vector>

// One call: which, and its arguments in order (at most four).
struct gl_call {
  enum kind : unsigned char {
    clear,
    post_redisplay,
    load_identity,
    translate,
    scale,
    begin,
    end,
    color,
    vertex,
    line_width,
    swap_buffers,
    flush,
  };
  kind which;
  unsigned mode;  // glClear's mask, glBegin's primitive
  float args[3];
};

// Runs `draw` on the calling thread and returns the calls it made, in order:
// the calls above made by `draw` itself, not those GLUT makes inside its own.
std::vector<gl_call> record_calls(void (*draw)());

// Makes `calls` again, as they were recorded.
void replay_calls(const std::vector<gl_call>& calls);
