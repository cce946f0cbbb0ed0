// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The lock of the steering state (state.h's steer_mutex).
#pragma once

#include <atomic>
#include <thread>

// A lock for sections of a few instructions. It spins rather than sleeps:
// waking a sleeping thread takes tens of microseconds, far longer than the
// lock is ever held. A holder that lost its processor is waited for with
// yields.
class spin_mutex {
 public:
  void lock() noexcept {
    unsigned spins = 0;
    while (!try_lock()) {
      while (locked_.load(std::memory_order_relaxed)) {
        if (++spins > 1000) std::this_thread::yield();
      }
    }
  }
  bool try_lock() noexcept { return !locked_.exchange(true, std::memory_order_acquire); }
  void unlock() noexcept { locked_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> locked_{false};
};
