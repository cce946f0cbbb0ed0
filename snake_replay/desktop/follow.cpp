// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "follow.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Whether a program other than this one has the file `file` open for writing:
// a look through each process's descriptors that this user may see.
bool written_by_someone(const struct stat& file) {
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return false;
  bool written = false;
  const std::string self = std::to_string(getpid());
  while (const dirent* process = readdir(processes)) {  // NOLINT(concurrency-mt-unsafe): one thread reads
    if (written) break;
    if (process->d_name[0] < '0' || process->d_name[0] > '9' || self == process->d_name) continue;
    const std::string fds = std::string("/proc/") + process->d_name + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (dir == nullptr) continue;
    while (const dirent* fd = readdir(dir)) {  // NOLINT(concurrency-mt-unsafe)
      struct stat open_file {};
      if (fd->d_name[0] == '.' || stat((fds + "/" + fd->d_name).c_str(), &open_file) != 0) continue;
      if (open_file.st_dev != file.st_dev || open_file.st_ino != file.st_ino) continue;
      // Its mode: the "flags:" line of fdinfo, in octal.
      std::FILE* info = std::fopen((std::string("/proc/") + process->d_name + "/fdinfo/" + fd->d_name).c_str(), "r");
      if (info == nullptr) continue;
      char line[128];
      unsigned flags = 0;
      while (std::fgets(line, sizeof line, info) != nullptr) {
        if (std::sscanf(line, "flags: %o", &flags) == 1) break;
      }
      std::fclose(info);
      if ((flags & O_ACCMODE) != O_RDONLY) {
        written = true;
        break;
      }
    }
    closedir(dir);
  }
  closedir(processes);
  return written;
}

}  // namespace

file_follower::file_follower(int fd) : fd_(fd), watch_(inotify_init1(IN_CLOEXEC)) {
  if (watch_ >= 0) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    inotify_add_watch(watch_, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB);
  }
}

file_follower::~file_follower() {
  if (watch_ >= 0) close(watch_);
}

bool file_follower::wait_past(off_t read_to, const std::function<void()>& at_edge) {
  struct stat file {};
  if (fstat(fd_, &file) != 0) return false;
  for (;;) {
    if (fstat(fd_, &file) == 0 && file.st_size > read_to) return true;
    if (!written_by_someone(file)) {
      // Bytes written just before the writer went are read first.
      return fstat(fd_, &file) == 0 && file.st_size > read_to;
    }
    if (at_edge) at_edge();
    // Woken as the file changes, or after a quarter of a second to look
    // for its writer again.
    pollfd changed{watch_, POLLIN, 0};
    if (watch_ >= 0 && poll(&changed, 1, 250) > 0) {
      char events[4096];
      static_cast<void>(::read(watch_, events, sizeof events));
    } else if (watch_ < 0) {
      usleep(20000);  // no inotify: look again in 20 ms
    }
  }
}
