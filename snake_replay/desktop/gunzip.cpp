// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "gunzip.h"

#include <zlib.h>

struct gunzip::stream {
  z_stream z{};
  bool started = false;  // inflateInit2 has run: inflateEnd must
};

gunzip::gunzip() : stream_(std::make_unique<stream>()) {}

gunzip::~gunzip() {
  if (stream_->started) inflateEnd(&stream_->z);
}

void gunzip::reset() {
  if (stream_->started) inflateReset(&stream_->z);
  between_members_ = true;
  error_.clear();
}

bool gunzip::unpack(std::string_view& in, char* out, std::size_t room, std::size_t& written) {
  written = 0;
  if (!error_.empty()) return false;
  z_stream& z = stream_->z;
  while (!in.empty() && written < room) {
    if (between_members_) {
      // A member begins: its magic bytes first (zlib checks the second, if
      // it comes in the next piece).
      if (in[0] != '\x1f' || (in.size() >= 2 && in[1] != '\x8b')) {
        error_ = "bytes that are no gzip data after the end of its last whole part";
        return false;
      }
      if (!stream_->started) {
        if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {  // gzip's wrapper, the largest window
          error_ = "zlib could not start";
          return false;
        }
        stream_->started = true;
      } else {
        inflateReset(&z);
      }
      between_members_ = false;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): zlib reads through a non-const pointer, never writes
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 1U << 30));
    z.next_out = reinterpret_cast<Bytef*>(out + written);
    z.avail_out = static_cast<uInt>(std::min<std::size_t>(room - written, 1U << 30));
    const uInt before_in = z.avail_in;
    const uInt before_out = z.avail_out;
    const int status = inflate(&z, Z_NO_FLUSH);
    in.remove_prefix(before_in - z.avail_in);
    written += before_out - z.avail_out;
    if (status == Z_STREAM_END) {
      between_members_ = true;
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      error_ = std::string("damaged gzip data (") +
               (z.msg != nullptr ? z.msg : "zlib's error " + std::to_string(status)) + ")";
      return false;
    } else if (before_in == z.avail_in && before_out == z.avail_out) {
      break;  // nothing taken, nothing given: needs more room
    }
  }
  return true;
}

bool gunzip::finish() {
  if (!error_.empty()) return false;
  if (between_members_) return true;
  error_ = "gzip data cut short";
  return false;
}
