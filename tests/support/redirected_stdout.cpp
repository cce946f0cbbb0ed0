// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "redirected_stdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>

namespace {

// Swaps descriptor 1 for another and puts it back. Both output buffers are emptied before each
// swap, since text still buffered would otherwise follow the descriptor to its new target.
void flush_both() {
  std::cout.flush();
  std::fflush(stdout);
}

}  // namespace

redirected_stdout::redirected_stdout(int fd) {
  flush_both();
  saved_ = dup(1);
  dup2(fd, 1);
}

redirected_stdout::~redirected_stdout() {
  flush_both();
  dup2(saved_, 1);
  close(saved_);
}

quiet_stdout::quiet_stdout() : null_fd_(open("/dev/null", O_WRONLY)) { redirect_.emplace(null_fd_); }

quiet_stdout::~quiet_stdout() {
  redirect_.reset();
  close(null_fd_);
}

void captured_stdout::start() {
  file_ = std::tmpfile();
  redirect_.emplace(fileno(file_));
}

std::string captured_stdout::finish() {
  // Must come before the read: it flushes the last text into the file and restores descriptor 1.
  redirect_.reset();
  std::string text;
  std::rewind(file_);
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, n);
  std::fclose(file_);
  file_ = nullptr;
  return text;
}
