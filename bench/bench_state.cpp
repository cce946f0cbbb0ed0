/*
 * Points descriptor 1 elsewhere for an object's lifetime, and picks nearest-rank percentiles from
 * samples sorted in place.
 */
#include "bench_state.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

redirected_stdout::redirected_stdout(int fd) {
  std::cout.flush();
  std::fflush(stdout);
  saved_ = dup(1);
  dup2(fd, 1);
}

redirected_stdout::~redirected_stdout() {
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
}

double percentile(std::vector<double>& samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // Rounds to the nearest rank: 4 samples at 0.5 give lround(1.5) = 2, the third smallest.
  const auto at = static_cast<std::size_t>(std::lround(fraction * static_cast<double>(samples.size() - 1)));
  return samples[std::min(at, samples.size() - 1)];
}
