// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// snake_replay's gunzip and file follower for replay_check, the Node build
// of its check: there is no zlib for the browser build, and the watch
// view's traces are plain and whole, so a gzip'd one is refused as damaged
// data.
#include "follow.h"
#include "gunzip.h"

struct gunzip::stream {};

gunzip::gunzip() = default;
gunzip::~gunzip() = default;

void gunzip::reset() {
  between_members_ = true;
  error_.clear();
}

bool gunzip::unpack(std::string_view& /*in*/, char* /*out*/, std::size_t /*room*/, std::size_t& written) {
  written = 0;
  error_ = "gzip'd traces are not read by this build";
  return false;
}

bool gunzip::finish() { return error_.empty(); }

// Nor does it follow a file as it is written: a followed file ends where
// it ends now.
file_follower::file_follower(int fd) : fd_(fd) {}
file_follower::~file_follower() = default;
bool file_follower::wait_past(off_t /*read_to*/, const std::function<void()>& /*at_edge*/) {
  return fd_ < 0 && watch_ >= 0;  // never: no descriptor is watched here
}
