// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

using clock_type = std::chrono::steady_clock;

// The message takes its reason from errno, so call this straight after the call that failed.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));  // NOLINT(concurrency-mt-unsafe)
}

// Null until the first x_client installs on_x_error, which makes it the mark of that installation
// as well as the handler to fall back on.
XErrorHandler x_default_error = nullptr;

// A window the test asks about or sends to may be gone: its program ended,
// which the test sees from the program's status. That fails the test; it
// does not end it, as Xlib's own handler would, with the rest unsaid.
int on_x_error(Display* display, XErrorEvent* error) {
  // Xlib ignores the returned value; what matters is returning at all. The request that failed
  // then reports zero to its caller, such as XGetWindowAttributes in wait_for_window_where.
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return x_default_error(display, error);
}

}  // namespace

// --- xvfb_server ---------------------------------------------------------

xvfb_server::xvfb_server() {
  // tests/x/start_xvfb.sh starts the server and names its display; it ends
  // the server when its standard input, our end of a pipe, closes.
  int names[2];
  int lifeline[2];
  if (pipe(names) != 0 || pipe(lifeline) != 0) fail("pipe");
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    // The copies at 0 and 1 must be made before closefrom(3) closes the originals. That call also
    // closes the child's own writing end of the lifeline; if it stayed open, the script would
    // never see its input end.
    dup2(lifeline[0], 0);
    dup2(names[1], 1);
    closefrom(3);
    execl("/bin/sh", "sh", START_XVFB_PATH, "1280x1024x24", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves the parent's copied stdio buffers and exit
    // handlers alone, and the parent reads end of file with no name.
    _exit(127);
  }
  // With our copy of the writing end left open, a script that died without an answer would never
  // show as end of file.
  close(names[1]);
  close(lifeline[0]);
  lifeline_ = lifeline[1];
  fcntl(lifeline_, F_SETFD, FD_CLOEXEC);  // the programs under test do not hold the server up
  // The script gives up, and says so on standard error, after 60 s; this
  // waits a little longer for its answer.
  std::string name;
  bool ended = false;
  const auto deadline = clock_type::now() + 90s;
  while (!ended) {
    // Worked out anew for each byte, so the 90 s bound the whole answer and not each wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
    pollfd ready{names[0], POLLIN, 0};
    if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) == 0) break;
    char c = 0;
    const ssize_t got = read(names[0], &c, 1);
    if (got == -1 && errno == EINTR) continue;
    // A newline, end of file and a read error all end the loop. The answer ":7\n" gives the name
    // ":7"; end of file before any byte leaves the name empty, which counts as a failed start
    // below.
    ended = got != 1 || c == '\n';
    if (!ended) name += c;
  }
  close(names[0]);
  // The destructor does not run for a constructor that throws, so stop() has to close the lifeline
  // and reap the child here.
  if (!ended || name.empty()) {
    stop();
    throw std::runtime_error(ended ? "Xvfb did not start (see above)" : "Xvfb did not name its display within 90 s");
  }
  // Before any test starts a thread.
  setenv("DISPLAY", name.c_str(), 1);       // NOLINT(concurrency-mt-unsafe)
  // Makes Mesa draw on the CPU. Programs started from here on inherit this and DISPLAY.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);  // NOLINT(concurrency-mt-unsafe)
}

xvfb_server::~xvfb_server() { stop(); }

// The lifeline must close before waitpid, which would otherwise wait for a script that is itself
// waiting for its input to end. The -1 values turn a second call into a no-op.
void xvfb_server::stop() {
  if (lifeline_ >= 0) close(lifeline_);  // the script ends the server
  lifeline_ = -1;
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// --- x_client ------------------------------------------------------------

x_client::x_client() : display_(XOpenDisplay(nullptr)) {
  // XOpenDisplay(nullptr) goes by DISPLAY, so an xvfb_server must have been constructed first.
  if (display_ == nullptr) throw std::runtime_error("cannot open the test display");
  // The handler is shared by the whole process and is set once. A second XSetErrorHandler would
  // return on_x_error itself, which would then call itself without end.
  if (x_default_error == nullptr) x_default_error = XSetErrorHandler(on_x_error);
}

x_client::~x_client() { XCloseDisplay(display_); }

// Empty both for a window without a name and for one that is gone.
std::string x_client::window_title(Window window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

std::optional<Window> x_client::wait_for_window(const std::string& title, std::chrono::milliseconds limit) {
  return wait_for_window_where([&](Window w) { return window_title(w) == title; }, limit);
}

// Compares the instance part of WM_CLASS (res_name), not the class part.
std::optional<Window> x_client::wait_for_window_of_class(const std::string& name, std::chrono::milliseconds limit) {
  return wait_for_window_where(
      [&](Window w) {
        XClassHint hint{};
        if (XGetClassHint(display_, w, &hint) == 0) return false;
        const bool is = hint.res_name != nullptr && name == hint.res_name;
        XFree(hint.res_name);
        XFree(hint.res_class);
        return is;
      },
      limit);
}

// Looks at the root's direct children only, from the bottom of the stack up, and returns the first
// viewable one that satisfies the predicate. The search runs at least once, even with a limit of
// zero.
std::optional<Window> x_client::wait_for_window_where(const std::function<bool(Window)>& is,
                                                      std::chrono::milliseconds limit) {
  const auto deadline = clock_type::now() + limit;
  do {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
      for (unsigned i = 0; i < count && !found; ++i) {
        // A window can vanish between the tree query and this one; the call then returns zero and
        // the window is passed over.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            is(children[i])) {
          found = children[i];
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(20ms);
  } while (clock_type::now() < deadline);
  return std::nullopt;
}

// The attributes give a position relative to the parent, so the window's corner (0, 0) is
// translated to root coordinates instead. The sizes are the inner ones, without the border.
x_client::geometry x_client::window_geometry(Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

// XTest keys go wherever the focus is, like real typing, so the focus is set first. The window
// must be viewable: otherwise the server answers BadMatch, which on_x_error passes on to the
// earlier handler.
void x_client::press_key(Window window, const char* keysym, const std::vector<const char*>& modifiers) {
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  // Only the key is looked up, not its shift level: "A" presses the same key as "a" unless a Shift
  // is among the modifiers.
  auto code = [this](const char* name) { return XKeysymToKeycode(display_, XStringToKeysym(name)); };
  for (const char* m : modifiers) XTestFakeKeyEvent(display_, code(m), True, CurrentTime);
  XTestFakeKeyEvent(display_, code(keysym), True, CurrentTime);
  XTestFakeKeyEvent(display_, code(keysym), False, CurrentTime);
  // Released in reverse: Control_L, Shift_L, then x gives Control down, Shift down, x down and up,
  // Shift up, Control up.
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
    XTestFakeKeyEvent(display_, code(*m), False, CurrentTime);
  XSync(display_, False);
}

// The focus is set once and nothing waits between keys, so the program may find several presses
// queued together.
void x_client::press_keys(Window window, const std::vector<const char*>& keysyms) {
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  for (const char* name : keysyms) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
  }
  XSync(display_, False);
}

// On return the server has handled the request; the program may not have redrawn yet.
void x_client::resize_window(Window window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

// Asks as a window manager does when its close button is clicked; the program itself decides what
// to do. With an empty event mask the message goes to the client that created the window.
void x_client::close_window(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

// The owner is not asked and keeps its connection, so its later requests on this window meet
// BadWindow.
void x_client::destroy_window(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

std::optional<Window> x_client::destroy_window_at_its_map(const std::function<void()>& start,
                                                          std::chrono::milliseconds limit) {
  const Window root = DefaultRootWindow(display_);
  XSelectInput(display_, root, SubstructureNotifyMask);
  XSync(display_, False);  // selected before the owner can map anything
  start();
  const auto deadline = clock_type::now() + limit;
  std::optional<Window> destroyed;
  for (;;) {
    XEvent event;
    // Selected on the root, a MapNotify carries the root as its event window, which is what this
    // matches; the window that was mapped is in xmap.window.
    if (XCheckTypedWindowEvent(display_, root, MapNotify, &event) != 0) {
      destroy_window(event.xmap.window);
      destroyed = event.xmap.window;
    }
    // Rounded up, so a last 0.4 ms polls for 1 ms instead of spinning with a timeout of 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_type::now());
    if (destroyed || left.count() <= 0) break;
    pollfd ready{ConnectionNumber(display_), POLLIN, 0};
    // poll sees the socket, not events Xlib has already read into its queue; the 100 ms cap bounds
    // how long one of those can wait.
    poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
  }
  XSelectInput(display_, root, NoEventMask);
  XSync(display_, True);  // and the events it brought dropped
  return destroyed;
}

namespace {

int host_byte_order() {
  const std::uint16_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 1 ? LSBFirst : MSBFirst;
}

}  // namespace

// Gives one 0xRRGGBB value per pixel, row by row from the top. When the server yields no image the
// result keeps a width of 0, which wait_for_frame tests for.
x_client::image x_client::capture(Window window) {
  const geometry g = window_geometry(window);
  XImage* raw = XGetImage(display_, window, 0, 0, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height),
                          AllPlanes, ZPixmap);
  image result;
  if (raw == nullptr) return result;
  result.width = g.width;
  result.height = g.height;
  result.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
  std::uint32_t* out = result.pixels.data();
  if (raw->bits_per_pixel == 32 && raw->byte_order == host_byte_order() && raw->red_mask == 0xFF0000 &&
      raw->green_mask == 0xFF00 && raw->blue_mask == 0xFF) {
    // Xvfb's 24-bit screens: the rows are the pixels as held here, but for
    // the unused top byte. Copied whole, which is fast even under the
    // sanitizers.
    for (int y = 0; y < g.height; ++y, out += g.width) {
      // Rows are copied one at a time because bytes_per_line may include padding after the last
      // pixel.
      std::memcpy(out, raw->data + static_cast<std::ptrdiff_t>(y) * raw->bytes_per_line,
                  sizeof(std::uint32_t) * static_cast<std::size_t>(g.width));
      for (int x = 0; x < g.width; ++x) out[x] &= 0xFFFFFF;
    }
  } else {
    // Moves a channel down to bit 0 and masks it: pixel 0x123456 with mask 0xFF00 is shifted by 8
    // to 0x1234, and the mask, now 0xFF, leaves 0x34.
    auto eight_bits = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
      }
      return static_cast<std::uint32_t>((pixel >> shift) & mask & 0xFF);
    };
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        const unsigned long p = XGetPixel(raw, x, y);
        *out++ =
            eight_bits(p, raw->red_mask) << 16 | eight_bits(p, raw->green_mask) << 8 | eight_bits(p, raw->blue_mask);
      }
    }
  }
  XDestroyImage(raw);
  return result;
}

// Counts drawing requests that touch the window after the damage object exists; a program that
// draws one picture with several requests counts several times.
bool x_client::wait_for_frames(Window window, int frames, std::chrono::milliseconds limit) {
  int event_base = 0;
  int error_base = 0;
  // The server assigns the extension's event numbers, so the type to look for is event_base +
  // XDamageNotify.
  if (XDamageQueryExtension(display_, &event_base, &error_base) == 0) fail("the X server has no DAMAGE extension");
  const Damage damage = XDamageCreate(display_, window, XDamageReportRawRectangles);
  XSync(display_, False);
  const auto deadline = clock_type::now() + limit;
  int seen = 0;
  for (;;) {
    XEvent event;
    while (seen < frames && XCheckTypedEvent(display_, event_base + XDamageNotify, &event) != 0) {
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (notify.damage == damage && notify.more == 0) ++seen;  // the last rectangle of one request
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_type::now());
    if (seen >= frames || left.count() <= 0) break;
    pollfd ready{ConnectionNumber(display_), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
  }
  XDamageDestroy(display_, damage);
  // After this round trip no more events can come from the destroyed object, so the loop below
  // empties the queue for good.
  XSync(display_, False);
  XEvent left_over;
  while (XCheckTypedEvent(display_, event_base + XDamageNotify, &left_over) != 0) {
  }
  return seen >= frames;
}

// Captures at least once and then again without a pause; the round trips to the server set the
// pace.
std::optional<x_client::image> x_client::wait_for_frame(Window window, const std::function<bool(const image&)>& shows,
                                                        std::chrono::milliseconds limit) {
  const auto deadline = clock_type::now() + limit;
  do {
    image shot = capture(window);
    if (shot.width > 0 && shows(shot)) return shot;
  } while (clock_type::now() < deadline);
  return std::nullopt;
}
