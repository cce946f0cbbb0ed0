/*
 * Runs real programs against a private X server and lets a test watch and drive them. An
 * xvfb_server exports DISPLAY, which started programs inherit and x_client connects to, so the
 * server has to come first. In child_process a reader thread moves output into strings under a
 * mutex and signals a condition variable; the waiting methods test those strings under the same
 * mutex. The exit status is stored after the last output, so a waiter that sees it has the
 * complete text. x_client polls the server for windows and pictures until a deadline.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// The test programs start their children from one thread.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));  // NOLINT(concurrency-mt-unsafe)
}

// Applies the changes to a copy of our environment in order, so a later change to the same name
// wins. The first '=' splits an entry: "A=B=C" sets A to "B=C". Both "A=" and a bare "A" remove A.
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

// Makes the null-terminated pointer array that execve takes. The pointers lead into `strings`,
// which has to outlive the result and stay unchanged.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> result;
  result.reserve(strings.size() + 1);
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

// --- xvfb_server ---------------------------------------------------------

xvfb_server::xvfb_server() {
  int fds[2];
  if (pipe(fds) != 0) fail("pipe");
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    close(fds[0]);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    const std::string fd_text = std::to_string(fds[1]);
    // -displayfd has the server choose a free display and write its number and a newline to the
    // pipe. The write end survives the exec because pipe() sets no close-on-exec flag.
    execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With our copy of the write end closed, a server that exits early gives end of file; otherwise
  // the read below would block for good.
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
  }
  name_ = ":" + number;
  // Before any test starts a thread.
  setenv("DISPLAY", name_.c_str(), 1);      // NOLINT(concurrency-mt-unsafe)
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);  // NOLINT(concurrency-mt-unsafe)
}

xvfb_server::~xvfb_server() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

// --- child_process -------------------------------------------------------

child_process::child_process(const std::string& path, const std::vector<std::string>& args,
                             const std::vector<std::string>& environment, output kind) {
  // Stays -1 for output::full and output::closed: there is nothing to read then, and the reader
  // follows standard error alone.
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

  // Built before fork(): readers of other children may be running, and a lock one of them holds,
  // such as malloc's, would stay locked in the forked process.
  std::vector<std::string> argv_strings{path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings = merged_environment(environment);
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
    // Drops inherited pipe ends, including those of other children. A copy of a write end left
    // open here would hold back the end of file that its reader waits for.
    closefrom(3);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The program has its own copies now. Ours must go, or the reader would not see end of file when
  // the program exits.
  if (out_write >= 0) close(out_write);
  close(err_fds[1]);
  out_fd_ = out_read;
  err_fd_ = err_fds[0];
  if (out_fd_ >= 0) fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  fcntl(err_fd_, F_SETFL, O_NONBLOCK);
  if (pipe2(stop_fds_, O_CLOEXEC) != 0) fail("pipe");
  reader_ = std::thread([this] { read_outputs(); });
}

child_process::~child_process() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Once status_ is set the process has been reaped and its number may belong to another, so no
    // signal is sent.
    if (!status_) kill(pid_, SIGKILL);
  }
  // End of file alone might not end the reader: a process started by the program can still hold
  // the outputs open. The byte wakes poll() regardless, and join() must come before the stop pipe
  // is closed.
  const char stop = 0;
  while (write(stop_fds_[1], &stop, 1) < 0 && errno == EINTR) {
  }
  reader_.join();
  close(stop_fds_[0]);
  close(stop_fds_[1]);
}

// Body of the reader thread: it polls both outputs and the stop pipe, appends what comes, then
// reaps the program. The output descriptors are its own while it runs and need no lock; out_, err_
// and status_ are shared and need mutex_.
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
        // EAGAIN means drained for now. EINTR also goes back to poll(), which reports the
        // remaining data again.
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
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
  }
  changed_.notify_all();
}

bool child_process::wait_until(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  bool holds = false;
  // The predicate runs at once, after each wake-up and a last time at the deadline. `done` is
  // called before status_ is looked at, so text that came just before the program ended still
  // counts.
  changed_.wait_for(lock, limit, [&] {
    holds = done(out_);
    return holds || status_.has_value();
  });
  return holds;
}

std::optional<std::size_t> child_process::wait_for(const std::string& text, std::chrono::milliseconds limit,
                                                   std::size_t from) {
  std::size_t at = std::string::npos;
  wait_until(
      [&](const std::string& out) {
        // Searches again from `from` each time, so text split between two reads is found once its
        // rest has come.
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
          // One character past the start of the match, so overlaps count: "aa" stands twice in
          // "aaa". Without a match `next` stays put, and text cut by a read is still found later.
          next = at + 1;
        }
        return seen >= count;
      },
      limit);
}

bool child_process::wait_for_bytes(std::size_t count, std::chrono::milliseconds limit) {
  return wait_until([count](const std::string& out) { return out.size() >= count; }, limit);
}

std::optional<int> child_process::wait_exit(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, limit, [this] { return status_.has_value(); });
  return status_;
}

std::string child_process::out() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return out_;
}

std::string child_process::err() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return err_;
}

// --- x_client ------------------------------------------------------------

x_client::x_client() : display_(XOpenDisplay(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("cannot open the test display");
}

x_client::~x_client() { XCloseDisplay(display_); }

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
  const auto deadline = clock_type::now() + limit;
  do {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    // The root's direct children are the top-level windows as long as no window manager puts
    // frames around them. They come bottom to top in stacking order, so of two with the same title
    // the lower is returned.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) != 0) {
      for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display_, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
            window_title(children[i]) == title) {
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

x_client::geometry x_client::window_geometry(Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0;
  int y = 0;
  Window child = 0;
  // The attributes give a position relative to the parent; mapping the window's own (0, 0) to the
  // root gives it on the screen.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

void x_client::press_key(Window window, const char* keysym, const std::vector<const char*>& modifiers) {
  // XTEST events name no window: the server sends them to the one in focus. The window must be
  // viewable, or this request fails with BadMatch.
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  auto code = [this](const char* name) { return XKeysymToKeycode(display_, XStringToKeysym(name)); };
  for (const char* m : modifiers) XTestFakeKeyEvent(display_, code(m), True, CurrentTime);
  XTestFakeKeyEvent(display_, code(keysym), True, CurrentTime);
  XTestFakeKeyEvent(display_, code(keysym), False, CurrentTime);
  // Released in reverse: {"Control_L", "Shift_L"} gives Control down, Shift down, key down and up,
  // Shift up, Control up.
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
    XTestFakeKeyEvent(display_, code(*m), False, CurrentTime);
  XSync(display_, False);
}

void x_client::press_keys(Window window, const std::vector<const char*>& keysyms) {
  XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  for (const char* name : keysyms) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
  }
  // One XSync for the whole list, not one per key, so the program can get several keys between two
  // of its ticks.
  XSync(display_, False);
}

void x_client::close_window(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. Closing is then
  // up to that client; this call does not wait for it.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

namespace {

int host_byte_order() {
  const std::uint16_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first == 1 ? LSBFirst : MSBFirst;
}

}  // namespace

x_client::image x_client::capture(Window window) {
  const geometry g = window_geometry(window);
  XImage* raw = XGetImage(display_, window, 0, 0, static_cast<unsigned>(g.width), static_cast<unsigned>(g.height),
                          AllPlanes, ZPixmap);
  image result;
  // A failed capture is an image of width 0, which wait_for_frame skips.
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
      // Rows in the XImage start bytes_per_line apart, which may exceed width * 4, so they are
      // copied one at a time.
      std::memcpy(out, raw->data + static_cast<std::ptrdiff_t>(y) * raw->bytes_per_line,
                  sizeof(std::uint32_t) * static_cast<std::size_t>(g.width));
      for (int x = 0; x < g.width; ++x) out[x] &= 0xFFFFFF;
    }
  } else {
    // Moves one channel down to bit 0: for pixel 0x123456 and mask 0xFF00 the shift is 8, the mask
    // becomes 0xFF and the result is 0x34. An empty mask gives 0.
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

std::optional<x_client::image> x_client::wait_for_frame(Window window, const std::function<bool(const image&)>& shows,
                                                        std::chrono::milliseconds limit) {
  const auto deadline = clock_type::now() + limit;
  do {
    image shot = capture(window);
    if (shot.width > 0 && shows(shot)) return shot;
  } while (clock_type::now() < deadline);
  return std::nullopt;
}

std::vector<std::string> first_food_at(int row, int col) {
  // The food's row is the first draw after srand(time), its column the second.
  std::time_t seconds = 1800000000;
  // Tries seeds upwards until the first two draws give the cell. Both row and col must be 0 to 15,
  // or no seed matches and the loop does not end. The calling process's own generator is left
  // reseeded.
  for (;; ++seconds) {
    std::srand(static_cast<unsigned>(seconds));
    const int drawn_row = std::rand() % 16;  // NOLINT(concurrency-mt-unsafe): the test's own thread
    const int drawn_col = std::rand() % 16;  // NOLINT(concurrency-mt-unsafe)
    if (drawn_row == row && drawn_col == col) break;
  }
  // AddressSanitizer wants its runtime first among the libraries; the
  // preload comes before it, and only adds a function that it does not wrap.
  const char* asan = std::getenv("ASAN_OPTIONS");  // NOLINT(concurrency-mt-unsafe)
  // Options already set are kept in front, since the entry replaces the whole variable: "a=1"
  // becomes "a=1:verify_asan_link_order=0".
  return {std::string("LD_PRELOAD=") + FIXED_TIME_PATH, "SNAKE_TEST_TIME=" + std::to_string(seconds),
          std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
}

std::string snake_game_path() { return SNAKE_GAME_PATH; }
std::string hello_polygon_path() { return HELLO_POLYGON_PATH; }
