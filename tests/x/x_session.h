// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Test support for the real programs in a real X server: an Xvfb server
// started for the test run, and the window operations a player or a window
// manager performs.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// An Xvfb server on a display number it picks itself (started by
// tests/x/start_xvfb.sh); DISPLAY points at it while the object lives.
class xvfb_server {
 public:
  xvfb_server();
  ~xvfb_server();
  xvfb_server(const xvfb_server&) = delete;
  xvfb_server& operator=(const xvfb_server&) = delete;

 private:
  void stop();

  pid_t pid_ = -1;     // the script's
  int lifeline_ = -1;  // its standard input: closing it ends the server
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
  std::optional<Window> wait_for_window(const std::string& title,
                                        std::chrono::milliseconds limit = std::chrono::seconds(20));

  // The mapped top-level window of the desktop class `name` (its WM_CLASS
  // instance), once it exists: for a window whose title changes.
  std::optional<Window> wait_for_window_of_class(const std::string& name,
                                                 std::chrono::milliseconds limit = std::chrono::seconds(20));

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

  // Resizes the window, as a player dragging its edge does.
  void resize_window(Window window, int width, int height);

  // Asks the window to close as a window manager does: WM_DELETE_WINDOW.
  void close_window(Window window);

  // Destroys the window from this connection, as another program can
  // (`xdotool windowclose`): no request to its owner, the window is gone.
  void destroy_window(Window window);
  // Calls `start`, then destroys the first top-level window the server maps
  // after it, the moment it does, before its owner can have done anything
  // more with the window (even retitle it); the window, or nullopt if none
  // is mapped in time. For a test whose program is the server's only client
  // with windows.
  std::optional<Window> destroy_window_at_its_map(const std::function<void()>& start,
                                                  std::chrono::milliseconds limit = std::chrono::seconds(20));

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

  // Waits until the window's owner has put `frames` pictures on it, each
  // its own request, since this call began (as the DAMAGE extension reports
  // them); false if time runs out first. For a program that draws frame
  // after frame, each put and waited for before the next is drawn (Mesa's
  // software GLX under Xvfb), the second of them was drawn from what the
  // program held when this call began, or later; the third, too, where a
  // frame is written whole rather than waited for. A picture captured
  // after three is then no older than the call.
  bool wait_for_frames(Window window, int frames, std::chrono::milliseconds limit = std::chrono::seconds(20));

  // Captures the window until `shows` holds for its picture; the last
  // picture, or nullopt if time runs out first.
  std::optional<image> wait_for_frame(Window window, const std::function<bool(const image&)>& shows,
                                      std::chrono::milliseconds limit = std::chrono::seconds(20));

 private:
  std::optional<Window> wait_for_window_where(const std::function<bool(Window)>& is, std::chrono::milliseconds limit);

  Display* display_ = nullptr;
};

// Work that needs the test run's server and must end before it stops, such
// as closing a window this test program opened itself; run at the end of the
// run, latest registered first.
void before_server_stops(std::function<void()> action);
