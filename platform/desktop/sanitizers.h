// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Which sanitizer this build is instrumented for, as the compiler says it
// (GCC and clang each in their own words): SNAKE_ASAN for AddressSanitizer,
// SNAKE_TSAN for ThreadSanitizer, neither on a plain build. For the
// sanitizer hooks (sanitizer_hooks.cpp) and the benchmarks' verdicts, whose
// timings an instrumented build cannot carry (bench/verdict.cpp).
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SNAKE_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define SNAKE_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SNAKE_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define SNAKE_TSAN 1
#endif
