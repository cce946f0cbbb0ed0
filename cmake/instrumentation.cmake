# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# The builds that instrument every target: the sanitizers, and coverage for
# the fuzz target. Included once by the top-level CMakeLists.txt, before any
# target is defined.

# SNAKE_SANITIZE: empty, "address,undefined" or "thread".
set(SNAKE_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined or thread)")
if(SNAKE_SANITIZE)
  add_compile_options(-fsanitize=${SNAKE_SANITIZE} -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${SNAKE_SANITIZE})
  # GCC's flow analysis is unreliable under instrumentation: it warns about
  # std::function inside <regex>, which the plain builds do not.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  if(SNAKE_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
endif()

# The fuzz target needs clang's libFuzzer; everything it drives is built with
# coverage for it.
option(SNAKE_BUILD_FUZZERS "Build the fuzz target in fuzz/ (clang only)" OFF)
if(SNAKE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SNAKE_BUILD_FUZZERS needs clang++ (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
