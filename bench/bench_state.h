// What the benchmarks share: the standard output they trace into, and
// their percentiles. Their game states come from game_setup.h.
#pragma once

#include <cstddef>
#include <vector>

#include "game_setup.h"

// Descriptor 1 pointed elsewhere while the object lives (the benchmark
// library's own report goes to the real standard output afterwards).
class redirected_stdout {
 public:
  explicit redirected_stdout(int fd);
  ~redirected_stdout();
  redirected_stdout(const redirected_stdout&) = delete;
  redirected_stdout& operator=(const redirected_stdout&) = delete;

 private:
  int saved_ = -1;
};

// The value below which `fraction` of `samples` lie (sorts them).
double percentile(std::vector<double>& samples, double fraction);
