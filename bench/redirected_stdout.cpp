// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "redirected_stdout.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

redirected_stdout::redirected_stdout(int fd) {
  // Text buffered earlier must still leave through the old descriptor 1.
  std::cout.flush();
  std::fflush(stdout);
  saved_ = dup(1);
  dup2(fd, 1);
}

redirected_stdout::~redirected_stdout() {
  // Buffered trace must go out before descriptor 1 is switched back.
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
}
