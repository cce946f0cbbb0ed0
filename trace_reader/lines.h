// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A trace's bytes cut into lines, however they were pieced: each line whole,
// without its newline, numbered from 1. A line may be no longer than a set
// length; a longer one is reported as soon as its first bytes past that have
// come, whether or not a newline ever follows, so no line is ever held
// longer than that. Used by the trace reader.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

template <std::size_t longest>
class line_splitter {
 public:
  // Cuts `size` bytes at `data` into lines. For each whole line calls
  // `on_line(text, number)`, which returns false to stop; for a line longer
  // than `longest`, calls `on_too_long(start, number)` with its first
  // `longest` + 1 bytes and stops. Bytes after the last newline are held for
  // the next call. False once stopped.
  template <typename OnLine, typename OnTooLong>
  bool feed(const char* data, std::size_t size, OnLine on_line, OnTooLong on_too_long) {
    const char* p = data;
    const char* const end = data + size;
    if (held_size_ > 0) {
      // The line that the last piece ended inside.
      const std::size_t room = longest - held_size_;
      const std::size_t look = std::min(static_cast<std::size_t>(end - p), room + 1);
      const auto* newline = static_cast<const char*>(std::memchr(p, '\n', look));
      const std::size_t taken = newline != nullptr ? static_cast<std::size_t>(newline - p) : look;
      std::memcpy(held_ + held_size_, p, std::min(taken, room + 1));
      held_size_ += taken;
      if (newline == nullptr) {
        if (held_size_ <= longest) return true;  // the piece ended inside it again
        on_too_long(std::string_view(held_, longest + 1), number_);
        return false;
      }
      const std::string_view text(held_, held_size_);
      held_size_ = 0;
      p = newline + 1;
      if (!on_line(text, number_++)) return false;
    }
    while (p < end) {
      const std::size_t left = static_cast<std::size_t>(end - p);
      const auto* newline = static_cast<const char*>(std::memchr(p, '\n', std::min(left, longest + 1)));
      if (newline == nullptr) {
        if (left > longest) {
          on_too_long(std::string_view(p, longest + 1), number_);
          return false;
        }
        std::memcpy(held_, p, left);
        held_size_ = left;
        return true;
      }
      if (!on_line(std::string_view(p, static_cast<std::size_t>(newline - p)), number_++)) return false;
      p = newline + 1;
    }
    return true;
  }

  // The start of a line that the bytes so far ended inside (empty when they
  // ended with a newline).
  std::string_view held() const { return {held_, held_size_}; }

  // The number of the next line, or of the one held.
  std::size_t number() const { return number_; }

 private:
  char held_[longest + 1] = {};
  std::size_t held_size_ = 0;
  std::size_t number_ = 1;
};
