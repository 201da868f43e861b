#pragma once
// The minimum, median and maximum of a run of values: how every benchmark
// prints its paired ratios.

#include <algorithm>
#include <vector>

namespace mevane::bench {

struct TSpread {
  double min = 0, median = 0, max = 0;
};

// Of an even count, the median is the mean of the two middle values; an
// empty run gives zeros.
inline TSpread Spread(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {values.front(), median, values.back()};
}

}  // namespace mevane::bench
