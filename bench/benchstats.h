#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// The value at fraction p (0 = smallest, 0.5 = median, 1 = largest) of a benchmark's figures;
// NaN when there are none.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5))];
}

#include <cstdio>
#include <fstream>

// The machine's load over the last minute, from /proc/loadavg; -1 when it cannot be read.
inline double loadaverage() {
    std::ifstream file("/proc/loadavg");
    double load = -1;
    file >> load;
    return file ? load : -1;
}

// What a benchmark that needs the test services says when they are not there.
inline int needsservices() {
    std::fprintf(stderr, "needs a display and the test sound server (scripts/with-test-services.sh)\n");
    return 1;
}
