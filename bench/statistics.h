#pragma once
// The figures the benchmarks print: medians of runs, and the time since a
// moment on the steady clock.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

// The median; of an even number of values, the mean of the middle two; 0 of
// none.
inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
