/*
 * Reduces a long line to a few points per block and decides, view by view, whether the plot draws
 * that reduced line or a stretch of the raw points. ReduceLine looks only at the Y values.
 * ChooseLineSlice looks only at the ascending X values and returns a LineSlice that the caller
 * hands back as Current, so a raw slice lasts through panning until it no longer covers the view.
 */
#include "plot/linereduction.h"

#include <algorithm>
#include <cmath>

std::vector<std::size_t> ReduceLine(std::span<const double> Ys, std::size_t Block) {
  std::vector<std::size_t> kept;
  const std::size_t count = Ys.size();
  // A block needs room for its four picks, and a Block of 0 would never advance start.
  if (Block < 4) Block = 4;
  kept.reserve(count / Block * 4 + 4);
  for (std::size_t start = 0; start < count; start += Block) {
    const std::size_t end = std::min(count, start + Block);
    std::size_t low = start, high = start;
    bool finite = true;
    for (std::size_t i = start; i < end; ++i) {
      const double y = Ys[i];
      finite = finite && std::isfinite(y);
      // Strict comparisons keep the first index of a tied minimum or maximum.
      if (y < Ys[low]) low = i;
      if (y > Ys[high]) high = i;
    }
    if (!finite) {
      for (std::size_t i = start; i < end; ++i) kept.push_back(i);
      continue;
    }
    // Ordering low and high keeps the picks ascending, and the check below drops repeats: a block
    // of 32 rising values gives {start, start, end-1, end-1}, and only start and end-1 are kept.
    std::size_t picks[4] = {start, std::min(low, high), std::max(low, high), end - 1};
    for (std::size_t i : picks)
      if (kept.empty() || kept.back() < i) kept.push_back(i);
  }
  return kept;
}

LineSlice ChooseLineSlice(std::span<const double> Xs, double XLow, double XHigh, double Pixels,
                          const LineSlice& Current, std::size_t Block) {
  const std::size_t count = Xs.size();
  const std::size_t begin = std::size_t(std::lower_bound(Xs.begin(), Xs.end(), XLow) - Xs.begin());
  const std::size_t end = std::max(begin, std::size_t(std::upper_bound(Xs.begin(), Xs.end(), XHigh) - Xs.begin()));
  const double columns = std::max(Pixels, 1.0);
  // For example, 10000 points on 100 columns with Block 32 gives 10000 >= 3200, so the reduced
  // line is drawn whole and Begin and End stay 0.
  if (double(end - begin) >= double(Block) * columns) return {true, 0, 0};

  const std::size_t first = begin > 0 ? begin - 1 : 0;
  const std::size_t last = std::min(count, end + 1);
  const std::size_t needed = last - first;
  // A slice that covers the range and is not far larger than it stays.
  if (!Current.Reduced && Current.Begin <= first && Current.End >= last &&
      Current.End - Current.Begin <= 4 * needed + 4)
    return Current;
  // For example, begin 500 and end 600 give first 499, last 601 and needed 102, so the slice is
  // [397, 703), clamped at 0 and count.
  return {false, first > needed ? first - needed : 0, std::min(count, last + needed)};
}
