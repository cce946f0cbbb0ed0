// SPDX-FileCopyrightText: 2026 The snake_game developers
//
// SPDX-License-Identifier: MIT

// Percentiles of timing samples, for the benchmarks of both platforms.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The nearest-rank value below which `fraction` of `samples` lie (0.5: the
// median, 1: the largest); 0 for no samples. Sorts them.
inline double percentile(std::vector<double>& samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const auto at = static_cast<std::size_t>(std::lround(fraction * static_cast<double>(samples.size() - 1)));
  return samples[std::min(at, samples.size() - 1)];
}
