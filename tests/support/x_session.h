// Test support for the real programs: an Xvfb server started for the test
// run, a child process whose standard output is read as it is written, and
// the window operations a player or a window manager performs.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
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
// closed, and standard error on a pipe.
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

  // Reads until standard output holds `text` at or after `from`; returns its
  // offset, or nullopt if time runs out or the program ends first.
  std::optional<std::size_t> wait_for(const std::string& text, std::chrono::milliseconds limit = 20s,
                                      std::size_t from = 0);

  // Reads until at least `count` bytes have come.
  bool wait_for_bytes(std::size_t count, std::chrono::milliseconds limit = 20s);

  // Waits for the program to end and returns its wait status, or nullopt.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = 20s);

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  void pump(std::chrono::milliseconds limit);
  void reap_nonblocking();

  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string out_;
  std::string err_;
  std::optional<int> status_;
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
  // The window's pixels, row 0 at the top.
  struct image {
    int width = 0, height = 0;
    std::vector<rgb> pixels;
    rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  };
  image capture(Window window);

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
