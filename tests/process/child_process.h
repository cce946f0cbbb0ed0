// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// A program under test as a child process: started with its standard output
// on a terminal, a pipe, /dev/full or closed, and read as it is written.
#pragma once

#include <sys/wait.h>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A program started with its standard output on a raw pseudo-terminal (so it
// is line-buffered, as on a player's terminal), on a pipe, on /dev/full or
// closed, and standard error on a pipe. A reader thread takes both outputs as
// they are written, from start to end, so the program never waits for the
// test to read; every wait below is for a condition, with a deadline.
class child_process {
 public:
  enum class output { terminal, pipe, full, closed };

  // `environment` entries NAME=VALUE are added to ours; "NAME=" with nothing
  // after the '=' removes NAME.
  child_process(const std::string& path, const std::vector<std::string>& args = {},
                const std::vector<std::string>& environment = {}, output kind = output::terminal);
  ~child_process();
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;

  pid_t pid() const { return pid_; }

  // Waits until `done` holds for standard output as read so far. It is
  // called under the reader's lock, in turn, after each read; it may keep
  // state between calls. False if time runs out, or if the program ended
  // and all its output was read without `done` holding.
  bool wait_until(const std::function<bool(const std::string& out)>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Waits until standard output holds `text` at or after `from`; returns its
  // offset, or nullopt if time runs out or the program ends first.
  std::optional<std::size_t> wait_for(const std::string& text,
                                      std::chrono::milliseconds limit = std::chrono::seconds(20), std::size_t from = 0);

  // Waits until `text` stands at least `count` times in standard output.
  bool wait_for_count(const std::string& text, std::size_t count,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Waits until at least `count` bytes have come.
  bool wait_for_bytes(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Waits for the program to end and all its output to be read; returns its
  // wait status, or nullopt.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(20));

  // What has been read so far.
  std::string out() const;
  std::string err() const;

  // The most memory the program ever held resident, in KiB, once it has
  // ended (wait4's ru_maxrss: its own, none of its children's).
  std::optional<long> peak_rss_kib() const;

 private:
  void read_outputs();

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  int stop_fds_[2] = {-1, -1};  // written by the destructor to end the reader
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::string out_;
  std::string err_;
  std::optional<int> status_;
  long peak_rss_kib_ = 0;
  std::thread reader_;
};

// Whether `status`, a wait status, is an exit with `code`.
inline bool exited_with(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}
