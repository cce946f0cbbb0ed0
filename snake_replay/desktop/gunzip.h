// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A gzip'd trace unpacked as its bytes come (zlib), in pieces of any size,
// one member after another (files joined with cat stay one trace), in a
// fixed few tens of kilobytes whatever it unpacks to. Used by snake_replay's
// input (input.cpp) and the trace reader's fuzz target.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Whether `start`, a file's first bytes, begins as gzip data does.
constexpr bool is_gzip(std::string_view start) { return start.size() >= 2 && start[0] == '\x1f' && start[1] == '\x8b'; }

class gunzip {
 public:
  gunzip();
  ~gunzip();
  gunzip(const gunzip&) = delete;
  gunzip& operator=(const gunzip&) = delete;

  // Starts again, as at the first byte of a file.
  void reset();

  // Unpacks what it can of `in` into the `room` bytes at `out`: moves `in`
  // past the bytes it has taken and returns how many bytes it has written.
  // Called again with the rest of `in` (and more room) until `in` is empty.
  // False on bytes that are no gzip data (a damaged file, or other bytes
  // after its end): error() says why, and nothing more is unpacked.
  bool unpack(std::string_view& in, char* out, std::size_t room, std::size_t& written);

  // The bytes have ended: true if they ended a whole member, else error()
  // says that they were cut short.
  bool finish();

  const std::string& error() const { return error_; }

 private:
  struct stream;
  std::unique_ptr<stream> stream_;
  bool between_members_ = true;  // a member has ended (or none has begun): another may follow
  std::string error_;
};
