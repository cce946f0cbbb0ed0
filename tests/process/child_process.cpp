// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

// Runs a program as a child process and collects its standard output and error while a test
// watches. The constructor forks the child and then starts one reader thread, which polls both
// outputs, appends what arrives to the two strings and finally reaps the child. The waiting calls
// sleep on changed_ and look again whenever the reader has added output or recorded the status.
// The strings, the status and the peak memory are shared between the threads under mutex_. The
// destructor kills a child that has no status yet and joins the reader.
extern char** environ;

namespace {

// The test programs start their children from one thread.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));  // NOLINT(concurrency-mt-unsafe)
}

// Later changes win over earlier ones and over the inherited value. "A=1" sets A, while "A=" and a
// bare "A" both remove it, so a variable cannot be passed on as empty.
std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const std::string& change : changes) {
    const auto eq = change.find('=');
    const std::string name = change.substr(0, eq);
    if (eq == std::string::npos || eq + 1 == change.size()) {
      vars.erase(name);
    } else {
      vars[name] = change.substr(eq + 1);
    }
  }
  std::vector<std::string> result;
  result.reserve(vars.size());
  for (const auto& [name, value] : vars) result.push_back(std::string(name).append(1, '=').append(value));
  return result;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until execve. The closing null ends the list for execve.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> result;
  result.reserve(strings.size() + 1);
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

child_process::child_process(const std::string& path, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment, output kind) {
  // A read end left at -1 means there is no output to collect, and a write end left at -1 makes
  // the child start with its standard output closed.
  int out_read = -1;
  int out_write = -1;
  if (kind == output::terminal) {
    termios raw{};
    cfmakeraw(&raw);  // bytes as written: no CR added before LF
    if (openpty(&out_read, &out_write, nullptr, &raw, nullptr) != 0) fail("openpty");
  } else if (kind == output::full) {
    out_write = open("/dev/full", O_WRONLY);
    if (out_write < 0) fail("/dev/full");
  } else if (kind == output::pipe) {
    int fds[2];
    if (pipe(fds) != 0) fail("pipe");
    out_read = fds[0];
    out_write = fds[1];
  }
  int err_fds[2];
  if (pipe(err_fds) != 0) fail("pipe");

  std::vector<std::string> argv_strings{path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings = merged_environment(environment);
  // Built before the fork: readers of other children may be running, and the child of a threaded
  // process may make only async-signal-safe calls until execve, which rules out allocating.
  std::vector<char*> argv = c_strings(argv_strings);
  std::vector<char*> envp = c_strings(env_strings);

  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    if (out_write >= 0) {
      dup2(out_write, 1);
    } else {
      close(1);
    }
    dup2(err_fds[1], 2);
    // Drops inherited descriptors, among them pipe ends of other children, which would otherwise
    // delay their end of file.
    closefrom(3);
    execve(path.c_str(), argv.data(), envp.data());
    // Skips the exit handlers and stdio buffers copied from the test; a failed execve shows up as
    // exit status 127.
    _exit(127);
  }
  // The parent must give up its write ends, or the reader would never see the outputs end.
  if (out_write >= 0) close(out_write);
  close(err_fds[1]);
  out_fd_ = out_read;
  err_fd_ = err_fds[0];
  // Non-blocking, so that the reader can drain an output until EAGAIN and then return to poll.
  if (out_fd_ >= 0) fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  fcntl(err_fd_, F_SETFL, O_NONBLOCK);
  if (pipe2(stop_fds_, O_CLOEXEC) != 0) fail("pipe");
  // Started last, since the thread uses pid_ and all the descriptors set above.
  reader_ = std::thread([this] { read_outputs(); });
}

child_process::~child_process() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Must come before the join: the reader finishes with a wait4 that blocks until the child has
    // ended.
    if (!status_) kill(pid_, SIGKILL);
  }
  // The byte wakes poll even if another process still holds an output open.
  const char stop = 0;
  while (write(stop_fds_[1], &stop, 1) < 0 && errno == EINTR) {
  }
  reader_.join();
  close(stop_fds_[0]);
  close(stop_fds_[1]);
}

void child_process::read_outputs() {
  int* const owners[2] = {&out_fd_, &err_fd_};
  std::string* const sinks[2] = {&out_, &err_};
  bool stopped = false;
  while (!stopped && (out_fd_ >= 0 || err_fd_ >= 0)) {
    pollfd fds[3] = {{stop_fds_[0], POLLIN, 0}, {out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) continue;  // EINTR; a negative descriptor is left out by poll
    stopped = fds[0].revents != 0;
    for (int i = 0; i < 2; ++i) {
      if (*owners[i] < 0 || fds[i + 1].revents == 0) continue;
      char buffer[65536];
      for (;;) {
        const ssize_t n = read(*owners[i], buffer, sizeof buffer);
        if (n > 0) {
          const std::lock_guard<std::mutex> lock(mutex_);
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
          continue;
        }
        // Nothing more for now; poll reports the descriptor again if data is left.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
        close(*owners[i]);  // end of file, or EIO from a terminal whose other side closed
        *owners[i] = -1;
        break;
      }
    }
    changed_.notify_all();
  }
  for (int* fd : owners) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  // Both outputs are closed, so the program has ended (or was killed by the
  // destructor): its status follows at once.
  int status = 0;
  rusage usage{};
  while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Set after the last output was appended, so whoever sees a status also sees all the collected
    // text.
    status_ = status;
    peak_rss_kib_ = usage.ru_maxrss;
  }
  changed_.notify_all();
}

// Runs `done` with mutex_ held, so it must not call out() or err(). The wait also stops when the
// program ends, but the result is what `done` last said: false if the text never came.
bool child_process::wait_until(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  bool holds = false;
  changed_.wait_for(lock, limit, [&] {
    holds = done(out_);
    return holds || status_.has_value();
  });
  return holds;
}

// The result counts from the start of the whole output, not from `from`. In "SAS 0\nSAS 1\n",
// searching "SAS " from 0 gives 0, and from 1 gives 6, so passing the last result plus one finds
// the next match.
std::optional<std::size_t> child_process::wait_for(const std::string& text, std::chrono::milliseconds limit,
                                                   std::size_t from) {
  std::size_t at = std::string::npos;
  wait_until(
      [&](const std::string& out) {
        at = out.find(text, from);
        return at != std::string::npos;
      },
      limit);
  if (at == std::string::npos) return std::nullopt;
  return at;
}

bool child_process::wait_for_count(const std::string& text, std::size_t count, std::chrono::milliseconds limit) {
  std::size_t seen = 0;
  std::size_t next = 0;  // where the search goes on: only new output is scanned
  return wait_until(
      [&](const std::string& out) {
        for (auto at = out.find(text, next); at != std::string::npos; at = out.find(text, next)) {
          ++seen;
          // Moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
          next = at + 1;
        }
        return seen >= count;
      },
      limit);
}

bool child_process::wait_for_bytes(std::size_t count, std::chrono::milliseconds limit) {
  return wait_until([count](const std::string& out) { return out.size() >= count; }, limit);
}

// Gives the raw wait status, to be taken apart with WIFEXITED and its relatives, or nothing if the
// limit passes first.
std::optional<int> child_process::wait_exit(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, limit, [this] { return status_.has_value(); });
  return status_;
}

// Returns a copy, because the reader may append to out_ as soon as the lock is released.
std::string child_process::out() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return out_;
}

std::string child_process::err() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return err_;
}

// Known only once the child has been reaped, as the figure comes from wait4; Linux counts it in
// kibibytes.
std::optional<long> child_process::peak_rss_kib() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!status_) return std::nullopt;
  return peak_rss_kib_;
}
