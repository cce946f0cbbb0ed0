// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "verdict.h"

#include "trace_lines.h"

namespace {

// The singular is used for exactly 1, so zero takes the plural: a count of 0 with "food" and
// "foods" gives "0 foods".
std::string counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// `text` as a JSON string. The reasons are printable ASCII already; every
// other byte is escaped all the same.
std::string json_string(std::string_view text) { return quoted(text, "\\u00"); }

}  // namespace

// A fault decides the whole line, and the counts are then left out. Otherwise the tick total
// doubles as the number of the tick that ended the game, since no tick follows a game over: 123
// whole ticks give "game over at tick 123".
std::string verdict_line(std::string_view name, const trace_summary& summary, const std::optional<trace_fault>& fault) {
  if (fault) return std::string(name) + ":" + std::to_string(fault->line) + ": " + fault->reason;
  return std::string(name) + ": keeps the rules: " + counted(summary.ticks, "tick", "ticks") + ", " +
         counted(summary.foods, "food", "foods") + ", score " + std::to_string(summary.score) + ", " +
         (summary.game_over ? "game over at tick " + std::to_string(summary.ticks)
                            : std::string("still running when the trace ends"));
}

// The counts are written with or without a fault. Only the reason is free text, so it alone goes
// through json_string(); the other values are numbers, true, false or null.
std::string verdict_json(const trace_summary& summary, const std::optional<trace_fault>& fault) {
  return std::string("{\"keeps_rules\": ") + (fault ? "false" : "true") +
         ", \"ticks\": " + std::to_string(summary.ticks) + ", \"foods\": " + std::to_string(summary.foods) +
         ", \"score\": " + std::to_string(summary.score) +
         ", \"game_over\": " + (summary.game_over ? "true" : "false") + ", \"keys\": " + std::to_string(summary.keys) +
         ", \"fault\": " +
         (fault ? "{\"line\": " + std::to_string(fault->line) + ", \"reason\": " + json_string(fault->reason) + "}"
                : std::string("null")) +
         "}";
}
