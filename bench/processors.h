// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// The processor that a benchmark pins its threads or processes to: the last
// one this program may run on (under taskset, the last of those it was
// given), so that a run's figures do not hang on where the scheduler put it.
#pragma once

#include <sched.h>

// The last processor this program may run on.
inline int last_processor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  int last = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) last = cpu;
  }
  return last;
}

// The set of processor `cpu` alone, for sched_setaffinity().
inline cpu_set_t processor_alone(int cpu) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  return one;
}
