// Test support for the real programs: an Xvfb server started for the test
// run, a child process whose standard output is read as it is written, and
// the window operations a player or a window manager performs.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// An Xvfb server on a display number it picks itself; DISPLAY points at it
// while the object lives.
class xvfb_server {
 public:
  xvfb_server();
  ~xvfb_server();
  xvfb_server(const xvfb_server&) = delete;
  xvfb_server& operator=(const xvfb_server&) = delete;

  const std::string& display_name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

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
  bool wait_until(const std::function<bool(const std::string& out)>& done, std::chrono::milliseconds limit = 20s);

  // Waits until standard output holds `text` at or after `from`; returns its
  // offset, or nullopt if time runs out or the program ends first.
  std::optional<std::size_t> wait_for(const std::string& text, std::chrono::milliseconds limit = 20s,
                                      std::size_t from = 0);

  // Waits until `text` stands at least `count` times in standard output.
  bool wait_for_count(const std::string& text, std::size_t count, std::chrono::milliseconds limit = 20s);

  // Waits until at least `count` bytes have come.
  bool wait_for_bytes(std::size_t count, std::chrono::milliseconds limit = 20s);

  // Waits for the program to end and all its output to be read; returns its
  // wait status, or nullopt.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = 20s);

  // What has been read so far.
  std::string out() const;
  std::string err() const;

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
  std::thread reader_;
};

// A connection to the test server and the operations on one top-level window.
class x_client {
 public:
  x_client();
  ~x_client();
  x_client(const x_client&) = delete;
  x_client& operator=(const x_client&) = delete;

  Display* display() const { return display_; }

  // The mapped top-level window titled `title`, once it exists.
  std::optional<Window> wait_for_window(const std::string& title, std::chrono::milliseconds limit = 20s);

  struct geometry {
    int x, y, width, height;
  };
  geometry window_geometry(Window window);
  std::string window_title(Window window);

  // Presses and releases a key through XTEST after focusing the window;
  // `modifiers` are pressed around it.
  void press_key(Window window, const char* keysym, const std::vector<const char*>& modifiers = {});

  // Presses and releases each key in turn, as fast as the server takes them.
  void press_keys(Window window, const std::vector<const char*>& keysyms);

  // Asks the window to close as a window manager does: WM_DELETE_WINDOW.
  void close_window(Window window);

  struct rgb {
    int r, g, b;
    bool operator==(const rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  };
  // The window's pixels, row 0 at the top, each held as 0xRRGGBB.
  struct image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    rgb at(int x, int y) const {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
      return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }
  };
  image capture(Window window);

  // Captures the window until `shows` holds for its picture; the last
  // picture, or nullopt if time runs out first.
  std::optional<image> wait_for_frame(Window window, const std::function<bool(const image&)>& shows,
                                      std::chrono::milliseconds limit = 20s);

 private:
  Display* display_ = nullptr;
};

// Work that needs the test run's server and must end before it stops, such
// as closing a window this test program opened itself; run at the end of the
// run, latest registered first.
void before_server_stops(std::function<void()> action);

// Where the built programs are (set by the build).
std::string snake_game_path();
std::string hello_polygon_path();

// Environment entries for child_process that fix the clock of the program
// started with them, and of nothing else: time() is the fixed_time preload's
// and always returns the time at which the game's first food lands on (row,
// col), as this C library's srand() and rand() draw it. Every later food
// lands there too.
std::vector<std::string> first_food_at(int row, int col);
