#include "analysis/statisticsweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "analysis/parallel.h"

namespace {

// Frequencies per block: the values of one block for all copies stay in cache.
constexpr std::size_t BlockSize = 256;

// Evaluates one copy at ascending frequencies.
class CopyWalker {
 public:
  CopyWalker(const TStatisticData& data, bool walk)
      : FData(data), FRecords(data.Records()), FWalk(walk && FRecords.size() >= 2) {}

  // Places the walk at the last record not above f (or the first record).
  void Start(double f) {
    if (!FWalk) return;
    const auto above = std::upper_bound(FRecords.begin(), FRecords.end(), f,
                                        [](double x, const TStatisticDataRec& r) { return x < r.Frequency; });
    FCursor = above == FRecords.begin() ? 0 : std::size_t(above - FRecords.begin()) - 1;
  }

  // The values at the ascending frequencies f, none below those of the
  // previous call.
  void Fill(std::span<const double> f, double* values) {
    if (!FWalk) {
      for (std::size_t i = 0; i < f.size(); ++i) values[i] = FData.Interpol(f[i]);
      return;
    }
    const std::size_t n = FRecords.size();
    const TStatisticDataRec* r = FRecords.data();
    std::size_t i = 0;
    while (i < f.size()) {
      while (FCursor + 1 < n && r[FCursor + 1].Frequency <= f[i]) ++FCursor;
      // Every frequency up to the next record lies on one line: through the
      // first two records below the first, the last two above the last.
      const TStatisticDataRec& at = r[FCursor];
      const bool last = FCursor + 1 == n;
      const TStatisticDataRec& a = r[last ? n - 2 : FCursor];
      const TStatisticDataRec& b = r[last ? n - 1 : FCursor + 1];
      const double next = last ? std::numeric_limits<double>::infinity() : r[FCursor + 1].Frequency;
      do {
        const double g = f[i];
        values[i] = g == at.Frequency ? at.Value : LineValue(g, a, b);
        ++i;
      } while (i < f.size() && f[i] < next);
    }
  }

 private:
  const TStatisticData& FData;
  std::span<const TStatisticDataRec> FRecords;
  bool FWalk;
  std::size_t FCursor = 0;
};

TStatisticTable SweepPiece(std::span<const double> Grid, std::span<const TStatisticData* const> Copies,
                           const std::vector<bool>& Walk, bool WithDeviation) {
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
  for (std::size_t k = 0; k < Copies.size(); ++k) {
    walkers.emplace_back(*Copies[k], Walk[k]);
    walkers.back().Start(Grid.front());
  }
  const std::size_t copies = walkers.size();
  std::vector<double> values(copies * BlockSize);
  // Per frequency of a block. The copies are taken in list order for every
  // frequency, as the per-frequency operations take them; a value that is
  // not finite adds 0 (the sums never hold -0, so that changes nothing).
  std::vector<double> lo(BlockSize), hi(BlockSize), sum(BlockSize), squares(BlockSize), average(BlockSize);
  std::vector<std::size_t> n(BlockSize);

  for (std::size_t start = 0; start < count; start += BlockSize) {
    const std::size_t m = std::min(BlockSize, count - start);
    const double* f = Grid.data() + start;
    for (std::size_t k = 0; k < copies; ++k) walkers[k].Fill({f, m}, values.data() + k * BlockSize);

    std::fill_n(lo.begin(), m, std::numeric_limits<double>::infinity());
    std::fill_n(hi.begin(), m, -std::numeric_limits<double>::infinity());
    std::fill_n(sum.begin(), m, 0.0);
    std::fill_n(n.begin(), m, 0);
    for (std::size_t k = 0; k < copies; ++k) {
      const double* row = values.data() + k * BlockSize;
      for (std::size_t i = 0; i < m; ++i) {
        const double v = row[i];
        const bool finite = std::isfinite(v);
        lo[i] = finite && lo[i] > v ? v : lo[i];
        hi[i] = finite && hi[i] < v ? v : hi[i];
        sum[i] += finite ? v : 0.0;
        n[i] += finite ? 1 : 0;
      }
    }
    for (std::size_t i = 0; i < m; ++i) average[i] = sum[i] / double(n[i]);
    if (WithDeviation) {
      std::fill_n(squares.begin(), m, 0.0);
      for (std::size_t k = 0; k < copies; ++k) {
        const double* row = values.data() + k * BlockSize;
        for (std::size_t i = 0; i < m; ++i) {
          const double d = row[i] - average[i];
          squares[i] += std::isfinite(row[i]) ? d * d : 0.0;
        }
      }
    }
    for (std::size_t i = 0; i < m; ++i) {
      if (n[i] == 0) continue;
      table.Frequency.push_back(f[i]);
      table.Min.push_back(lo[i]);
      table.Max.push_back(hi[i]);
      table.Average.push_back(average[i]);
      if (WithDeviation) table.Deviation.push_back(std::sqrt(squares[i] / double(n[i])));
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
  std::vector<bool> walk;
  for (const TStatisticData* copy : Copies) walk.push_back(copy->StrictlyAscending());
  std::vector<TStatisticTable> pieces(Parts);
  RunParts(Parts, Parts, [&](std::size_t part) {
    const std::size_t first = Grid.size() * part / Parts;
    const std::size_t last = Grid.size() * (part + 1) / Parts;
    pieces[part] = SweepPiece(Grid.subspan(first, last - first), Copies, walk, WithDeviation);
  });
  return pieces;
}
