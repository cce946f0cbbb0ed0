// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A game in a link: its moves and foods, compactly, for the fragment of a
// link to the watch view, and the trace rebuilt from them.
//
// The link holds what the game's board went through and nothing else: the
// first food's cell, the cell of every food placed after a meal, and the
// head's move at every tick (in runs of one direction, or two bits a tick,
// whichever is shorter), then a CRC-32 of all that, in base64url without
// padding. A 400-tick game takes at most 100 bytes of moves, 1 a food and
// 11 more: 280 characters with 40 foods. Keys are not kept: the trace
// rebuilt from a link has one arrow key before each tick that turns, and
// none other; every segment's ID is one of its own, the same all game
// long. Its ticks, foods, score, board after each tick, delays and end are
// the game's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A link made, or a trace rebuilt: `value` when `refusal` is empty, else
// `refusal` says why not, in plain words.
struct link_answer {
  std::string value;
  std::string refusal;
};

// The fragment for the game of `trace` (its whole ticks), which must keep
// the rules.
link_answer link_of_trace(std::string_view trace);

// The trace of the game in `link` (a fragment link_of_trace() made). A cut
// or changed link is refused; so is one whose game would not keep the
// rules, or whose trace would be longer than `largest_trace` bytes.
link_answer trace_of_link(std::string_view link);

constexpr std::size_t largest_trace = std::size_t{16} << 20;  // 16 MiB
