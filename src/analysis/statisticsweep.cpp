#include "analysis/statisticsweep.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/parallel.h"

namespace {

// Frequencies per block: the values of one block for all copies stay in cache.
constexpr std::size_t BlockSize = 256;

// Evaluates one copy at ascending frequencies.
class CopyWalker {
 public:
  explicit CopyWalker(const TStatisticData& data)
      : FData(data), FRecords(data.Records()), FWalk(FRecords.size() >= 2 && data.StrictlyAscending()) {}

  // Places the walk at the last record not above f (or the first record).
  void Start(double f) {
    if (!FWalk) return;
    const auto above = std::upper_bound(FRecords.begin(), FRecords.end(), f,
                                        [](double x, const TStatisticDataRec& r) { return x < r.Frequency; });
    FCursor = above == FRecords.begin() ? 0 : std::size_t(above - FRecords.begin()) - 1;
  }

  // The value at f, f not below the frequency of the previous call.
  double At(double f) {
    if (!FWalk) return FData.Interpol(f);
    const std::size_t n = FRecords.size();
    while (FCursor + 1 < n && FRecords[FCursor + 1].Frequency <= f) ++FCursor;
    const TStatisticDataRec& at = FRecords[FCursor];
    if (at.Frequency == f) return at.Value;
    if (f < at.Frequency) return LineValue(f, FRecords[0], FRecords[1]);  // below the first record
    if (FCursor + 1 == n) return LineValue(f, FRecords[n - 2], FRecords[n - 1]);
    return LineValue(f, at, FRecords[FCursor + 1]);
  }

 private:
  const TStatisticData& FData;
  std::span<const TStatisticDataRec> FRecords;
  bool FWalk;
  std::size_t FCursor = 0;
};

TStatisticTable SweepPiece(std::span<const double> Grid, std::span<const TStatisticData* const> Copies,
                           bool WithDeviation) {
  TStatisticTable table;
  if (Grid.empty() || Copies.empty()) return table;
  const std::size_t count = Grid.size();
  table.Frequency.reserve(count);
  table.Min.reserve(count);
  table.Max.reserve(count);
  table.Average.reserve(count);
  if (WithDeviation) table.Deviation.reserve(count);

  std::vector<CopyWalker> walkers;
  walkers.reserve(Copies.size());
  for (const TStatisticData* copy : Copies) {
    walkers.emplace_back(*copy);
    walkers.back().Start(Grid.front());
  }
  const std::size_t copies = walkers.size();
  std::vector<double> values(copies * BlockSize);

  for (std::size_t start = 0; start < count; start += BlockSize) {
    const std::size_t m = std::min(BlockSize, count - start);
    const double* f = Grid.data() + start;
    for (std::size_t k = 0; k < copies; ++k) {
      double* row = values.data() + k * BlockSize;
      for (std::size_t i = 0; i < m; ++i) row[i] = walkers[k].At(f[i]);
    }
    for (std::size_t i = 0; i < m; ++i) {
      std::size_t n = 0;
      double sum = 0.0;
      double lo = 0.0;
      double hi = 0.0;
      for (std::size_t k = 0; k < copies; ++k) {
        const double v = values[k * BlockSize + i];
        if (!std::isfinite(v)) continue;
        if (n == 0) {
          lo = hi = v;
        } else {
          if (lo > v) lo = v;
          if (hi < v) hi = v;
        }
        sum += v;
        ++n;
      }
      if (n == 0) continue;
      const double average = sum / double(n);
      table.Frequency.push_back(f[i]);
      table.Min.push_back(lo);
      table.Max.push_back(hi);
      table.Average.push_back(average);
      if (!WithDeviation) continue;
      double squares = 0.0;
      for (std::size_t k = 0; k < copies; ++k) {
        const double v = values[k * BlockSize + i];
        if (!std::isfinite(v)) continue;
        const double d = v - average;
        squares += d * d;
      }
      table.Deviation.push_back(std::sqrt(squares / double(n)));
    }
  }
  return table;
}

}  // namespace

std::vector<TStatisticTable> SweepStatistics(std::span<const double> Grid,
                                             std::span<const TStatisticData* const> Copies,
                                             bool WithDeviation, std::size_t Parts) {
  if (Grid.empty() || Copies.empty()) return {};
  Parts = std::clamp<std::size_t>(Parts, 1, Grid.size());
  std::vector<TStatisticTable> pieces(Parts);
  RunParts(Parts, Parts, [&](std::size_t part) {
    const std::size_t first = Grid.size() * part / Parts;
    const std::size_t last = Grid.size() * (part + 1) / Parts;
    pieces[part] = SweepPiece(Grid.subspan(first, last - first), Copies, WithDeviation);
  });
  return pieces;
}
