// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "link.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>

#include "trace_link.h"
#include "verdict.h"

std::optional<std::string> watch_address(const std::string& site) {
  const std::string_view s(site);
  const bool web = s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0;
  // Printed as it is, so no byte that a terminal would take for a command,
  // and nothing that would end the address before the page's name.
  const bool plain = std::all_of(
      s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7F && c != '#' && c != '?' && c != '"' && c != '\\'; });
  // An empty site fails the prefix test and leaves here, so back() below has a byte to look at.
  if (!web || !plain || s.size() > 2000) return std::nullopt;
  return site + (site.back() == '/' ? "" : "/") + "watch.html";
}

int print_link(trace_input& input, const std::string& address) {
  std::string trace;
  char piece[1 << 16];
  for (;;) {
    const long got = input.read(piece, sizeof piece);
    if (got < 0) {
      std::fprintf(stderr, "snake_replay: %s\n", input.error().c_str());
      return 2;
    }
    if (got == 0) break;
    // Tested before the piece is appended, so the text held never grows past largest_trace,
    // however much a pipe brings; a trace of exactly that size still passes.
    if (trace.size() + static_cast<std::size_t>(got) > largest_trace) {
      std::fprintf(stderr, "snake_replay: %s: this game is too long to be put into a link\n",
                   shown_name(input.name()).c_str());
      return 1;
    }
    trace.append(piece, static_cast<std::size_t>(got));
  }
  const link_answer answer = link_of_trace(trace);
  if (!answer.refusal.empty()) {
    std::fprintf(stderr, "snake_replay: %s: %s\n", shown_name(input.name()).c_str(), answer.refusal.c_str());
    return 1;
  }
  // The '#' is added here, so `address` must not hold one; watch_address() refuses a site that
  // does.
  const std::string line = address + "#" + answer.value + "\n";
  if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("snake_replay: cannot write the link");
    return 2;
  }
  return 0;
}

std::optional<std::string> link_fragment(const std::string& argument) {
  if (argument.rfind('#', 0) == 0) return argument.substr(1);
  if (argument.rfind("https://", 0) != 0 && argument.rfind("http://", 0) != 0) return std::nullopt;
  const std::size_t hash = argument.find('#');
  // A web address without '#' still counts as a link, with an empty fragment, so main() gives it
  // to open_link() and does not look for a file of that name.
  if (hash == std::string::npos) return std::string();
  return argument.substr(hash + 1);
}

std::unique_ptr<trace_input> open_link(const std::string& fragment) {
  link_answer rebuilt = trace_of_link(fragment);
  if (!rebuilt.refusal.empty()) {
    std::fprintf(stderr, "snake_replay: the link is refused: %s\n", rebuilt.refusal.c_str());
    return nullptr;
  }
  return std::make_unique<trace_input>("(link)", std::move(rebuilt.value));
}
