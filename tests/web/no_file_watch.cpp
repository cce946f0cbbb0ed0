// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// inotify for replay_check and the other Node builds of snake_replay's
// input: Emscripten's C library declares it but has none. A file followed
// as it is written is then looked at every 20 ms instead, as input.cpp does
// wherever inotify is missing; the tools never follow one.
#include <sys/inotify.h>

#include <cerrno>
#include <cstdint>

extern "C" int inotify_init1(int /*flags*/) {
  errno = ENOSYS;
  return -1;
}

extern "C" int inotify_add_watch(int /*fd*/, const char* /*path*/, std::uint32_t /*mask*/) {
  errno = ENOSYS;
  return -1;
}
