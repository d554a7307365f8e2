#pragma once

#include <algorithm>
#include <vector>

// What a benchmark reports of its rounds: the median, and the fastest round.
inline double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double menor(const std::vector<double> &v) {
    return *std::min_element(v.begin(), v.end());
}
