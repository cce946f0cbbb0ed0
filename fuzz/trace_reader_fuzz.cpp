// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Fuzz target: any bytes as a game's trace (gzip'd ones unpacked first, as
// snake_replay does), read by the trace reader whole and in pieces of a
// size the input's length gives. The reader must come to
// the same end either way, at the same line for the same reason, hand over
// the same ticks, and every tick's board must be one the rules allow: one
// food, a chain no longer than the board can hold, every segment on the
// board but a new one at the tail, a score of 100 a food, delays that never
// grow.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gunzip.h"
#include "trace_reader.h"
#include "verdict.h"

namespace {

[[noreturn]] void broken(const char* rule) {
  std::fprintf(stderr, "rule broken: %s\n", rule);
  std::abort();
}

void check(bool holds, const char* rule) {
  if (!holds) broken(rule);
}

// What one reading gave: a fingerprint of each tick, the end and the verdict.
struct reading {
  std::vector<std::uint64_t> ticks;
  std::string verdict;
};

std::uint64_t fingerprint(const trace_tick& t) {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
  for (const unsigned char cell : t.view.map) mix(cell);
  for (const board_cell& c : t.view.segments) mix(c.row * 32U + c.col);
  mix(static_cast<std::uint64_t>(t.view.score));
  mix(static_cast<std::uint64_t>(t.delay));
  mix(t.line);
  return h;
}

reading read(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  reading r;
  trace_reader reader;
  int last_delay = start_delay;
  bool over = false;
  reader.on_tick([&](const trace_tick& t) {
    check(!over, "no tick after the game's end");
    check(t.tick == static_cast<int>(r.ticks.size()), "ticks come in order from 0");
    int food = 0;
    for (const unsigned char cell : t.view.map) {
      check(cell <= 1, "a cell is empty or food");
      food += cell;
    }
    check(food == 1, "one food");
    const std::vector<board_cell>& s = t.view.segments;
    check(!s.empty() && s.size() <= board_cells + 2, "a chain the board can hold");
    check(s[0].row < board_size && s[0].col < board_size, "the head on the board");
    for (std::size_t i = 1; i < s.size(); ++i) {
      const bool placed = s[i].row < board_size && s[i].col < board_size;
      check(placed || (s[i].row == unplaced && s[i].col == unplaced && i + 1 == s.size()),
            "every segment on the board, but a new one at the tail");
    }
    check(t.view.score == 100 * static_cast<int>(s.size() - 1), "100 points a segment grown");
    check(t.delay <= last_delay && t.delay >= 0, "delays never grow");
    if (t.tick > 0) last_delay = t.delay;
    over = t.game_over;
    r.ticks.push_back(fingerprint(t));
  });
  const auto* bytes = reinterpret_cast<const char*>(data);
  for (std::size_t at = 0; at < size; at += piece) {
    if (!reader.feed(bytes + at, std::min(piece, size - at))) break;
  }
  const bool kept = reader.finish();
  check(kept == !reader.fault(), "finish() says whether there is a fault");
  if (reader.fault()) {
    check(reader.fault()->line >= 1, "a fault names a line");
    for (const char c : reader.fault()->reason) check(c >= 0x20 && c < 0x7F, "a reason in printable ASCII");
  }
  check(reader.summary().score == 100 * reader.summary().foods, "the score is 100 a food");
  r.verdict = verdict_line("fuzz", reader.summary(), reader.fault()) + verdict_json(reader.summary(), reader.fault());
  return r;
}

// A gzip'd input unpacked as snake_replay unpacks it, `piece` bytes at a
// time into room of `room` bytes; at most `most` bytes of it, or none if
// the input is damaged.
std::optional<std::string> unpacked(std::string_view in, std::size_t piece, std::size_t room, std::size_t most) {
  gunzip unpacker;
  std::string out;
  std::vector<char> buffer(room);
  while (!in.empty() && out.size() < most) {
    std::string_view part = in.substr(0, piece);
    in.remove_prefix(part.size());
    while (!part.empty() && out.size() < most) {
      std::size_t written = 0;
      if (!unpacker.unpack(part, buffer.data(), buffer.size(), written)) return std::nullopt;
      out.append(buffer.data(), written);
    }
  }
  if (out.size() < most && !unpacker.finish()) return std::nullopt;
  return out.substr(0, std::min(out.size(), most));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string plain;
  if (is_gzip(bytes)) {
    // The trace inside, the same however the bytes come and whatever room
    // they are unpacked into; up to 1 MiB of it.
    const std::optional<std::string> inside = unpacked(bytes, size, 1 << 16, 1 << 20);
    check(inside == unpacked(bytes, 1 + size % 7, 1 + size % 13, 1 << 20), "the same unpacked bytes however pieced");
    if (!inside) return 0;
    plain = *inside;
    data = reinterpret_cast<const std::uint8_t*>(plain.data());
    size = plain.size();
  }
  const reading whole = read(data, size, size == 0 ? 1 : size);
  const reading pieces = read(data, size, 1 + size % 61);
  check(whole.ticks == pieces.ticks, "the same ticks however the bytes are pieced");
  check(whole.verdict == pieces.verdict, "the same end however the bytes are pieced");
  return 0;
}
