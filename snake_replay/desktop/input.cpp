// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "follow.h"
#include "verdict.h"

namespace {

// Gives a trace's plain bytes from a file, standard input or memory, unpacking gzip data on the
// way. The first read() settles kind_ from the first two bytes; after that bytes are handed on as
// they are or go through the unpacker. Both ways draw on read_raw(), and raw_left_ holds what it
// gave that has not been used yet, so that is emptied first. A failed read leaves its reason in
// error_.
std::string cannot_read(const std::string& name, int error = errno) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): one thread reads
  return "cannot read " + shown_name(name) + ": " + std::strerror(error);
}

}  // namespace

trace_input::trace_input(const std::string& path) {
  if (path == "-") {
    fd_ = STDIN_FILENO;
    standard_input_ = true;
    name_ = "(standard input)";
    return;
  }
  name_ = path;
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // NOLINT(cppcoreguidelines-pro-type-vararg)
  if (fd_ < 0) {
    error_ = cannot_read(name_);
    return;
  }
  // A folder opens, but its first read fails: said now, as for a file that
  // does not open.
  struct stat status {};
  if (fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
    // The error is named here because open() and fstat() both succeeded, so errno does not hold
    // it.
    error_ = cannot_read(name_, EISDIR);
    close(fd_);
    fd_ = -1;
  }
}

trace_input::trace_input(std::string name, std::string bytes)
    : name_(std::move(name)), in_memory_(true), memory_(std::move(bytes)) {}

trace_input::~trace_input() {
  if (fd_ >= 0 && !standard_input_) close(fd_);
}

long trace_input::read_raw(char* buffer, std::size_t size) {
  if (in_memory_) {
    // At the end of the memory this is 0, which callers take as the end of a file.
    const std::size_t given = std::min(size, memory_.size() - memory_at_);
    std::copy_n(memory_.data() + memory_at_, given, buffer);
    memory_at_ += given;
    return static_cast<long>(given);
  }
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    // For a followed file 0 bytes is the end only once wait_for_more() says no more will come; if
    // the file has grown, the loop reads again.
    if (got > 0 || (got == 0 && !(following_ && wait_for_more()))) return static_cast<long>(got);
    if (got == 0 || errno == EINTR) continue;
    error_ = cannot_read(name_);
    return -1;
  }
}

bool trace_input::wait_for_more() {
  if (!follower_) follower_ = std::make_unique<file_follower>(fd_);
  // The descriptor's offset counts the bytes as stored, packed or not, so it can be compared with
  // the file's size.
  return follower_->wait_past(lseek(fd_, 0, SEEK_CUR), live_edge_);
}

bool trace_input::fill_raw() {
  // Bytes still unused must not be overwritten. After the end raw_left_ stays empty, which tells
  // read() that nothing is left.
  if (!raw_left_.empty() || raw_ended_) return true;
  const long got = read_raw(raw_.get(), raw_size);
  if (got < 0) return false;
  raw_left_ = std::string_view(raw_.get(), static_cast<std::size_t>(got));
  raw_ended_ = got == 0;
  return true;
}

long trace_input::read(char* buffer, std::size_t size) {
  if (kind_ == unknown) {
    // The first bytes tell gzip data from a plain trace: two of them, or
    // fewer if that is all there is.
    raw_ = std::make_unique<char[]>(raw_size);
    std::size_t held = 0;
    // A pipe may give a single byte at first, so one read is not enough to decide.
    while (held < 2) {
      const long got = read_raw(raw_.get() + held, raw_size - held);
      if (got < 0) return -1;
      if (got == 0) break;
      held += static_cast<std::size_t>(got);
    }
    raw_left_ = std::string_view(raw_.get(), held);
    raw_ended_ = held < 2;
    kind_ = is_gzip(raw_left_) ? gzip : plain;
    if (kind_ == gzip) unpacker_ = std::make_unique<gunzip>();
  }
  if (kind_ == plain) {
    // Bytes taken while looking at the start go out first; later reads go straight into the
    // caller's buffer.
    if (raw_left_.empty()) return raw_ended_ ? 0 : read_raw(buffer, size);
    const std::size_t given = std::min(size, raw_left_.size());
    std::copy_n(raw_left_.data(), given, buffer);
    raw_left_.remove_prefix(given);
    return static_cast<long>(given);
  }
  for (;;) {
    if (!fill_raw()) return -1;
    if (raw_left_.empty()) {
      // No bytes left is a proper end only if the last gzip member was whole.
      if (unpacker_->finish()) return 0;
      error_ = "cannot read " + shown_name(name_) + ": " + unpacker_->error();
      return -1;
    }
    std::size_t written = 0;
    if (!unpacker_->unpack(raw_left_, buffer, size, written)) {
      error_ = "cannot read " + shown_name(name_) + ": " + unpacker_->error();
      return -1;
    }
    // A piece may unpack to nothing, as when it holds only part of a gzip header. Returning 0 then
    // would look like the end, so the loop goes on.
    if (written > 0) return static_cast<long>(written);
  }
}

bool trace_input::rewind() {
  if (!can_rewind()) return false;
  if (in_memory_) {
    memory_at_ = 0;
  } else if (lseek(fd_, 0, SEEK_SET) != 0) {
    error_ = cannot_read(name_);
    return false;
  }
  // Makes the next read() look at the first bytes again and, for gzip data, start with a new
  // unpacker.
  kind_ = unknown;
  raw_left_ = {};
  raw_ended_ = false;
  return true;
}

bool trace_input::drain() {
  raw_left_ = {};
  char buffer[1 << 16];
  long got = 0;
  // Reads the bytes raw, without unpacking, so damaged gzip data does not stop it.
  while ((got = read_raw(buffer, sizeof buffer)) > 0) {
  }
  return got == 0;
}
