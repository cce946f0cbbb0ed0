// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The desktop's window services (X11): WM_CLASS, which freeglut leaves
// unset, and the end of the program when another client takes its window
// away, which freeglut does not notice. See platform.h.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform.h"

void set_window_class(const char* name) {
  // freeglut renders into the X window itself, so the current GLX drawable
  // is the window, on GLUT's own connection to the server.
  Display* const display = glXGetCurrentDisplay();
  const GLXDrawable window = glXGetCurrentDrawable();
  if (display == nullptr || window == 0) return;
  std::string instance(name);
  std::string class_name(name);
  XClassHint hint{instance.data(), class_name.data()};
  XSetClassHint(display, window, &hint);
  XFlush(display);
}

void set_window_title(const char* text) {
  // freeglut writes WM_NAME alone, as Latin-1; a desktop reads UTF-8 from
  // _NET_WM_NAME, which it prefers where both are set.
  glutSetWindowTitle(text);
  Display* const display = glXGetCurrentDisplay();
  const GLXDrawable window = glXGetCurrentDrawable();
  if (display == nullptr || window == 0) return;
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, name, utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text),
                  static_cast<int>(std::strlen(text)));
  XFlush(display);
}

// --- The window taken away --------------------------------------------------
// freeglut learns nothing when another client destroys its window: with no
// window left to redraw, its main loop sleeps for good, and only a frame
// that happens to be drawing at that moment fails (BadDrawable). So a second
// connection watches the window for its DestroyNotify, and an X error about
// the window on GLUT's connection counts the same, from before the window is
// created: it may be taken away the moment it is mapped, while GLUT still
// sets it up. The program's own destruction of its window (freeglut's, on a
// close request, just before it exits with status 0) goes through
// XDestroyWindow below and is let be.
//
// Everything here lives as long as the process: the watcher thread may still
// be waiting while exit() runs static destructors.

namespace {

std::atomic<bool> closing_itself{false};   // the program destroys its own window
std::atomic<bool> ending{false};           // window_destroyed() has begun
std::atomic<bool> watcher_running{false};  // the watching thread has started
const char* program_name = "";
Display* watch_display = nullptr;         // the watcher's own connection
std::atomic<Window> watched{0};           // 0 until end_with_window() knows it
XErrorHandler x_default_error = nullptr;  // Xlib's; ours stands in front of it once prepared

// How long the end waits for standard output to take the trace's last lines
// (a pipe nobody reads never does) before it ends the program all the same.
constexpr auto flush_bound = std::chrono::milliseconds(500);

[[noreturn]] void window_destroyed() {
  if (ending.exchange(true)) {
    for (;;) pause();  // the first caller ends the process
  }
  const std::string line = std::string(program_name) + ": the window was destroyed\n";
  const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  static_cast<void>(written);  // nothing more to say if standard error is gone
  std::thread([] {
    std::this_thread::sleep_for(flush_bound);
    _exit(1);
  }).detach();
  // Every trace line is written whole under stdout's lock: once this thread
  // holds it, no line is half written, and the flush ends the trace on a
  // whole line. Without exit(): the tick thread may still be running, and
  // static destructors would run under it.
  flockfile(stdout);
  std::fflush(stdout);
  _exit(1);
}

// Whether an error on GLUT's connection is about the program's window. Until
// end_with_window() knows the window, GLUT is setting up the one window the
// program makes: a window or drawable that is not there is that one, taken
// away meanwhile.
bool about_the_window(const XErrorEvent& error) {
  const Window window = watched.load();
  if (window != 0) return error.resourceid == window;
  return error.error_code == BadWindow || error.error_code == BadDrawable;
}

// One handler for the process's X errors. The watcher's only request is its
// selection on the window, which fails when the window is already gone; on
// GLUT's connection, an error about the window that the program did not
// destroy itself means it was taken away. Anything else goes to Xlib's
// handler, which reports it and ends the program as before.
int on_x_error(Display* display, XErrorEvent* error) {
  if (!closing_itself.load()) {
    if ((watch_display != nullptr && display == watch_display) || about_the_window(*error)) window_destroyed();
  }
  return x_default_error(display, error);
}

void watch() {
  XEvent event;
  for (;;) {
    XNextEvent(watch_display, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == watched) break;
  }
  if (!closing_itself.load()) window_destroyed();
  // The program is ending by itself. The thread waits for that rather than
  // end meanwhile, as it might while exit() runs.
  for (;;) pause();
}

}  // namespace

// freeglut's own XDestroyWindow calls resolve here first (the symbol is
// exported from the program, see CMakeLists.txt): the program closing its
// window is told apart from another client's doing, before the server
// reports either.
extern "C" int XDestroyWindow(Display* display, Window window) {
  using destroy_function = int (*)(Display*, Window);
  static const auto real_destroy = reinterpret_cast<destroy_function>(dlsym(RTLD_NEXT, "XDestroyWindow"));
  if (window != 0 && window == watched.load()) closing_itself.store(true);
  return real_destroy != nullptr ? real_destroy(display, window) : 0;
}

namespace {

// Whether freeglut's calls to XDestroyWindow come to the one above: it is
// what the process's global scope finds, and Xlib's is there behind it.
// Not so with a static or wrapped libX11, or a link that did not export the
// symbol: the program could not tell its own closing of the window from
// another client's, and every close would race a false "destroyed".
bool own_destroy_is_called() {
  void* const global = dlsym(RTLD_DEFAULT, "XDestroyWindow");
  void* const next = dlsym(RTLD_NEXT, "XDestroyWindow");
  return global == reinterpret_cast<void*>(&XDestroyWindow) && next != nullptr && next != global;
}

}  // namespace

void prepare_window_watch(const char* program) {
  if (!own_destroy_is_called()) return;  // unwatched, as without a second connection
  program_name = program;
  x_default_error = XSetErrorHandler(on_x_error);
}

void end_with_window() {
  if (x_default_error == nullptr) return;  // not prepared: unwatched
  Display* const display = glXGetCurrentDisplay();
  const GLXDrawable window = glXGetCurrentDrawable();
  if (display != nullptr && window != 0) watch_display = XOpenDisplay(DisplayString(display));
  if (watch_display == nullptr) {  // no window, or no second connection: the window goes unwatched
    // What GLUT's set-up of the window brought back is judged by ours first.
    if (display != nullptr) XSync(display, False);
    XSetErrorHandler(x_default_error);
    return;
  }
  watched.store(window);
  XSelectInput(watch_display, window, StructureNotifyMask);
  XSync(watch_display, False);  // a window already gone is an error now, not later
  // The program goes on once the watcher runs: a thread still being started
  // when the program ends trips what runs at exit (LeakSanitizer's stop of
  // every thread caught a signal there, as a window closed at once).
  std::thread([] {
    watcher_running.store(true);
    watch();
  }).detach();
  while (!watcher_running.load()) std::this_thread::yield();
}
