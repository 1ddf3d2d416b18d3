#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/ustatistic.h"

// The line through records a and b, evaluated at f; shared by the record
// search and the walk so that both give the same value to the last bit.
inline double LineValue(double f, const TStatisticDataRec& a, const TStatisticDataRec& b) {
  return ((f - a.Frequency) * (b.Value - a.Value)) / (b.Frequency - a.Frequency) + a.Value;
}

// The statistics of the copies at each frequency of Grid (ascending), in one
// pass over the copies per block of frequencies: every copy's value at a
// frequency is found once and serves the minimum, maximum, average and, when
// asked, the deviation about that average. Copies with strictly ascending
// frequencies are walked record by record alongside the grid; others are
// searched per frequency. The values equal those of the per-frequency
// operations of TStatHelper exactly.
//
// The grid is cut into up to Parts consecutive pieces, worked on in parallel;
// the result holds one table per piece, in grid order.
std::vector<TStatisticTable> SweepStatistics(std::span<const double> Grid,
                                             std::span<const TStatisticData* const> Copies,
                                             bool WithDeviation, std::size_t Parts);
