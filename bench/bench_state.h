// Game states for the benchmarks, and the standard output they trace into.
#pragma once

#include <cstddef>
#include <vector>

// A snake of `segments` cells laid back and forth from row 0, its head at the
// far end; one food at `food`, the score given. Frees any body first.
void set_game(int segments, int score, int food_cell = 255);

// Frees every segment behind the head.
void release_body();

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
