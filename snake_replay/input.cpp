// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "verdict.h"

namespace {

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
    error_ = cannot_read(name_, EISDIR);
    close(fd_);
    fd_ = -1;
  }
}

trace_input::~trace_input() {
  if (fd_ >= 0 && !standard_input_) close(fd_);
}

long trace_input::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    error_ = cannot_read(name_);
    return -1;
  }
}

bool trace_input::drain() {
  char buffer[1 << 16];
  long got = 0;
  while ((got = read(buffer, sizeof buffer)) > 0) {
  }
  return got == 0;
}
