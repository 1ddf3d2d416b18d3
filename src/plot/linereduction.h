#pragma once

#include <cstddef>
#include <span>
#include <vector>

// Drawing a long line whose x ascend without handing every point to the
// plot each time it is drawn.
//
// Where a pixel column holds many points, the line there covers the pixels
// from the lowest to the highest of them. So each block of consecutive
// points is drawn by its first, lowest, highest and last point, in index
// order: at Block or more points per column the same pixels, except that an
// extreme of a block lying across a column edge may show in the neighbouring
// column, at a fraction of the points. A block holding a y that is not a
// finite number is kept whole, so its gap still shows.
inline constexpr std::size_t LineBlockSize = 32;

// The indices of the points the reduced line keeps, ascending.
std::vector<std::size_t> ReduceLine(std::span<const double> Ys, std::size_t Block = LineBlockSize);

// What a view hands the plot for the x range it shows: the reduced line, or
// every point from Begin up to End.
struct LineSlice {
  bool Reduced = false;
  std::size_t Begin = 0;
  std::size_t End = 0;
  friend bool operator==(const LineSlice&, const LineSlice&) = default;
};

// The slice to draw Xs (ascending) over [XLow, XHigh] on Pixels columns:
// the reduced line while the range holds Block points or more per column;
// otherwise the points in the range with one beyond each end (so the line
// runs on out of the plot), widened by their number on both sides so that
// panning keeps using it. Current is kept while it still serves.
LineSlice ChooseLineSlice(std::span<const double> Xs, double XLow, double XHigh, double Pixels,
                          const LineSlice& Current, std::size_t Block = LineBlockSize);
