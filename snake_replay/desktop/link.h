// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Links to the browser's watch view, both ways: a game's trace made into
// the link that the page's Share makes (trace_link.h, the page's own
// codec), and a link, whole or its fragment, made back into the trace.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "input.h"

// The watch view's address on a site at `site` (http:// or https://), as
// links are made on: "SITE/watch.html". None if `site` is no such address.
std::optional<std::string> watch_address(const std::string& site);

// Prints the link to the game of `input` on the watch view at `address`,
// or says on standard error why there is none (the trace breaks the rules,
// or it is too long). Returns the exit status: 0, 1 without a link, 2 if
// the trace cannot be read or the link cannot be written.
int print_link(trace_input& input, const std::string& address);

// The fragment of `argument` if it is a link: "https://HOST/...#FRAGMENT",
// "http://...#FRAGMENT" or "#FRAGMENT". None for anything else (a file).
std::optional<std::string> link_fragment(const std::string& argument);

// The game of the link whose fragment is `fragment` (link_fragment()'s),
// rebuilt into a trace to read, called "(link)"; none if the link is
// refused, which is said on standard error.
std::unique_ptr<trace_input> open_link(const std::string& fragment);
