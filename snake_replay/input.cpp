// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "input.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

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

trace_input::trace_input(std::string name, std::string bytes)
    : name_(std::move(name)), in_memory_(true), memory_(std::move(bytes)) {}

trace_input::~trace_input() {
  if (watch_ >= 0) close(watch_);
  if (fd_ >= 0 && !standard_input_) close(fd_);
}

long trace_input::read_raw(char* buffer, std::size_t size) {
  if (in_memory_) {
    const std::size_t given = std::min(size, memory_.size() - memory_at_);
    std::copy_n(memory_.data() + memory_at_, given, buffer);
    memory_at_ += given;
    return static_cast<long>(given);
  }
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got > 0 || (got == 0 && !(following_ && wait_for_more()))) return static_cast<long>(got);
    if (got == 0 || errno == EINTR) continue;
    error_ = cannot_read(name_);
    return -1;
  }
}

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

bool trace_input::wait_for_more() {
  struct stat file {};
  if (fstat(fd_, &file) != 0) return false;
  if (watch_ < 0) {
    watch_ = inotify_init1(IN_CLOEXEC);
    if (watch_ >= 0) {
      const std::string path = "/proc/self/fd/" + std::to_string(fd_);
      inotify_add_watch(watch_, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB);
    }
  }
  const off_t read_to = lseek(fd_, 0, SEEK_CUR);
  for (;;) {
    if (fstat(fd_, &file) == 0 && file.st_size > read_to) return true;
    if (!written_by_someone(file)) {
      // Bytes written just before the writer went are read first.
      return fstat(fd_, &file) == 0 && file.st_size > read_to;
    }
    if (live_edge_) live_edge_();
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

bool trace_input::fill_raw() {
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
    if (raw_left_.empty()) return raw_ended_ ? 0 : read_raw(buffer, size);
    const std::size_t given = std::min(size, raw_left_.size());
    std::copy_n(raw_left_.data(), given, buffer);
    raw_left_.remove_prefix(given);
    return static_cast<long>(given);
  }
  for (;;) {
    if (!fill_raw()) return -1;
    if (raw_left_.empty()) {
      if (unpacker_->finish()) return 0;
      error_ = "cannot read " + shown_name(name_) + ": " + unpacker_->error();
      return -1;
    }
    std::size_t written = 0;
    if (!unpacker_->unpack(raw_left_, buffer, size, written)) {
      error_ = "cannot read " + shown_name(name_) + ": " + unpacker_->error();
      return -1;
    }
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
  kind_ = unknown;
  raw_left_ = {};
  raw_ended_ = false;
  return true;
}

bool trace_input::drain() {
  raw_left_ = {};
  char buffer[1 << 16];
  long got = 0;
  while ((got = read_raw(buffer, sizeof buffer)) > 0) {
  }
  return got == 0;
}
