#pragma once

#include <algorithm>
#include <vector>

namespace PelmBench {

// The middle of the values, or the mean of the two middle ones; what a bench reports of its rounds.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace PelmBench
