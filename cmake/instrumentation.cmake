# SPDX-FileCopyrightText: 2026 The snake_game developers
#
# SPDX-License-Identifier: MIT

# The builds that instrument every target: the sanitizers (SNAKE_SANITIZE),
# and coverage for the fuzz targets (SNAKE_BUILD_FUZZERS). Included once by
# the top-level CMakeLists.txt, after its options and before any target that
# is compiled is defined.

# SNAKE_SANITIZE: empty, "address,undefined" or "thread".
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

# The fuzz targets need clang's libFuzzer; everything they drive is built with
# coverage for it.
if(SNAKE_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SNAKE_BUILD_FUZZERS needs clang++ (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
