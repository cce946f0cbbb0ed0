// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_replay --check: a recorded game read to its end and judged by the
// rules, with no window.
#pragma once

#include "input.h"

// Reads `input` (open, nothing read yet) through the trace reader and
// prints the verdict on standard output (verdict.h): one line, or with
// `json` one JSON object. At a fault the verdict is printed at once; standard
// input is then still read to its end, so that a game writing into the
// pipe goes on undisturbed. Returns the exit status: 0 when the trace keeps
// the rules, 1 at a fault, 2 when it cannot be read or the verdict cannot
// be written (the reason on standard error). Called by main().
int check_game(trace_input& input, bool json);
