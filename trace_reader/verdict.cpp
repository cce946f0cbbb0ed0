// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "verdict.h"

#include "trace_lines.h"

namespace {

// Only exactly 1 takes the singular, so a count of zero reads "0 ticks".
std::string counted(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// `text` as a JSON string. The reasons are printable ASCII already; every
// other byte is escaped all the same.
std::string json_string(std::string_view text) { return quoted(text, "\\u00"); }

// The length of the UTF-8 sequence of a printable character (no C1
// control) at the start of `text`, or 0 if none begins there.
std::size_t printable_utf8(std::string_view text) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
  // tests below. byte(0) needs a non-empty `text`; shown_name() calls only while a byte is left.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t size = 0;
  unsigned code = 0;
  // The lead byte gives the length and the code's top bits. 0xC0 and 0xC1 could only begin
  // overlong forms, and 0xF5 and above would pass 0x10FFFF, so they fall through to 0 with the
  // stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
    code = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    code = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    code = lead & 0x07U;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the name is refused before the loop can read past it.
  if (text.size() < size) return 0;
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0U) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    code = code << 6 | (byte(i) & 0x3FU);
  }
  // Indexed by `size`: the smallest code that needs that many bytes. E0 80 AF decodes to 0x2F,
  // below 0x800, and is refused.
  const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[size] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0;                 // overlong, or no character
  if (code < 0xA0) return 0;  // the C1 controls
  return size;
}

}  // namespace

std::string shown_name(std::string_view name) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<unsigned char>(name[at]);
    // Doubling keeps a backslash in the name distinct from the start of an escape written below.
    if (byte == '\\') {
      out += "\\\\";
      ++at;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += name[at++];
    } else if (const std::size_t size = byte >= 0x80 ? printable_utf8(name.substr(at)) : 0; size != 0) {
      out.append(name.substr(at, size));
      at += size;
    } else {
      // Only one byte is consumed, and the next is judged afresh: C2 9B comes out as \xc2\x9b.
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
      ++at;
    }
  }
  return out;
}

const char* fault_kind_name(fault_kind kind) {
  switch (kind) {
    case fault_kind::too_long: return "too_long";
    case fault_kind::crlf: return "crlf";
    case fault_kind::cut_short: return "cut_short";
    case fault_kind::no_game: return "no_game";
    case fault_kind::key: return "key";
    case fault_kind::goal: return "goal";
    case fault_kind::shift: return "shift";
    case fault_kind::id: return "id";
    case fault_kind::collision: return "collision";
    case fault_kind::move: return "move";
    case fault_kind::link: return "link";
    case fault_kind::food: return "food";
    case fault_kind::pending: return "pending";
    case fault_kind::after_end: return "after_end";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

std::string verdict_line(std::string_view name, const trace_summary& summary, const std::optional<trace_fault>& fault) {
  // The reason goes in unescaped, so it must already be printable ASCII on one line.
  if (fault) return shown_name(name) + ":" + std::to_string(fault->line) + ": " + fault->reason;
  return shown_name(name) + ": keeps the rules: " + counted(summary.ticks, "tick", "ticks") + ", " +
         counted(summary.foods, "food", "foods") + ", score " + std::to_string(summary.score) + ", " +
         (summary.game_over ? "game over at tick " + std::to_string(summary.ticks)
                            : std::string("still running when the trace ends"));
}

// The kind's name needs no escaping, being one of the fixed words above; the reason goes through
// json_string().
std::string verdict_json(const trace_summary& summary, const std::optional<trace_fault>& fault) {
  return std::string("{\"keeps_rules\": ") + (fault ? "false" : "true") +
         ", \"ticks\": " + std::to_string(summary.ticks) + ", \"foods\": " + std::to_string(summary.foods) +
         ", \"score\": " + std::to_string(summary.score) +
         ", \"game_over\": " + (summary.game_over ? "true" : "false") + ", \"keys\": " + std::to_string(summary.keys) +
         ", \"fault\": " +
         (fault ? "{\"line\": " + std::to_string(fault->line) + ", \"kind\": \"" + fault_kind_name(fault->kind) +
                      "\", \"reason\": " + json_string(fault->reason) + "}"
                : std::string("null")) +
         "}";
}
