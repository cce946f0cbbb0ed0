// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The desktop's process and thread services (Linux): see platform.h.
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform.h"

void hold_standard_streams() {
  // A descriptor 0, 1 or 2 that the caller left closed would be taken by the
  // next open, such as the X connection, and the trace would be written
  // into it. Each closed one is parked on /dev/null first.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) {
      const int null_fd = open("/dev/null", O_RDWR);
      if (null_fd != -1 && null_fd != fd) {
        dup2(null_fd, fd);
        close(null_fd);
      }
    }
  }
}

// The desktop's window keeps showing the final board; the trace says the rest.
void announce_meal(int /*score*/) {}

void announce_game_over(int /*score*/) {}

void prepare_tick_thread() {
  // The kernel's default timer slack of 50 us would add itself to every delay.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}
