// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The verdict on a trace read to its end, in the words snake_replay --check
// prints (its manual page quotes them): one line, or one JSON object. The
// texts live only here, for whatever else shows a verdict (the browser's
// page, built on the same reader).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "trace_reader.h"

// One line, without its newline, NAME as shown_name() shows it:
//   "NAME: keeps the rules: 123 ticks, 4 foods, score 400, game over at tick 123"
//   "NAME: keeps the rules: 57 ticks, 2 foods, score 200, still running when the trace ends"
//   "NAME:LINE: REASON"
// ("1 tick", "1 food" for one).
std::string verdict_line(std::string_view name, const trace_summary& summary, const std::optional<trace_fault>& fault);

// A file's name as a message shows it: printable text, UTF-8 included, as
// it stands; a backslash doubled, and every other byte (a control
// character, a C1 control's encoding, a byte of no valid UTF-8) as \xNN, so
// that no name can move the cursor, clear a terminal or begin a new line.
std::string shown_name(std::string_view name);

// One JSON object, without a newline, its keys in this order:
//   {"keeps_rules": true, "ticks": 123, "foods": 4, "score": 400, "game_over": true, "keys": 17, "fault": null}
// and, at a fault, "keeps_rules": false and "fault": {"line": 57, "kind": "move", "reason": "..."}
// (fault_kind_name()); the counts are then those of the whole ticks before it.
std::string verdict_json(const trace_summary& summary, const std::optional<trace_fault>& fault);
