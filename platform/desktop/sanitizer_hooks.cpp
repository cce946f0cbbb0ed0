// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Sanitizer hooks for programs that draw with GL, linked into every
// executable and compiled to nothing on a plain build.
//
// Mesa's driver, freeglut and the X libraries are not built with the
// sanitizers. What they do inside themselves is not ours to fix, and a
// sanitizer that cannot see their synchronisation reports what is not there.
// These hooks make the sanitizers report only this project's own code, with
// no environment to set:
//
// AddressSanitizer
// - dlclose does nothing, so the driver that libGL loads stays mapped until
//   exit; otherwise its allocations are reported from an "unknown module"
//   that no suppression can name.
// - the leaks those libraries keep until exit are suppressed, silently.
//
// ThreadSanitizer
// - what the uninstrumented libraries do through the intercepted calls is
//   not tracked, and races inside the driver and its worker threads
//   (llvmpipe synchronises them with its own atomics) are suppressed.
// - a race on our own data shows our frames and those of freeglut's loop,
//   never the driver's, so freeglut is not named and such a race is still
//   reported.

#include "sanitizers.h"

#define SNAKE_HOOK extern "C" __attribute__((visibility("default")))

#ifdef SNAKE_ASAN

// A definition in the executable comes before libc's for every library the
// program loads (the link exports it: see platform/desktop/CMakeLists.txt).
SNAKE_HOOK int dlclose(void* /*handle*/) { return 0; }

SNAKE_HOOK const char* __lsan_default_options() { return "print_suppressions=0"; }

SNAKE_HOOK const char* __lsan_default_suppressions() {
  return "leak:libGL.so\n"
         "leak:libGLX.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libGLdispatch.so\n"
         "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libglut.so\n"
         "leak:libX11.so\n"
         "leak:libxcb.so\n";
}

#endif

#ifdef SNAKE_TSAN

SNAKE_HOOK const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1:print_suppressions=0"; }

SNAKE_HOOK const char* __tsan_default_suppressions() {
  return "race:swrast_dri.so\n"
         "race:libgallium\n"
         "race:libLLVM\n"
         "race:libGLX_mesa.so\n";
}

#endif
