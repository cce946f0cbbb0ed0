// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The trace that snake_replay reads: a file, or standard input for "-",
// read in pieces as it comes (a live game's pipe too), and unpacked as it
// comes if it is gzip'd (known by its first two bytes); or a file followed
// as a game writes it; or a trace held in memory (one rebuilt from a link).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "follow.h"
#include "gunzip.h"

class trace_input {
 public:
  // Opens `path`, or takes standard input for "-". On failure is_open() is
  // false and error() says why.
  explicit trace_input(const std::string& path);

  // The trace `bytes`, called `name`.
  trace_input(std::string name, std::string bytes);
  ~trace_input();
  trace_input(const trace_input&) = delete;
  trace_input& operator=(const trace_input&) = delete;

  bool is_open() const { return fd_ >= 0 || in_memory_; }
  bool is_standard_input() const { return standard_input_; }

  // From now on, the end of the file is not the trace's end while some
  // program still has the file open to write it: read() waits for more
  // (woken as the file grows). Called before the first read().
  void follow() { following_ = true; }
  bool is_followed() const { return following_; }

  // Called (on the reading thread) each time a followed file has been read
  // to its end while its writer goes on: what has been read is all of the
  // game so far.
  void on_live_edge(std::function<void()> call) { live_edge_ = std::move(call); }

  // Whether rewind() can read the trace again from its start: a file (not
  // followed), or a trace in memory.
  bool can_rewind() const { return !standard_input_ && !following_; }

  // The name that messages give it: the path, or "(standard input)".
  const std::string& name() const { return name_; }

  // Reads up to `size` bytes of the trace into `buffer` (unpacked, if it
  // is gzip'd), waiting for them if none have come yet: how many, 0 at the
  // end, or -1 on an error (error() says which: damaged or cut gzip data
  // too). A read interrupted by a signal is tried again.
  long read(char* buffer, std::size_t size);

  // Goes back to the file's first byte, for reading it again; false for
  // standard input, or when the file cannot (error() says why).
  bool rewind();

  // Reads and drops everything up to the end, so that a program writing
  // into the pipe is never stopped by a reader gone. False on an error.
  bool drain();

  // Why the last open or read failed: "cannot read NAME: REASON".
  const std::string& error() const { return error_; }

 private:
  long read_raw(char* buffer, std::size_t size);
  // At the end of a followed file: waits until it grows (true) or until no
  // program has it open to write any more (false).
  bool wait_for_more();
  bool fill_raw();  // raw_left_ holds bytes again, unless they have ended; false on an error

  static constexpr std::size_t raw_size = std::size_t{1} << 16;

  int fd_ = -1;
  bool standard_input_ = false;
  std::string name_;
  std::string error_;
  enum { unknown, plain, gzip } kind_ = unknown;  // known from the first bytes
  std::unique_ptr<char[]> raw_;                   // the bytes as read, raw_size of them
  std::string_view raw_left_;                     // those not handed on yet
  bool raw_ended_ = false;
  std::unique_ptr<gunzip> unpacker_;
  bool following_ = false;
  std::function<void()> live_edge_;
  std::unique_ptr<file_follower> follower_;
  bool in_memory_ = false;
  std::string memory_;         // the trace, when it is held in memory
  std::size_t memory_at_ = 0;  // the next byte of it to read
};
